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
  return async (path) => {
    const res = await fetch(`${base}/api/v1${path}`, { headers: { Authorization: `Bearer ${login.token}` } });
    return { status: res.status, body: await res.json() };
  };
}

test('the demo summary has every part, with its dates resolved to recent days', async () => {
  const get = await as('demo@quillmark.app');
  const { body } = await get('/analytics/summary');
  assert.deepEqual(Object.keys(body).sort(), ['notes', 'quests', 'trello']);
  assert.equal(body.notes.activity.length, 45);
  assert.match(body.notes.activity.at(-1).date, /^\d{4}-\d{2}-\d{2}$/);
  assert.ok(body.notes.activity[0].date < body.notes.activity.at(-1).date, 'oldest first');
  assert.equal(body.trello.board_health.doing.points, 13);
  assert.ok(body.trello.sprint_velocity.every((s) => /\d{2}\/\d{2}\/\d{4}/.test(s.sprint)));
  const log = (await get('/game/exp/u-demo?limit=60')).body;
  const days = new Set(log.map((e) => e.created_at.slice(0, 10)));
  assert.ok(days.size >= 10, 'the points log spans two weeks');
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
