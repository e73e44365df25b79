// Focus sessions over the user's board (state.boards[userId], kept by routes/board.mjs, which also
// answers the card move that follows a sealed session): the cards offered for a session, start,
// complete and abort. state.hunts keeps what happened, so a test can walk the whole road and then
// look: `active[userId]` is the running session, `history` every completed or aborted one. A sealed
// session adds its minutes to the board's focus total and earns a point a minute (profile and
// points log), so the board's and the progress page's figures move with it.
//
//   GET  /game/pomodoro/active-cards      → {to_do, doing} of HuntCards
//   POST /game/pomodoro/start             {card_id, planned_minutes}
//   POST /game/pomodoro/complete          {card_id, logged_minutes, move_to_done}
//   POST /game/pomodoro/abort             {card_id, card_name, planned_minutes, elapsed_minutes}

import { validationError } from '../helpers.mjs';
import { earn } from '../ledger.mjs';
import { boardOf, countCompletion, countFocusMinutes, findCard, moveFoundCard } from './board.mjs';

const DURATIONS = [5, 10, 15, 20];
const MAX_LOGGED_MINUTES = 240;
const OFFERED_LISTS = { 'To Do': 'to_do', Doing: 'doing' };

function huntState(state) {
  state.hunts ??= {};
  state.hunts.active ??= {};
  state.hunts.history ??= [];
  return state.hunts;
}

// The session's name carries the difficulty in front, as the outside board writes it.
function huntName(card) {
  const title = String(card.title ?? '');
  if (Number.isInteger(card.difficulty) && !/^\(\d+\)/.test(title)) return `(${card.difficulty}) ${title}`;
  return title;
}

function huntCard(card, column) {
  return {
    id: String(card.id),
    name: huntName(card),
    desc: card.desc ?? '',
    due: card.due ?? '',
    dueComplete: card.due_complete === true,
    minutes_logged: Number.isFinite(card.minutes) ? card.minutes : 0,
    list_name: column.name,
    labels: (card.labels ?? []).map((label) => label.name),
  };
}

function cardIdOf(body) {
  const id = body?.card_id;
  return typeof id === 'string' && id !== '' ? id : typeof id === 'number' ? String(id) : null;
}

// A sealed session earns a point a minute (a session of 20 minutes or more, PER +1 too), on the
// profile and in the points history. Even a session too short to earn keeps its line there, as
// the Today page showed it live.
function awardFocus(state, userId, minutes) {
  earn(state, userId, {
    amount: minutes,
    source: 'POMODORO',
    detail: `Sessão de foco de ${minutes}min`,
    attributes: minutes >= 20 ? { PER: 1 } : {},
  });
}

function pomodoroEvent(app, userId, event, metadata) {
  app.pushEvent(userId, { event_type: 'POMODORO', event, metadata });
}

export default function registerHunts(router, app) {
  router.get('/game/pomodoro/active-cards', (ctx) => {
    const answer = { to_do: [], doing: [] };
    for (const column of boardOf(ctx.state, ctx.user.user_id)?.columns ?? []) {
      const key = OFFERED_LISTS[column.name];
      if (!key) continue;
      for (const card of column.cards ?? []) answer[key].push(huntCard(card, column));
    }
    return answer;
  });

  router.post('/game/pomodoro/start', (ctx) => {
    const cardId = cardIdOf(ctx.body);
    if (cardId === null) return ctx.json(422, validationError('card_id', 'Campo obrigatório: card_id', 'missing'));
    const minutes = ctx.body.planned_minutes;
    if (!DURATIONS.includes(minutes)) {
      return ctx.json(422, validationError('planned_minutes', 'A duração deve ser 5, 10, 15 ou 20 minutos.'));
    }
    const found = findCard(boardOf(ctx.state, ctx.user.user_id), cardId);
    if (!found || !OFFERED_LISTS[found.column.name]) return ctx.json(404, { detail: 'Tarefa não encontrada.' });
    const session = { card_id: cardId, planned_minutes: minutes, started_at: new Date().toISOString() };
    // A new start replaces whatever ran before, as the page does.
    huntState(ctx.state).active[ctx.user.user_id] = session;
    pomodoroEvent(app, ctx.user.user_id, 'STARTED', { card_id: cardId, planned_minutes: minutes });
    return { ok: true, ...session };
  });

  router.post('/game/pomodoro/complete', (ctx) => {
    const cardId = cardIdOf(ctx.body);
    if (cardId === null) return ctx.json(422, validationError('card_id', 'Campo obrigatório: card_id', 'missing'));
    const logged = ctx.body.logged_minutes;
    if (!Number.isInteger(logged) || logged < 0 || logged > MAX_LOGGED_MINUTES) {
      return ctx.json(422, validationError('logged_minutes', 'Os minutos registrados devem ser um inteiro de 0 a 240.'));
    }
    const board = boardOf(ctx.state, ctx.user.user_id);
    const found = findCard(board, cardId);
    if (!found) return ctx.json(404, { detail: 'Tarefa não encontrada.' });
    found.card.minutes = (Number.isFinite(found.card.minutes) ? found.card.minutes : 0) + logged;
    if (ctx.body.move_to_done === true) countCompletion(ctx.state, ctx.user.user_id, moveFoundCard(board, found, 'Done'));
    countFocusMinutes(ctx.state, ctx.user.user_id, logged);
    awardFocus(ctx.state, ctx.user.user_id, logged);
    const hunts = huntState(ctx.state);
    if (hunts.active[ctx.user.user_id]?.card_id === cardId) delete hunts.active[ctx.user.user_id];
    hunts.history.push({ user_id: ctx.user.user_id, card_id: cardId, outcome: 'completed', minutes: logged, at: new Date().toISOString() });
    pomodoroEvent(app, ctx.user.user_id, 'COMPLETED', { card_id: cardId, logged_minutes: logged });
    return { ok: true, card_id: cardId, logged_minutes: logged, minutes_total: found.card.minutes };
  });

  router.post('/game/pomodoro/abort', (ctx) => {
    const cardId = cardIdOf(ctx.body);
    if (cardId === null) return ctx.json(422, validationError('card_id', 'Campo obrigatório: card_id', 'missing'));
    const hunts = huntState(ctx.state);
    if (hunts.active[ctx.user.user_id]?.card_id === cardId) delete hunts.active[ctx.user.user_id];
    const elapsed = Number.isFinite(ctx.body.elapsed_minutes) ? ctx.body.elapsed_minutes : 0;
    hunts.history.push({ user_id: ctx.user.user_id, card_id: cardId, outcome: 'aborted', minutes: elapsed, at: new Date().toISOString() });
    pomodoroEvent(app, ctx.user.user_id, 'ABORTED', { card_id: cardId, elapsed_minutes: elapsed });
    return { ok: true };
  });
}
