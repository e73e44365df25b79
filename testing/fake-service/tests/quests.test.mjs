// Recurring quests over real HTTP: run with `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { resolveTime } from '../routes/game.mjs';

const s = serviceForTests();
const { call } = s;

test('calendar dates resolve as local YYYY-MM-DD', () => {
  const now = new Date(2026, 2, 10, 23, 30).getTime();
  assert.equal(resolveTime('@date-18d', now), '2026-02-20');
  assert.equal(resolveTime('@date+1d', now), '2026-03-11');
});

test('the demo account has quests of every type and status, and recurring ones in several statuses', async () => {
  const quests = [];
  for (const status of ['ACTIVE', 'COMPLETED', 'FAILED']) quests.push(...(await call('GET', `/game/quests/u-demo?status=${status}`)).body);
  assert.deepEqual([...new Set(quests.map((q) => q.quest_type))].sort(), ['BOSS', 'CHALLENGE', 'DAILY', 'EMERGENCY', 'RECURRING', 'WEEKLY']);
  assert.ok(quests.some((q) => q.status === 'ACTIVE' && Date.parse(q.deadline) < Date.now()), 'one overdue');
  const recurring = (await call('GET', '/game/recurring/u-demo')).body;
  assert.ok(new Set(recurring.map((q) => q.status)).size >= 3);
  assert.ok(recurring.every((q) => /^\d{4}-\d{2}-\d{2}$/.test(q.start_date) && /^\d{4}-\d{2}-\d{2}$/.test(q.end_date)));
});

test('suggestions come from the goal, and feedback reshapes every one sent', async () => {
  assert.equal((await call('POST', '/recurring/suggest', { goal: '  ', context: '', duration_days: 90 })).status, 422);
  const { body } = await call('POST', '/recurring/suggest', { goal: 'Estudar Python diariamente', context: 'à noite', duration_days: 40 });
  assert.ok(body.suggestions.length >= 2);
  assert.ok(body.suggestions.every((s) => s.title.includes('Python') && s.duration_days === 40 && s.description.includes('à noite')));

  const previous = body.suggestions.slice(0, 2);
  assert.equal((await call('POST', '/recurring/refine', { goal: 'x', previous_suggestions: previous, feedback: '' })).status, 422);
  const again = await call('POST', '/recurring/refine', { goal: 'Estudar Python', context: '', duration_days: 40, previous_suggestions: previous, feedback: 'duração muito longa, dificuldade muito alta' });
  assert.equal(again.body.suggestions.length, 2);
  again.body.suggestions.forEach((s, i) => {
    assert.equal(s.duration_days, 20);
    assert.equal(s.card_difficulty, Math.max(1, previous[i].card_difficulty - 1));
  });
});

test('an approved suggestion becomes an active recurring quest that can be paused and deleted', async () => {
  const [suggestion] = (await call('POST', '/recurring/suggest', { goal: 'Ler um artigo', duration_days: 30 })).body.suggestions;
  const created = await call('POST', '/recurring/u-demo/create', suggestion);
  assert.equal(created.status, 200);
  assert.deepEqual([created.body.status, created.body.progress_current, created.body.progress_total], ['ACTIVE', 0, 30]);
  const id = created.body.id;

  assert.equal((await call('PUT', `/game/recurring/u-demo/${id}`, { status: 'PAUSED' })).body.status, 'PAUSED');
  const paused = (await call('GET', '/game/recurring/u-demo?status=PAUSED')).body;
  assert.ok(paused.some((q) => q.id === id));
  assert.equal((await call('PUT', `/game/recurring/u-demo/${id}`, { status: 'DORMINDO' })).status, 422);

  assert.deepEqual((await call('DELETE', `/recurring/u-demo/${id}`)).body, { ok: true });
  assert.equal((await call('DELETE', `/recurring/u-demo/${id}`)).status, 404);
  assert.deepEqual(s.eventNames(), ['QUEST.CREATED', 'QUEST.UPDATED', 'QUEST.DELETED']);
});

test('another account\'s recurring quests are refused', async () => {
  const cases = [
    ['POST', '/recurring/u-staff/create', { title: 'x' }],
    ['PUT', '/game/recurring/u-staff/rq-1', { status: 'PAUSED' }],
    ['DELETE', '/recurring/u-staff/rq-1'],
  ];
  for (const [method, path, body] of cases) assert.equal((await call(method, path, body)).status, 403, path);
});
