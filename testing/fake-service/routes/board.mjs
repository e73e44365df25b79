// The task board of each user: state.boards[userId] is the BoardResponse the page reads (columns of
// cards), state.board_labels[userId] every label of the board, state.board_stats[userId] its
// totals. Focus sessions (routes/hunts.mjs) work on the same board through the helpers below.
//
//   GET  /board                          → {columns, can_finalize_sprint}
//   GET  /board/labels                   → every label (those on cards included)
//   GET  /board/stats                    → {sprints_finalized, cards_completed_total, ...}
//   POST /board/cards/:cardId/move       {list, source?, pos?} → the moved card; a CARD event
//                                        (COMPLETED on a first arrival in Done, else MOVED)
//   PATCH /board/cards/:cardId           CardUpdate {title?, difficulty?, desc?, due? | clear_due?} → the card
//   POST /board/cards/:cardId/labels     {name} → {label_id}: that name's label attached, created when new
//   DELETE /board/cards/:cardId/labels/:labelId
//   DELETE /board/cards/:cardId          archives the card (kept in state.board_archive[userId])
//   POST /board/cards                    {title, difficulty, list} → {card, stamina_current}, paid with
//                                        the profile's energy (state.game.profiles); short → 409
//   POST /board/cards/bulk               {card_ids, and one of move_to | add_label | remove_label |
//                                        due | clear_due | archive} → {done, failed}
//
// A new account gets the three lists, empty (newAccountBoard, at sign-up). The assistant's run ends a
// sprint through finalizeSprint: the "Done" cards go to state.board_sprints[userId] (the progress
// summary's sprint velocity) and board_archive, and the stats count one more finished sprint. The
// stats also count the minutes of sealed focus sessions; a card's first arrival in "Done" is a
// finished task and a points event of the ledger (ledger.mjs), which the stats' week and streak,
// the Today page's day and the points history all read.
//
// Due dates may be written relative to now ("@-30m", "@+20h", "@+2d", as in routes/game.mjs); they
// become fixed instants when the state is loaded, reset or first read after a seed, so the demo
// board keeps its overdue, urgent and coming cards whenever it runs. Tests make one operation fail
// with `board_failures` {board, labels, stats, move, update, add_label, remove_label, archive,
// create, bulk}: POST /__control/seed {"board_failures": {"move": 503}}.
import { injectedFailure, validationError } from '../helpers.mjs';
import { earn, finishTask, freshProfile, streakDays, weekCount } from '../ledger.mjs';
import { dayMonthYear, resolveTime } from '../times.mjs';

export const MOVE_SOURCES = ['drag_drop', 'keyboard', 'manual'];
const DIFFICULTY_SCALE = [1, 2, 3, 5, 8, 13, 21];
const ENERGY_COST = { 1: 5, 2: 8, 3: 13, 5: 21, 8: 34, 13: 55, 21: 89 };
const BULK_ACTIONS = ['move_to', 'add_label', 'remove_label', 'due', 'clear_due', 'archive'];
let nextCard = 1;
const UPDATE_MEMBERS = ['title', 'difficulty', 'desc', 'due', 'clear_due'];
const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

// A calendar date that exists (no 2026-02-30).
function isCalendarDate(text) {
  const match = DATE.exec(text);
  if (!match) return false;
  const [, y, m, d] = match.map(Number);
  const at = new Date(Date.UTC(y, m - 1, d));
  return at.getUTCFullYear() === y && at.getUTCMonth() === m - 1 && at.getUTCDate() === d;
}

// Label names match without accents, case or surrounding blanks, as the page compares them.
function sameName(a, b) {
  const norm = (t) => String(t).trim().normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLocaleLowerCase('pt-BR');
  return norm(a) === norm(b);
}

