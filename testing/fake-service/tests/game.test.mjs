// The game records over real HTTP: run with `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { resolveTime } from '../routes/game.mjs';

const s = serviceForTests();
const get = (path) => s.api(path);

test('relative times resolve against the moment of the answer', () => {
  const now = Date.parse('2026-03-10T12:00:00Z');
  const cases = [
    ['@+90m', '2026-03-10T13:30:00.000Z'],
    ['@-3h', '2026-03-10T09:00:00.000Z'],
    ['@+2d', '2026-03-12T12:00:00.000Z'],
    ['2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z'],
    ['@soon', '@soon'],
  ];
  for (const [text, expected] of cases) assert.equal(resolveTime(text, now), expected, text);
  const today = new Date(resolveTime('@today 09:12', now));
  assert.deepEqual([today.getHours(), today.getMinutes()], [9, 12]);
});

test('the demo account has a character, a day and its history', async () => {
  const profile = await (await get('/game/profile/u-demo')).json();
  assert.equal(profile.level, 7);
  assert.ok(profile.stamina_current < profile.stamina_max);

  const quests = await (await get('/game/quests/u-demo?status=ACTIVE')).json();
  assert.ok(quests.length >= 2 && quests.every((q) => q.status === 'ACTIVE'));
  assert.ok(quests.every((q) => !Number.isNaN(Date.parse(q.deadline))), 'deadlines are real dates');
  assert.ok((await (await get('/game/quests/u-demo?status=COMPLETED')).json()).every((q) => q.status === 'COMPLETED'));

  const log = await (await get('/game/exp/u-demo?limit=2')).json();
  assert.equal(log.length, 2);
  assert.ok(Date.parse(log[0].created_at) > Date.parse(log[1].created_at), 'newest first');

  const daily = await (await get('/game/daily/u-demo/2026-12-16')).json();
  assert.equal(daily.date, '2026-12-16');
  assert.equal(typeof daily.target_met, 'boolean');
});

test('another account\'s records are refused; a malformed date is invalid', async () => {
  assert.equal((await get('/game/profile/u-staff')).status, 403);
  assert.equal((await get('/game/daily/u-staff/2026-12-16')).status, 403);
  assert.equal((await get('/game/daily/u-demo/ontem')).status, 422);
});

test('an account without a game record starts at level 1 with empty lists', async () => {
  const login = await (await fetch(`${s.base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'staff@quillmark.app' }) })).json();
  const headers = { Authorization: `Bearer ${login.token}` };
  const profile = await (await fetch(`${s.base}/api/v1/game/profile/u-staff`, { headers })).json();
  assert.equal(profile.level, 1);
  for (const family of ['skills', 'shadows', 'missions', 'penalties', 'quests', 'recurring', 'exp']) {
    assert.deepEqual(await (await fetch(`${s.base}/api/v1/game/${family}/u-staff`, { headers })).json(), [], family);
  }
});

test('a seeded failure makes one family fail and leaves the others', async () => {
  await s.seed({ game_failures: { profiles: 503, daily: 500 } });
  assert.equal((await get('/game/profile/u-demo')).status, 503);
  assert.equal((await get('/game/daily/u-demo/2026-12-16')).status, 500);
  assert.equal((await get('/game/skills/u-demo')).status, 200);
});

test('sync answers and says whether it was forced', async () => {
  const plain = await (await fetch(`${s.base}/api/v1/sync`, { method: 'POST', headers: s.auth })).json();
  const forced = await (await fetch(`${s.base}/api/v1/sync?force=true`, { method: 'POST', headers: s.auth })).json();
  assert.deepEqual([plain.forced, forced.forced], [false, true]);
});

test('relative times are fixed when stored: later reads answer the same dates', async () => {
  const before = Date.now();
  await fetch(`${s.base}/__control/reset`, { method: 'POST', body: '{}' });
  const after = Date.now();
  await s.signIn();
  const ninetyFive = 95 * 60_000;
  await new Promise((resolve) => setTimeout(resolve, 25));
  const away = (await (await get('/game/missions/u-demo')).json()).find((m) => m.id === 'mi-demo-1');
  const due = Date.parse(away.completes_at);
  assert.ok(due >= before + ninetyFive && due <= after + ninetyFive, 'resolved when the demo was seeded');

  // Records seeded later keep the dates of their first read.
  await s.seed({ game: { missions: { 'u-demo': [{ id: 'm1', shadow_id: 'a', status: 'RUNNING', completes_at: '@+1m' }] } } });
  const first = (await (await get('/game/missions/u-demo')).json())[0].completes_at;
  await new Promise((resolve) => setTimeout(resolve, 25));
  assert.equal((await (await get('/game/missions/u-demo')).json())[0].completes_at, first);
});
