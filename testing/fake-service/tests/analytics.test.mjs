// The progress summary and download figures over real HTTP: run with `node --test testing/fake-service/tests/`.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';

let service;
let base;

before(async () => {
  service = await createFakeService({ demo: true });
  base = `http://127.0.0.1:${await service.listen(0)}`;
});

after(() => service.close());

async function as(email) {
  const login = await (await fetch(`${base}/__control/token`, { method: 'POST', body: JSON.stringify({ email }) })).json();
  return async (path, { method = 'GET', body, headers = {}, raw = false } = {}) => {
    const res = await fetch(`${base}/api/v1${path}`, { method, body, headers: { ...headers, Authorization: `Bearer ${login.token}` } });
    return { status: res.status, body: raw ? await res.text() : await res.json() };
  };
}

test('the demo summary has every part, with its dates resolved to recent days', async () => {
  const get = await as('demo@quillmark.app');
  const { body } = await get('/analytics/summary');
  assert.deepEqual(Object.keys(body).sort(), ['notes', 'quests', 'trello']);
  assert.equal(body.notes.activity.length, 45);
  assert.match(body.notes.activity.at(-1).date, /^\d{4}-\d{2}-\d{2}$/);
  assert.ok(body.notes.activity[0].date < body.notes.activity.at(-1).date, 'oldest first');
  // The figures are the other pages' own: the board's lists, the notes page's notes.
  const board = (await get('/board')).body;
  const doing = board.columns.find((c) => c.name === 'Doing').cards;
  assert.deepEqual(body.trello.board_health.doing, { cards: doing.length, points: doing.reduce((sum, c) => sum + (c.difficulty ?? 0), 0) });
  assert.equal(body.notes.total, (await get('/notes')).body.length);
  assert.equal(body.trello.sprint_velocity.length, (await get('/board/stats')).body.sprints_finalized);
  assert.ok(body.trello.sprint_velocity.every((s) => /\d{2}\/\d{2}\/\d{4}/.test(s.sprint)));
  const log = (await get('/game/exp/u-demo?limit=60')).body;
  const days = new Set(log.map((e) => e.created_at.slice(0, 10)));
  assert.ok(days.size >= 10, 'the points log spans two weeks');
});

async function send(get, method, path, body) {
  return get(path, { method, body: JSON.stringify(body), headers: { 'Content-Type': 'application/json' } });
}

test('the summary moves with the user\'s own actions', async () => {
  await fetch(`${base}/__control/reset`, { method: 'POST', body: '{}' });
  const get = await as('demo@quillmark.app');
  const summary = async () => (await get('/analytics/summary')).body;
  const before = await summary();
  const overdue = before.trello.overdue.find((c) => c.list === 'To Do');
  assert.ok(overdue, 'the demo board has an overdue card');
  const card = (await get('/board')).body.columns.flatMap((c) => c.cards).find((c) => overdue.name.endsWith(c.title));

  const cases = [
    ['a card completed', () => send(get, 'POST', `/board/cards/${card.id}/move`, { list: 'Done' }), (was, now) => {
      assert.deepEqual(now.trello.board_health.done, { cards: was.trello.board_health.done.cards + 1, points: was.trello.board_health.done.points + card.difficulty });
      assert.equal(now.trello.board_health.todo.cards, was.trello.board_health.todo.cards - 1);
      assert.equal(now.trello.overdue.length, was.trello.overdue.length - 1, 'a completed card is no longer overdue');
    }],
    ['a note written', () => send(get, 'POST', '/notes', { title: 'Nova', content: 'x', tags: ['nova-tag'], category: 'ideia', pinned: true }), (was, now) => {
      assert.equal(now.notes.total, was.notes.total + 1);
      assert.equal(now.notes.pinned_count, was.notes.pinned_count + 1);
      assert.equal(now.notes.by_category.ideia, was.notes.by_category.ideia + 1);
      assert.deepEqual(now.notes.by_tag.find((t) => t.tag === 'nova-tag'), { tag: 'nova-tag', count: 1 });
      assert.equal(now.notes.activity.at(-1).created, was.notes.activity.at(-1).created + 1);
    }],
    ['a focus session sealed', () => send(get, 'POST', '/game/pomodoro/complete', { card_id: card.id, logged_minutes: 12, move_to_done: false }), (was, now) => {
      const pomodoro = (summary) => summary.quests.exp_sources.find((s) => s.source === 'pomodoro')?.exp ?? 0;
      assert.equal(pomodoro(now), pomodoro(was) + 12);
    }],
    ['a recurring quest created', () => send(get, 'POST', '/recurring/u-demo/create', { title: 'Ler 10 páginas', recurrence: 'DAILY', duration_days: 30 }), (was, now) => {
      assert.equal(now.quests.active_recurring, was.quests.active_recurring + 1);
      // Listed after the other active ones, before every other status.
      assert.deepEqual(now.quests.recurring_progress[was.quests.active_recurring], { title: 'Ler 10 páginas', current: 0, total: 30, progress: 0, status: 'ACTIVE' });
    }],
    ['the sprint finalized', () => get('/chat/agui', { method: 'POST', body: JSON.stringify({ threadId: 't', runId: 'r', messages: [{ role: 'user', content: 'Finalizar sprint: finalize a sprint atual.' }] }), headers: { 'Content-Type': 'application/json' }, raw: true }), (was, now) => {
      assert.equal(now.trello.board_health.done.cards, 0);
      assert.equal(now.trello.sprint_velocity.length, was.trello.sprint_velocity.length + 1);
      assert.deepEqual(now.trello.sprint_velocity.at(-1), { sprint: now.trello.sprint_velocity.at(-1).sprint, points: was.trello.board_health.done.points, cards: was.trello.board_health.done.cards });
    }],
  ];
  let was = before;
  for (const [name, act, check] of cases) {
    const res = await act();
    assert.ok(res.status < 300, `${name}: ${res.status}`);
    const now = await summary();
    await test(name, () => check(was, now));
    was = now;
  }
});

test('download figures are refused to the demo account and given to staff', async () => {
  assert.equal((await (await as('demo@quillmark.app'))('/analytics/downloads?days=30')).status, 403);
  const get = await as('staff@quillmark.app');
  const { status, body } = await get('/analytics/downloads?days=7');
  assert.equal(status, 200);
  assert.ok(new Set(body.rows.map((r) => r.day)).size <= 7);
  assert.deepEqual([...new Set(body.rows.map((r) => r.channel))].sort(), ['direct', 'site', 'updater']);
  assert.ok(body.rows.some((r) => r.automated));
  assert.ok(body.rows.some((r) => typeof r.started === 'string'), 'some counts come as numeric texts');
  assert.ok(!Number.isNaN(Date.parse(body.tracking_started_at)));
  assert.deepEqual((await get('/analytics/downloads?days=7')).body.rows, body.rows, 'the same days read the same');
  assert.equal((await get('/analytics/downloads?days=12')).status, 422);
});
