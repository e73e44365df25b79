// The profile map, its consolidation job and the memory corrections over real HTTP:
// `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { summaryStatus } from '../routes/profile.mjs';

const s = serviceForTests();
const call = (method, path, body) => s.api(path, { method, body });
const json = async (method, path, body) => (await call(method, path, body)).json();
const { seed } = s;

test('the demo map holds evidence of every group and kind, two past summaries and an outdated summary', async () => {
  const map = await json('GET', '/profile/map');
  assert.equal(map.name, 'Demo Quillmark');
  assert.equal(map.summary_status, 'outdated');
  assert.equal(map.automatic, true);
  assert.equal(map.memory_available, true);
  assert.equal(map.history.length, 2);
  assert.equal(map.pending_job, undefined);
  const groups = new Set(map.evidence.map((e) => e.group));
  assert.deepEqual([...groups].sort(), ['goals', 'interests', 'journey', 'learning', 'preferences']);
  const kinds = new Set(map.evidence.map((e) => e.kind));
  for (const kind of ['conversation', 'preference', 'directive', 'study_track', 'observed_learning', 'study_doubt', 'reflection', 'daily_review', 'card_completion']) {
    assert.ok(kinds.has(kind), kind);
  }
  const observed = map.evidence.find((e) => e.kind === 'observed_learning');
  assert.ok(observed.correct <= observed.opportunities && observed.track_id);
  assert.ok(map.evidence.every((e) => !String(e.created_at ?? '').startsWith('@')), 'dates resolved');
  const ids = new Set(map.evidence.map((e) => e.id));
  const cited = map.summary.claims.flatMap((c) => c.evidence_ids);
  assert.ok(cited.filter((id) => ids.has(id)).length >= cited.length - 1, 'claims cite the map’s evidence');
});

test('a consolidation runs as a teaching job to a new summary; the same key answers the same job', async () => {
  const key = crypto.randomUUID();
  const { id } = await json('POST', '/profile/consolidate', { idempotency_key: key });
  assert.deepEqual(await json('POST', '/profile/consolidate', { idempotency_key: key }), { id });
  assert.deepEqual((await json('GET', '/profile/map')).pending_job, { id });
  const seen = [];
  for (let read = 0; read < 5 && seen.at(-1) !== 'READY'; read += 1) seen.push((await json('GET', `/teaching/jobs/${id}`)).status);
  assert.deepEqual(seen, ['RUNNING', 'READY']);
  assert.ok(s.eventNames().includes('TEACHING.READY'));

  const map = await json('GET', '/profile/map');
  assert.equal(map.pending_job, undefined);
  assert.equal(map.summary_status, 'current');
  assert.equal(map.history.length, 3);
  const ids = new Set(map.evidence.map((e) => e.id));
  assert.equal(map.summary.claims.length, 4);
  for (const claim of map.summary.claims) assert.ok(claim.evidence_ids.length > 0 && claim.evidence_ids.every((e) => ids.has(e)));
  assert.match(map.summary.introduction, /^Demo, /);
});

test('a consolidation can end in error, and a missing key is refused', async () => {
  assert.equal((await call('POST', '/profile/consolidate', {})).status, 422);
  await seed({ profile_job_failure: 'Sem registros suficientes.' });
  const { id } = await json('POST', '/profile/consolidate', { idempotency_key: 'k1' });
  await json('GET', `/teaching/jobs/${id}`);
  const job = await json('GET', `/teaching/jobs/${id}`);
  assert.equal(job.status, 'ERROR');
  assert.equal(job.error.message, 'Sem registros suficientes.');
  assert.equal((await call('GET', '/teaching/jobs/pj-nenhum')).status, 404);
});

test('corrections, confirmations and the setting reach the map', async () => {
  const patched = await call('PATCH', '/memories/mem-003', { data: ' Tem uma gata chamada Fubá. ', metadata: { user_confirmed: true } });
  assert.equal(patched.status, 200);
  const confirmed = await json('POST', '/profile/confirm', { text: 'Prefiro exemplos de biologia.' });
  assert.equal(confirmed.metadata.user_confirmed, true);
  assert.equal((await call('POST', '/profile/confirm', { text: ' ab ' })).status, 422);
  assert.deepEqual(await json('POST', '/profile/settings', { automatic: false }), { automatic: false });
  assert.equal((await call('POST', '/profile/settings', { automatic: 'no' })).status, 422);
  assert.deepEqual(s.eventNames(), ['MEMORY.WRITTEN', 'MEMORY.WRITTEN']);

  const map = await json('GET', '/profile/map');
  const corrected = map.evidence.find((e) => e.memory_id === 'mem-003');
  assert.equal(corrected.text, 'Tem uma gata chamada Fubá.');
  assert.equal(corrected.confirmed, true);
  assert.ok(map.evidence.some((e) => e.text === 'Prefiro exemplos de biologia.' && e.group === 'preferences' && e.confirmed));
  assert.equal(map.automatic, false);
  assert.equal((await call('PATCH', '/memories/mem-nenhuma', { data: 'x' })).status, 404);
});

test('without the memory store the map keeps the tracks and says so; a family can fail', async () => {
  await seed({ memory_failures: { list: 503 } });
  const map = await json('GET', '/profile/map');
  assert.equal(map.memory_available, false);
  assert.ok(map.evidence.length > 0 && map.evidence.every((e) => !e.memory_id));
  await seed({ profile_failures: { map: 503 } });
  const failed = await call('GET', '/profile/map');
  assert.equal(failed.status, 503);
  assert.equal((await failed.json()).detail, 'O mapa do seu perfil está indisponível no momento.');
});

test('summaryStatus', () => {
  const evidence = [{ updated_at: '2026-03-02T10:00:00Z' }];
  assert.equal(summaryStatus(undefined, evidence), 'missing');
  assert.equal(summaryStatus({ generated_at: '2026-03-01T10:00:00Z' }, evidence), 'outdated');
  assert.equal(summaryStatus({ generated_at: '2026-03-03T10:00:00Z' }, evidence), 'current');
});
