// The memories and the memory policy's audit over real HTTP: `node --test testing/fake-service/tests/`.
import { mock, test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { decide, similarity } from '../routes/memories.mjs';

const s = serviceForTests();
const call = (method, path, body) => s.api(path, { method, body });

test('the demo account lists memories of every type, newest first, with real dates', async () => {
  const { results } = await (await call('GET', '/memories/u-demo')).json();
  assert.ok(results.length >= 25);
  const times = results.map((m) => Date.parse(m.created_at));
  assert.ok(times.every((t) => !Number.isNaN(t)));
  assert.deepEqual(times, [...times].sort((a, b) => b - a));
  assert.ok(results.some((m) => m.metadata.type === 'Preference' && m.metadata.memory_type === undefined), 'a legacy record');
  assert.ok(results.some((m) => m.metadata.memory_type === 'insight'), 'a type off the table');
  assert.ok(results.some((m) => m.metadata.user_confirmed === true));
  assert.equal((await call('GET', '/memories/u-staff')).status, 403);
});

test('search scores by shared words and keeps top_k', async () => {
  const { results } = await (await call('POST', '/memories/search', { query: 'sono e memória', user_id: 'u-demo', top_k: 3 })).json();
  assert.ok(results.length > 0 && results.length <= 3);
  assert.ok(results.every((m) => m.score > 0));
  assert.deepEqual(results.map((m) => m.score), results.map((m) => m.score).sort((a, b) => b - a));
  assert.match(results[0].memory, /sono/i);
  assert.equal((await call('POST', '/memories/search', { query: '  ', user_id: 'u-demo' })).status, 422);
  assert.equal(similarity('gato', 'Tem um gato chamado Fubá'), 1 / Math.sqrt(4));
});

test("deleting removes one's own memory and refuses another account's", async () => {
  assert.equal((await call('DELETE', '/memories/mem-001')).status, 200);
  const { results } = await (await call('GET', '/memories/u-demo')).json();
  assert.ok(!results.some((m) => m.id === 'mem-001'));
  assert.equal((await call('DELETE', '/memories/mem-001')).status, 404);

  await s.seed({ merge: true, memories: { 'u-staff': [{ id: 'mem-staff', memory: 'x', metadata: {}, created_at: '@-1h' }] } });
  assert.equal((await call('DELETE', '/memories/mem-staff')).status, 404);
  assert.equal(s.service.app.state.memories['u-staff'].length, 1);
});

test('the audit counts a period by São Paulo day, by type, with the newest events first', async () => {
  // Just after midnight in São Paulo a span of 7 × 24 hours touches 8 dates there; the period is 7.
  for (const at of ['2026-12-17T03:30:00Z', '2026-12-17T15:00:00Z']) {
    mock.timers.enable({ apis: ['Date'], now: Date.parse(at) });
    try {
      for (const days of [1, 7]) {
        const report = await (await call('GET', `/memories/audit/u-demo?days=${days}`)).json();
        assert.equal(Object.keys(report.by_day).length, days, `${days} days at ${at}`);
      }
    } finally {
      mock.timers.reset();
    }
  }
  const week = await (await call('GET', '/memories/audit/u-demo?days=7&limit=300')).json();
  const month = await (await call('GET', '/memories/audit/u-demo?days=30&limit=5')).json();
  assert.equal(Object.keys(week.by_day).length, 7);
  assert.ok(Object.keys(week.by_day).every((d) => /^\d{4}-\d{2}-\d{2}$/.test(d)));
  const sum = (report, member) => Object.values(report.by_day).reduce((n, d) => n + d[member], 0);
  assert.equal(sum(week, 'written'), week.totals.WRITTEN);
  assert.equal(sum(week, 'blocked_trivial'), week.totals.BLOCKED_TRIVIAL);
  assert.equal(Object.values(week.by_type).reduce((a, b) => a + b, 0), week.totals.WRITTEN);
  assert.ok(month.totals.WRITTEN > week.totals.WRITTEN && month.totals.BLOCKED_SENSITIVE > 0);
  assert.equal(month.recent.length, 5);
  const times = month.recent.map((e) => Date.parse(e.created_at));
  assert.deepEqual(times, [...times].sort((a, b) => b - a));
  assert.equal((await call('GET', '/memories/audit/u-staff')).status, 403);
});

test('the policy blocks trivial texts and secrets and stores the rest', async () => {
  const cases = [
    ['ok', false, 'trivial_low_salience', null],
    ['Valeu!', false, 'trivial_low_salience', null],
    ['minha key é sk-demo-abc123def456', false, 'sensitive_content', 'sk-demo-abc123def456'],
    ['o token é ghp_abcdefghijklmnopqrstuvwxyz123456', false, 'sensitive_content', 'ghp_abcdefghijklmnopqrstuvwxyz123456'],
    ['decidi usar Qdrant', true, 'salient_new_fact', null],
  ];
  for (const [text, persist, reason, match] of cases) {
    const decision = decide(text);
    assert.deepEqual([decision.persist, decision.reason, decision.sensitive_match], [persist, reason, match], text);
  }
  const answer = await (await call('POST', '/memories/why', { text: 'decidi usar Qdrant', metadata: { memory_type: 'reflection' } })).json();
  assert.equal(answer.persist, true);
  assert.match(answer.context_pack_preview, /reflection[\s\S]*decidi usar Qdrant/);
  const { results } = await (await call('GET', '/memories/u-demo')).json();
  assert.ok(!results.some((m) => m.memory === 'decidi usar Qdrant'), 'the simulator stores nothing');
});

test('a family fails on request', async () => {
  await s.seed({ memory_failures: { list: 503 } });
  assert.equal((await call('GET', '/memories/u-demo')).status, 503);
});