// The update's members checked and applied to a copy; a Portuguese message when one is wrong.
function applyUpdate(card, update) {
  if (typeof update !== 'object' || update === null || Array.isArray(update)) return { error: 'O corpo deve ser um objeto.' };
  const unknown = Object.keys(update).filter((key) => !UPDATE_MEMBERS.includes(key));
  if (unknown.length > 0) return { error: `Campo desconhecido: ${unknown.join(', ')}.` };
  if (Object.keys(update).length === 0) return { error: 'Nenhum campo para atualizar.' };
  const next = { ...card };
  if ('title' in update) {
    if (typeof update.title !== 'string' || update.title.trim() === '') return { error: 'O título não pode ficar vazio.' };
    next.title = update.title.trim();
  }
  if ('difficulty' in update) {
    if (!DIFFICULTY_SCALE.includes(update.difficulty)) return { error: 'A dificuldade deve ser 1, 2, 3, 5, 8, 13 ou 21.' };
    next.difficulty = update.difficulty;
  }
  if ('desc' in update) {
    if (typeof update.desc !== 'string') return { error: 'A descrição deve ser um texto.' };
    next.desc = update.desc;
  }
  if ('due' in update && 'clear_due' in update) return { error: 'Envie due ou clear_due, não os dois.' };
  if ('due' in update) {
    if (typeof update.due !== 'string' || !isCalendarDate(update.due)) return { error: 'Data inválida: use AAAA-MM-DD.' };
    // A due date is the end of that day in São Paulo.
    next.due = `${update.due}T23:59:00-03:00`;
  }
  if ('clear_due' in update) {
    if (update.clear_due !== true) return { error: 'clear_due deve ser true.' };
    next.due = null;
  }
  return { card: next };
}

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

// The label of that name on the card, created on the board when none has it.
function attachLabel(app, state, userId, card, name) {
  let label = labelsOf(state, userId).find((l) => sameName(l.name, name));
  if (!label) {
    state.board_labels ??= {};
    const stored = (state.board_labels[userId] ??= []);
    label = { id: `l-${Date.now().toString(36)}-${stored.length + 1}`, name: name.trim(), color: null };
    stored.push(label);
    app.pushEvent(userId, { event_type: 'LABEL', event: 'CREATED', metadata: { label_id: label.id, name: label.name } });
  }
  card.labels ??= [];
  if (!card.labels.some((l) => l.id === label.id)) card.labels.push(label);
  app.pushEvent(userId, { event_type: 'LABEL', event: 'ATTACHED', metadata: { card_id: String(card.id), label_id: label.id } });
  return label;
}

function archiveFound(state, userId, found) {
  found.column.cards.splice(found.index, 1);
  state.board_archive ??= {};
  (state.board_archive[userId] ??= []).push({ ...found.card, archived_at: new Date().toISOString() });
}

/** The points a completed card earns: 10, and 5 a point of difficulty. */
export function cardPoints(card) {
  return 10 + 5 * (Number(card?.difficulty) || 0);
}

/**
 * Counts a card's first arrival in "Done" (a card taken out and back again counts once; the ids
 * counted are kept in state.board_completed[userId]): a finished task of the day and a points
 * event in the ledger. True when this arrival was the first.
 */
export function countCompletion(state, userId, card, at = Date.now()) {
  if (card?.list !== 'Done') return false;
  state.board_completed ??= {};
  const counted = (state.board_completed[userId] ??= []);
  if (counted.includes(String(card.id))) return false;
  counted.push(String(card.id));
  finishTask(state, userId, { id: card.id, title: card.title, kind: 'card', at });
  earn(state, userId, { amount: cardPoints(card), source: 'CARD_COMPLETED', detail: `Tarefa concluída: ${card.title}`, attributes: { AGI: 1 }, at });
  return true;
}

/** Adds a sealed focus session's minutes to the board's totals. */
export function countFocusMinutes(state, userId, minutes) {
  state.board_stats ??= {};
  const stats = (state.board_stats[userId] ??= { ...EMPTY_STATS });
  stats.hunt_minutes_total = (Number(stats.hunt_minutes_total) || 0) + minutes;
}

