// The focus-session endpoints over real HTTP: run with `node --test testing/fake-service/tests/`.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';

let service;
let base;
let token;

const BOARD = {
  can_finalize_sprint: false,
  columns: [
    {
      id: 'todo',
      name: 'To Do',
      cards: [
        { id: 'c-1', title: 'Ler o artigo', desc: 'Fonte: https://artigo.test/x', list: 'To Do', difficulty: 5, due: '2026-06-20T12:00:00Z', due_complete: false, labels: [{ id: 'l1', name: 'leitura', color: null }], minutes: 0 },
        { id: 'c-2', title: '(8) Já marcado', desc: null, list: 'To Do', difficulty: 8, due: null, due_complete: false, labels: [], minutes: 10 },
      ],
    },
    { id: 'doing', name: 'Doing', cards: [{ id: 'c-3', title: 'Exercícios', desc: '', list: 'Doing', difficulty: null, due: null, due_complete: false, labels: [], minutes: 25 }] },
    { id: 'done', name: 'Done', cards: [{ id: 'c-4', title: 'Feito', desc: '', list: 'Done', difficulty: null, due: null, due_complete: true, labels: [], minutes: 5 }] },
  ],
};

const call = (method, path, body) =>
  fetch(`${base}/api/v1${path}`, {
    method,
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });

const control = (path, body) =>
  fetch(`${base}/__control/${path}`, { method: body === undefined ? 'GET' : 'POST', body: body === undefined ? undefined : JSON.stringify(body) });

before(async () => {
  service = await createFakeService();
  base = `http://127.0.0.1:${await service.listen(0)}`;
});

after(() => service.close());

beforeEach(async () => {
  await control('reset', {});
  await control('seed', { boards: { 'u-demo': structuredClone(BOARD) } });
  ({ token } = await (await control('token', { user_id: 'u-demo' })).json());
});

test('offers the To Do and Doing cards as focus cards', async () => {
  const answer = await (await call('GET', '/game/pomodoro/active-cards')).json();
  assert.deepEqual(answer.doing.map((c) => c.id), ['c-3']);
  assert.deepEqual(answer.to_do, [
    { id: 'c-1', name: '(5) Ler o artigo', desc: 'Fonte: https://artigo.test/x', due: '2026-06-20T12:00:00Z', dueComplete: false, minutes_logged: 0, list_name: 'To Do', labels: ['leitura'] },
    { id: 'c-2', name: '(8) Já marcado', desc: '', due: '', dueComplete: false, minutes_logged: 10, list_name: 'To Do', labels: [] },
  ]);
});

test('a user without a board gets two empty lists', async () => {
  await control('seed', { boards: {} });
  assert.deepEqual(await (await call('GET', '/game/pomodoro/active-cards')).json(), { to_do: [], doing: [] });
});

test('the road: start, complete with minutes, then move the card to Done', async () => {
  const started = await call('POST', '/game/pomodoro/start', { card_id: 'c-3', planned_minutes: 5 });
  assert.equal(started.status, 200);
  let state = await (await control('state')).json();
  assert.equal(state.hunts.active['u-demo'].card_id, 'c-3');

  const completed = await call('POST', '/game/pomodoro/complete', { card_id: 'c-3', logged_minutes: 7, move_to_done: false });
  assert.equal(completed.status, 200);
  assert.equal((await completed.json()).minutes_total, 32);

  const moved = await call('POST', '/board/cards/c-3/move', { list: 'Done' });
  assert.equal(moved.status, 200);
  assert.deepEqual(await moved.json(), { ...BOARD.columns[1].cards[0], list: 'Done', due_complete: true, minutes: 32 });

  state = await (await control('state')).json();
  assert.deepEqual(state.hunts.active, {});
  assert.deepEqual(state.hunts.history.map((h) => [h.card_id, h.outcome, h.minutes]), [['c-3', 'completed', 7]]);
  const board = await (await call('GET', '/board')).json();
  assert.deepEqual(board.columns.map((c) => c.cards.map((card) => card.id)), [['c-1', 'c-2'], [], ['c-4', 'c-3']]);
  assert.deepEqual((await (await call('GET', '/game/pomodoro/active-cards')).json()).doing, []);
});

