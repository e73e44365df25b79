// The task board of each user: state.boards[userId] is the BoardResponse the page reads (columns of
// cards), state.board_labels[userId] every label of the board, state.board_stats[userId] its
// totals. Focus sessions (routes/hunts.mjs) work on the same board through the helpers below.
//
//   GET  /board                          → {columns, can_finalize_sprint}
//   GET  /board/labels                   → every label (those on cards included)
//   GET  /board/stats                    → {sprints_finalized, cards_completed_total, ...}
//   POST /board/cards/:cardId/move       {list, source?, pos?} → the moved card; a CARD event
//
// Due dates may be written relative to now ("@-30m", "@+20h", "@+2d", as in routes/game.mjs); they
// become fixed instants when the state is loaded, reset or first read after a seed, so the demo
// board keeps its overdue, urgent and coming cards whenever it runs. Tests make one operation fail
// with `board_failures` {board, labels, stats, move}: POST /__control/seed {"board_failures": {"move": 503}}.
import { resolveTime } from './game.mjs';

export const MOVE_SOURCES = ['drag_drop', 'keyboard', 'manual'];

function resolveDues(board) {
  for (const column of board?.columns ?? []) {
    for (const card of column.cards ?? []) {
      if (typeof card.due === 'string' && card.due.startsWith('@')) card.due = resolveTime(card.due);
    }
  }
  return board;
}

function resolveAll(state) {
  for (const board of Object.values(state.boards ?? {})) resolveDues(board);
}

/** The user's board with its relative dues fixed, or null. */
export function boardOf(state, userId) {
  return resolveDues(state.boards?.[userId] ?? null);
}

export function findCard(board, cardId) {
  for (const column of board?.columns ?? []) {
    const index = (column.cards ?? []).findIndex((card) => String(card.id) === cardId);
    if (index !== -1) return { column, index, card: column.cards[index] };
  }
  return null;
}

/** Moves a found card into the named column (at its end, or its top); "Done" marks the due met. */
export function moveFoundCard(board, found, list, top = false) {
  const target = board.columns.find((column) => column.name === list);
  if (!target) return found.card;
  found.column.cards.splice(found.index, 1);
  const card = { ...found.card, list, due_complete: list === 'Done' };
  target.cards ??= [];
  if (top) target.cards.unshift(card);
  else target.cards.push(card);
  return card;
}

function invalid(field, msg, type = 'value_error') {
  return { detail: [{ loc: ['body', field], msg, type }] };
}

// Every label of the board: the stored list, then any label a card carries that it lacks.
function labelsOf(state, userId) {
  const labels = [...(state.board_labels?.[userId] ?? [])];
  const known = new Set(labels.map((label) => label.id));
  for (const column of boardOf(state, userId)?.columns ?? []) {
    for (const card of column.cards ?? []) {
      for (const label of card.labels ?? []) {
        if (!known.has(label.id)) {
          known.add(label.id);
          labels.push(label);
        }
      }
    }
  }
  return labels;
}

const EMPTY_STATS = { sprints_finalized: 0, cards_completed_total: 0, cards_completed_week: 0, hunt_minutes_total: 0, streak_days: 0 };

export default function registerBoard(router, app) {
  resolveAll(app.state);
  app.onReset(resolveAll);

  // A seeded failure answers before the operation runs.
  function failing(ctx, operation) {
    const status = ctx.state.board_failures?.[operation];
    if (!Number.isInteger(status)) return false;
    ctx.json(status, { detail: 'Serviço do board indisponível no momento.' });
    return true;
  }

  router.get('/board', (ctx) => {
    if (failing(ctx, 'board')) return undefined;
    return boardOf(ctx.state, ctx.user.user_id) ?? { columns: [], can_finalize_sprint: false };
  });

  router.get('/board/labels', (ctx) => {
    if (failing(ctx, 'labels')) return undefined;
    return labelsOf(ctx.state, ctx.user.user_id);
  });

  router.get('/board/stats', (ctx) => {
    if (failing(ctx, 'stats')) return undefined;
    return { ...EMPTY_STATS, ...ctx.state.board_stats?.[ctx.user.user_id] };
  });

  router.post('/board/cards/:cardId/move', (ctx) => {
    if (failing(ctx, 'move')) return undefined;
    const list = ctx.body?.list;
    if (typeof list !== 'string' || list === '') return ctx.json(422, invalid('list', 'Campo obrigatório: list', 'missing'));
    const source = ctx.body.source;
    if (source !== undefined && !MOVE_SOURCES.includes(source)) {
      return ctx.json(422, invalid('source', 'A origem deve ser drag_drop, keyboard ou manual.'));
    }
    if (ctx.body.pos !== undefined && ctx.body.pos !== 'top') return ctx.json(422, invalid('pos', 'A posição deve ser top.'));
    const board = boardOf(ctx.state, ctx.user.user_id);
    const found = findCard(board, ctx.params.cardId);
    if (!found) return ctx.json(404, { detail: 'Tarefa não encontrada.' });
    if (!board.columns.some((column) => column.name === list)) return ctx.json(404, { detail: 'Lista não encontrada.' });
    const card = moveFoundCard(board, found, list, ctx.body.pos === 'top');
    app.pushEvent(ctx.user.user_id, { event_type: 'CARD', event: 'MOVED', metadata: { card_id: String(card.id), list } });
    return card;
  });
}
