// Automations and missions over real HTTP: run with `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';

const s = serviceForTests();
const { call } = s;
const seedArmy = (shadows, missions = []) =>
  s.seed({ game: { shadows: { 'u-demo': shadows }, missions: { 'u-demo': missions } } });
const shadow = (id, over = {}) => ({ id, name: `Automação ${id}`, rank: 'E', loyalty_level: 1, times_invoked: 0, ...over });

test('the demo army has idle, away and returned automations', async () => {
  const shadows = (await call('GET', '/game/shadows/u-demo')).body;
  const missions = (await call('GET', '/game/missions/u-demo')).body.filter((m) => m.status === 'RUNNING');
  const now = Date.now();
  const busy = new Set(missions.map((m) => m.shadow_id));
  assert.ok(shadows.some((s) => !busy.has(s.id)), 'an idle one');
  assert.ok(missions.some((m) => Date.parse(m.completes_at) > now), 'one away');
  assert.ok(missions.some((m) => Date.parse(m.completes_at) <= now), 'one back');
});

test('activation counts, earns loyalty every second time and promotes at every fifth level', async () => {
  await seedArmy([shadow('a', { loyalty_level: 4, times_invoked: 1 })]);
  const first = await call('POST', '/game/shadows/a/invoke');
  assert.equal(first.status, 200);
  assert.deepEqual([first.body.shadow.times_invoked, first.body.shadow.loyalty_level, first.body.promoted_to], [2, 5, 'D']);
  const second = await call('POST', '/game/shadows/a/invoke');
  assert.deepEqual([second.body.loyalty_gained, second.body.promoted_to], [0, null]);
  assert.deepEqual(s.eventNames({ withUser: true }), ['u-demo SHADOW.INVOKED', 'u-demo SHADOW.PROMOTED', 'u-demo SHADOW.INVOKED']);
  assert.equal((await call('POST', '/game/shadows/zz/invoke')).status, 404);
});

test('activating all takes only the automations in the asked state', async () => {
  await seedArmy([shadow('a', { times_invoked: 1 }), shadow('b'), shadow('c')], [{ shadow_id: 'c', status: 'RUNNING', completes_at: '@+2h' }]);
  const idle = await call('POST', '/game/shadows/u-demo/invoke-all?status_filter=IDLE');
  assert.deepEqual(idle.body, { invoked: 2, loyalty_gained: 1, shadows: [{ id: 'a', name: 'Automação a', promoted_to: null }, { id: 'b', name: 'Automação b', promoted_to: null }] });
  assert.equal((await call('POST', '/game/shadows/u-demo/invoke-all?status_filter=READY')).body.invoked, 0);
  assert.equal((await call('POST', '/game/shadows/u-staff/invoke-all')).status, 403);
});

test('a mission is refused for a busy automation or an unknown type', async () => {
  await seedArmy([shadow('a'), shadow('b')], [{ shadow_id: 'b', status: 'RUNNING', completes_at: '@-5m' }]);
  const sent = await call('POST', '/game/missions/a/deploy', { mission_type: 'RECON', difficulty: 1, duration_hours: 2, rewards: {} });
  assert.equal(sent.status, 200);
  const left = Date.parse(sent.body.completes_at) - Date.now();
  assert.ok(left > 110 * 60_000 && left <= 120 * 60_000);
  const cases = [
    ['a', { mission_type: 'RECON' }, 409],
    ['b', { mission_type: 'RECON' }, 409],
    ['zz', { mission_type: 'RECON' }, 404],
    ['a', { mission_type: 'PICNIC' }, 422],
  ];
  for (const [id, body, status] of cases) assert.equal((await call('POST', `/game/missions/${id}/deploy`, body)).status, status, `${id} ${body.mission_type}`);
  assert.deepEqual(s.eventNames({ withUser: true }), ['u-demo MISSION.DEPLOYED']);
});

test('a bulk deploy sends the idle ones and lists the busy ones as failed', async () => {
  await seedArmy([shadow('a'), shadow('b'), shadow('c')], [{ shadow_id: 'c', status: 'RUNNING', completes_at: '@+1h' }]);
  const entry = (id) => ({ shadow_id: id, mission_type: 'TRAINING', difficulty: 2, duration_hours: 3, rewards: {} });
  const { body } = await call('POST', '/game/missions/deploy-bulk/u-demo', [entry('a'), entry('b'), entry('c'), entry('a')]);
  assert.deepEqual(body.deployed.map((m) => m.shadow_id), ['a', 'b']);
  assert.deepEqual(body.failed.map((f) => f.shadow_id), ['c', 'a']);
  assert.equal((await call('POST', '/game/missions/deploy-bulk/u-demo', { shadow_id: 'a' })).status, 422);
});

test('collecting resolves only the missions that returned, once, with rewards', async () => {
  await seedArmy(
    [shadow('a'), shadow('b'), shadow('c')],
    [
      { id: 'm1', shadow_id: 'a', status: 'RUNNING', completes_at: '@-10m', mission_type: 'TRAINING', difficulty: 2 },
      { id: 'm2', shadow_id: 'b', status: 'RUNNING', completes_at: '@+10m', mission_type: 'RECON', difficulty: 1 },
      { id: 'm3', shadow_id: 'c', status: 'COMPLETED', completes_at: '@-1d', mission_type: 'RECON', difficulty: 1 },
    ],
  );
  const { body } = await call('POST', '/game/missions/resolve');
  assert.deepEqual(body, { resolved_count: 1, outcomes: [{ shadow_id: 'a', mission_id: 'm1', success: true, rewards: { shadow_xp: 30 } }] });
  assert.equal((await call('POST', '/game/missions/resolve')).body.resolved_count, 0);
  const missions = (await call('GET', '/game/missions/u-demo')).body;
  assert.equal(missions.find((m) => m.id === 'm1').status, 'COMPLETED');
  // Collected, the automation can go out again.
  assert.equal((await call('POST', '/game/missions/a/deploy', { mission_type: 'RECON' })).status, 200);
  assert.ok(s.eventNames({ withUser: true }).includes('u-demo MISSION.RESOLVED'));
});

test('collecting raises experience and never lowers a level', async () => {
  const demo = (await call('GET', '/game/shadows/u-demo')).body;
  assert.deepEqual(
    demo.map((d) => [d.name, d.shadow_level, 1 + Math.floor(d.shadow_xp / 50)]).filter(([, level, fromXp]) => level !== fromXp),
    [],
    'the demo levels agree with their experience',
  );
  await call('POST', '/game/missions/resolve');
  const after = (await call('GET', '/game/shadows/u-demo')).body;
  assert.equal(after.find((d) => d.name === 'Guardião dos Prazos').shadow_level, 5);

  // [level, experience before, level after a training mission's 30 XP]
  const cases = [
    [5, undefined, 5],
    [3, 120, 4],
    [4, 10, 4],
    [1, 0, 1],
  ];
  await seedArmy(
    cases.map(([level, xp], i) => shadow(`s${i}`, { shadow_level: level, ...(xp === undefined ? {} : { shadow_xp: xp }) })),
    cases.map((_, i) => ({ id: `m${i}`, shadow_id: `s${i}`, status: 'RUNNING', completes_at: '@-1m', mission_type: 'TRAINING', difficulty: 2 })),
  );
  assert.equal((await call('POST', '/game/missions/resolve')).body.resolved_count, cases.length);
  const levels = (await call('GET', '/game/shadows/u-demo')).body.map((d) => d.shadow_level);
  assert.deepEqual(levels, cases.map(([, , level]) => level));
});