/** The board the service gives a new account: its three lists, empty. */
export function newAccountBoard() {
  return {
    columns: [
      { id: 'todo', name: 'To Do', cards: [] },
      { id: 'doing', name: 'Doing', cards: [] },
      { id: 'done', name: 'Done', cards: [] },
    ],
    can_finalize_sprint: true,
  };
}

/** The open cards whose due instant has passed (what the board page counts as overdue). */
export function overdueCards(state, userId, now = Date.now()) {
  const cards = [];
  for (const column of boardOf(state, userId)?.columns ?? []) {
    if (column.name === 'Done') continue;
    for (const card of column.cards ?? []) {
      const at = typeof card.due === 'string' ? Date.parse(card.due) : NaN;
      if (!card.due_complete && Number.isFinite(at) && at < now) cards.push({ ...card, list: column.name });
    }
  }
  return cards;
}

/** The finished sprints, oldest first: {sprint, points, cards, finished_at, card_ids}. */
export function sprintsOf(state, userId) {
  return state.board_sprints?.[userId] ?? [];
}

const sprintName = (at) => `Sprint ${dayMonthYear(at)}`;

/**
 * Ends the sprint: every card of "Done" leaves the board for the sprint's record, the count of
 * finished sprints rises, and SPRINT and CARD events go out. Null when "Done" is empty.
 */
export function finalizeSprint(app, state, userId, now = Date.now()) {
  const done = boardOf(state, userId)?.columns?.find((column) => column.name === 'Done');
  const cards = done?.cards ?? [];
  if (cards.length === 0) return null;
  done.cards = [];
  const sprint = {
    sprint: sprintName(now),
    points: cards.reduce((sum, card) => sum + (Number(card.difficulty) || 0), 0),
    cards: cards.length,
    finished_at: new Date(now).toISOString(),
    card_ids: cards.map((card) => String(card.id)),
  };
  state.board_sprints ??= {};
  (state.board_sprints[userId] ??= []).push(sprint);
  state.board_archive ??= {};
  (state.board_archive[userId] ??= []).push(...cards.map((card) => ({ ...card, archived_at: sprint.finished_at, sprint: sprint.sprint })));
  state.board_stats ??= {};
  const stats = (state.board_stats[userId] ??= { ...EMPTY_STATS });
  stats.sprints_finalized = (Number(stats.sprints_finalized) || 0) + 1;
  app.pushEvent(userId, { event_type: 'SPRINT', event: 'FINALIZED', metadata: { sprint: sprint.sprint, cards: sprint.cards, points: sprint.points } });
  for (const card of cards) {
    app.pushEvent(userId, { event_type: 'CARD', event: 'ARCHIVED', metadata: { card_id: String(card.id), sprint: sprint.sprint } });
  }
  return { ...sprint, titles: cards.map((card) => card.title), sprints_finalized: stats.sprints_finalized };
}

const EMPTY_STATS = { sprints_finalized: 0, cards_completed_total: 0, cards_completed_week: 0, hunt_minutes_total: 0, streak_days: 0 };