test('a sealed session counts its minutes and points; a card counts as completed once, however it reaches Done', async () => {
  const stats = async () => (await (await call('GET', '/board/stats')).json());
  const points = async () => (await (await call('GET', '/game/exp/u-demo?limit=60')).json());
  await call('POST', '/game/pomodoro/complete', { card_id: 'c-1', logged_minutes: 20, move_to_done: true });
  // The card finished today starts the sequence of days.
  assert.deepEqual(await stats(), { sprints_finalized: 0, cards_completed_total: 1, cards_completed_week: 1, hunt_minutes_total: 20, streak_days: 1 });
  const [entry] = await points();
  assert.deepEqual([entry.amount, entry.source, entry.source_detail], [20, 'POMODORO', 'Sessão de foco de 20min']);
  const lines = (await points()).length;

  // Out of Done and back, by hand and in bulk: still one completion. Another card makes two.
  await call('POST', '/board/cards/c-1/move', { list: 'Doing' });
  await call('POST', '/board/cards/c-1/move', { list: 'Done' });
  await call('POST', '/board/cards/bulk', { card_ids: ['c-1', 'c-2'], move_to: 'Done' });
  const after = await stats();
  assert.deepEqual([after.cards_completed_total, after.cards_completed_week, after.hunt_minutes_total], [2, 2, 20]);
  // A session of no minutes earns nothing, but keeps its line, as the Today page showed it live.
  const profile = async () => (await (await call('GET', '/game/profile/u-demo')).json());
  const before = await profile();
  await call('POST', '/game/pomodoro/complete', { card_id: 'c-3', logged_minutes: 0, move_to_done: false });
  const log = await points();
  assert.equal(log.length, lines + 2, 'the second card and the short session');
  assert.deepEqual([log[0].amount, log[0].source_detail], [0, 'Sessão de foco de 0min']);
  assert.deepEqual([(await profile()).exp, (await profile()).level], [before.exp, before.level]);
});

test('completing with move_to_done moves the card itself', async () => {
  await call('POST', '/game/pomodoro/complete', { card_id: 'c-1', logged_minutes: 20, move_to_done: true });
  const board = await (await call('GET', '/board')).json();
  assert.deepEqual(board.columns[2].cards.map((c) => [c.id, c.minutes, c.due_complete]), [['c-4', 5, true], ['c-1', 20, true]]);
});

test('abort ends the running session and logs nothing on the card', async () => {
  await call('POST', '/game/pomodoro/start', { card_id: 'c-1', planned_minutes: 20 });
  const aborted = await call('POST', '/game/pomodoro/abort', { card_id: 'c-1', card_name: '(5) Ler o artigo', planned_minutes: 20, elapsed_minutes: 3 });
  assert.equal(aborted.status, 200);
  const state = await (await control('state')).json();
  assert.deepEqual(state.hunts.active, {});
  assert.deepEqual(state.hunts.history.map((h) => [h.card_id, h.outcome, h.minutes]), [['c-1', 'aborted', 3]]);
  assert.equal(state.boards['u-demo'].columns[0].cards[0].minutes, 0);
});

test('refusals carry the service shape', async () => {
  const cases = [
    ['/game/pomodoro/start', { card_id: 'c-1', planned_minutes: 25 }, 422],
    ['/game/pomodoro/start', { planned_minutes: 20 }, 422],
    ['/game/pomodoro/start', { card_id: 'nope', planned_minutes: 20 }, 404],
    ['/game/pomodoro/start', { card_id: 'c-4', planned_minutes: 20 }, 404],
    ['/game/pomodoro/complete', { card_id: 'c-1', logged_minutes: 241 }, 422],
    ['/game/pomodoro/complete', { card_id: 'c-1', logged_minutes: 2.5 }, 422],
    ['/game/pomodoro/complete', { card_id: 'nope', logged_minutes: 1 }, 404],
    ['/board/cards/c-1/move', { list: 'Arquivo' }, 404],
    ['/board/cards/nope/move', { list: 'Done' }, 404],
    ['/board/cards/c-1/move', {}, 422],
  ];
  for (const [path, body, status] of cases) {
    const response = await call('POST', path, body);
    assert.equal(response.status, status, `${path} ${JSON.stringify(body)}`);
    const { detail } = await response.json();
    assert.ok(typeof detail === 'string' || (Array.isArray(detail) && typeof detail[0].msg === 'string'));
  }
});

test('the endpoints need a token', async () => {
  token = 'nope';
  assert.equal((await call('GET', '/game/pomodoro/active-cards')).status, 401);
  assert.equal((await call('POST', '/game/pomodoro/start', { card_id: 'c-1', planned_minutes: 5 })).status, 401);
});

test('start, complete and abort announce a POMODORO event; a move a CARD event', async () => {
  const seen = [];
  const stop = service.app.onEvent((userId, event) => {
    seen.push([userId, event.event_type, event.event]);
    return 0;
  });
  await call('POST', '/game/pomodoro/start', { card_id: 'c-1', planned_minutes: 10 });
  await call('POST', '/game/pomodoro/complete', { card_id: 'c-1', logged_minutes: 10 });
  await call('POST', '/game/pomodoro/abort', { card_id: 'c-2', card_name: 'x', planned_minutes: 5, elapsed_minutes: 1 });
  await call('POST', '/board/cards/c-1/move', { list: 'Done' });
  stop();
  assert.deepEqual(seen, [
    ['u-demo', 'POMODORO', 'STARTED'],
    ['u-demo', 'POMODORO', 'COMPLETED'],
    ['u-demo', 'POMODORO', 'ABORTED'],
    ['u-demo', 'CARD', 'COMPLETED'],
  ]);
});