export default function registerBoard(router, app) {
  resolveAll(app.state);
  app.onReset(resolveAll);

  // A seeded failure answers before the operation runs.
  const failing = (ctx, operation) => injectedFailure(ctx, 'board_failures', operation, 'Serviço do board indisponível no momento.');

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
    // The week and the streak are counted from the finished tasks, as the Today page's are.
    const userId = ctx.user.user_id;
    return { ...EMPTY_STATS, ...ctx.state.board_stats?.[userId], cards_completed_week: weekCount(ctx.state, userId), streak_days: streakDays(ctx.state, userId) };
  });

  router.post('/board/cards/:cardId/move', (ctx) => {
    if (failing(ctx, 'move')) return undefined;
    const list = ctx.body?.list;
    if (typeof list !== 'string' || list === '') return ctx.json(422, validationError('list', 'Campo obrigatório: list', 'missing'));
    const source = ctx.body.source;
    if (source !== undefined && !MOVE_SOURCES.includes(source)) {
      return ctx.json(422, validationError('source', 'A origem deve ser drag_drop, keyboard ou manual.'));
    }
    if (ctx.body.pos !== undefined && ctx.body.pos !== 'top') return ctx.json(422, validationError('pos', 'A posição deve ser top.'));
    const board = boardOf(ctx.state, ctx.user.user_id);
    const found = findCard(board, ctx.params.cardId);
    if (!found) return ctx.json(404, { detail: 'Tarefa não encontrada.' });
    if (!board.columns.some((column) => column.name === list)) return ctx.json(404, { detail: 'Lista não encontrada.' });
    const card = moveFoundCard(board, found, list, ctx.body.pos === 'top');
    // A first arrival in Done announces the completion; any other move, the move.
    const completed = countCompletion(ctx.state, ctx.user.user_id, card);
    app.pushEvent(ctx.user.user_id, { event_type: 'CARD', event: completed ? 'COMPLETED' : 'MOVED', metadata: { card_id: String(card.id), list, name: card.title } });
    return card;
  });

  router.post('/board/cards', (ctx) => {
    if (failing(ctx, 'create')) return undefined;
    const { title, difficulty, list } = ctx.body ?? {};
    if (typeof title !== 'string' || title.trim() === '') return ctx.json(422, validationError('title', 'O título não pode ficar vazio.', 'missing'));
    if (!DIFFICULTY_SCALE.includes(difficulty)) return ctx.json(422, validationError('difficulty', 'A dificuldade deve ser 1, 2, 3, 5, 8, 13 ou 21.'));
    const userId = ctx.user.user_id;
    const board = boardOf(ctx.state, userId);
    const column = board?.columns?.find((c) => c.name === list);
    if (!column) return ctx.json(404, { detail: 'Lista não encontrada.' });
    ctx.state.game ??= {};
    ctx.state.game.profiles ??= {};
    const profile = (ctx.state.game.profiles[userId] ??= freshProfile());
    const needed = ENERGY_COST[difficulty];
    const available = Number.isFinite(profile.stamina_current) ? profile.stamina_current : 0;
    if (available < needed) return ctx.json(409, { detail: { reason: 'stamina_insufficient', needed, stamina_current: available } });
    profile.stamina_current = available - needed;
    const card = { id: `c-n${Date.now().toString(36)}${nextCard++}`, title: title.trim(), desc: '', list, difficulty, due: null, due_complete: list === 'Done', labels: [], minutes: 0 };
    column.cards ??= [];
    column.cards.unshift(card);
    app.pushEvent(userId, { event_type: 'CARD', event: 'CREATED', metadata: { card_id: card.id, list, name: card.title } });
    app.pushEvent(userId, { event_type: 'STAMINA', event: 'SPENT', metadata: { amount: needed, stamina_current: profile.stamina_current } });
    return { card, stamina_current: profile.stamina_current };
  });

  router.post('/board/cards/bulk', (ctx) => {
    if (failing(ctx, 'bulk')) return undefined;
    const body = ctx.body ?? {};
    const ids = body.card_ids;
    if (!Array.isArray(ids) || ids.length === 0 || !ids.every((id) => typeof id === 'string')) {
      return ctx.json(422, validationError('card_ids', 'Envie ao menos uma tarefa em card_ids.'));
    }
    const unknown = Object.keys(body).filter((key) => key !== 'card_ids' && !BULK_ACTIONS.includes(key));
    const actions = Object.keys(body).filter((key) => BULK_ACTIONS.includes(key));
    if (unknown.length > 0 || actions.length !== 1) return ctx.json(422, { detail: 'Envie exatamente uma ação: move_to, add_label, remove_label, due, clear_due ou archive.' });
    const [action] = actions;
    const value = body[action];
    const userId = ctx.user.user_id;
    const board = boardOf(ctx.state, userId);
    const textual = ['move_to', 'add_label', 'remove_label'].includes(action);
    if (textual && (typeof value !== 'string' || value.trim() === '')) return ctx.json(422, validationError(action, 'O valor não pode ficar vazio.'));
    if (action === 'move_to' && !board?.columns?.some((c) => c.name === value)) return ctx.json(404, { detail: 'Lista não encontrada.' });
    if (action === 'due' && (typeof value !== 'string' || !isCalendarDate(value))) return ctx.json(422, validationError('due', 'Data inválida: use AAAA-MM-DD.'));
    if ((action === 'clear_due' || action === 'archive') && value !== true) return ctx.json(422, validationError(action, `${action} deve ser true.`));
    const done = [];
    const failed = [];
    for (const id of ids) {
      const found = findCard(board, id);
      if (!found) {
        failed.push(id);
        continue;
      }
      if (action === 'move_to') countCompletion(ctx.state, userId, moveFoundCard(board, found, value));
      else if (action === 'add_label') attachLabel(app, ctx.state, userId, found.card, value);
      else if (action === 'remove_label') found.card.labels = (found.card.labels ?? []).filter((l) => !sameName(l.name, value));
      else if (action === 'due') found.card.due = `${value}T23:59:00-03:00`;
      else if (action === 'clear_due') found.card.due = null;
      else archiveFound(ctx.state, userId, found);
      done.push(id);
    }
    app.pushEvent(userId, { event_type: 'CARD', event: 'BULK', metadata: { action, done: done.length, failed: failed.length } });
    return { done, failed };
  });

  // The card of the path, or an answer of 404 (null).
  function pathCard(ctx) {
    const found = findCard(boardOf(ctx.state, ctx.user.user_id), ctx.params.cardId);
    if (!found) ctx.json(404, { detail: 'Tarefa não encontrada.' });
    return found;
  }

  router.patch('/board/cards/:cardId', (ctx) => {
    if (failing(ctx, 'update')) return undefined;
    const found = pathCard(ctx);
    if (!found) return undefined;
    const { card, error } = applyUpdate(found.card, ctx.body);
    if (error) return ctx.json(422, { detail: error });
    found.column.cards[found.index] = card;
    app.pushEvent(ctx.user.user_id, { event_type: 'CARD', event: 'UPDATED', metadata: { card_id: String(card.id), fields: Object.keys(ctx.body) } });
    return card;
  });

  router.post('/board/cards/:cardId/labels', (ctx) => {
    if (failing(ctx, 'add_label')) return undefined;
    const name = ctx.body?.name;
    if (typeof name !== 'string' || name.trim() === '') return ctx.json(422, validationError('name', 'O nome da etiqueta não pode ficar vazio.', 'missing'));
    const found = pathCard(ctx);
    if (!found) return undefined;
    return { label_id: attachLabel(app, ctx.state, ctx.user.user_id, found.card, name).id };
  });

  router.delete('/board/cards/:cardId/labels/:labelId', (ctx) => {
    if (failing(ctx, 'remove_label')) return undefined;
    const found = pathCard(ctx);
    if (!found) return undefined;
    const before = found.card.labels ?? [];
    found.card.labels = before.filter((l) => l.id !== ctx.params.labelId);
    if (found.card.labels.length !== before.length) {
      app.pushEvent(ctx.user.user_id, { event_type: 'LABEL', event: 'DETACHED', metadata: { card_id: String(found.card.id), label_id: ctx.params.labelId } });
    }
    return null;
  });

  router.delete('/board/cards/:cardId', (ctx) => {
    if (failing(ctx, 'archive')) return undefined;
    const found = pathCard(ctx);
    if (!found) return undefined;
    archiveFound(ctx.state, ctx.user.user_id, found);
    app.pushEvent(ctx.user.user_id, { event_type: 'CARD', event: 'ARCHIVED', metadata: { card_id: String(found.card.id) } });
    return null;
  });
}
