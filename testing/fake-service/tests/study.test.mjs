// The study area over real HTTP: run with `node --test testing/fake-service/tests/`.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';
import { resolveDate } from '../routes/study.mjs';

let service;
let base;
let auth;

before(async () => {
  service = await createFakeService({ demo: true });
  base = `http://127.0.0.1:${await service.listen(0)}`;
});

after(() => service.close());

async function signIn(email) {
  const login = await (await fetch(`${base}/__control/token`, { method: 'POST', body: JSON.stringify({ email }) })).json();
  return { Authorization: `Bearer ${login.token}`, 'Content-Type': 'application/json' };
}

beforeEach(async () => {
  await fetch(`${base}/__control/reset`, { method: 'POST' });
  auth = await signIn('demo@quillmark.app');
});

const call = (method, path, body, headers = auth) =>
  fetch(`${base}/api/v1${path}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
const get = async (path) => (await call('GET', path)).json();

test('relative dates resolve to São Paulo calendar days, whatever the machine’s zone', () => {
  // 02:30 UTC on 1 March is still 28 February in São Paulo; 03:30 UTC is 1 March there.
  const cases = [
    ['2026-03-01T02:30:00Z', '@date', '2026-02-28'],
    ['2026-03-01T02:30:00Z', '@date-1d', '2026-02-27'],
    ['2026-03-01T02:30:00Z', '@date+1d', '2026-03-01'],
    ['2026-03-01T03:30:00Z', '@date', '2026-03-01'],
    ['2026-03-01T03:30:00Z', '@date-1d', '2026-02-28'],
    ['2026-03-01T03:30:00Z', '@date+31d', '2026-04-01'],
    ['2026-12-31T23:00:00Z', '@date+1d', '2027-01-01'],
    ['2026-03-01T03:30:00Z', '2026-01-05', '2026-01-05'],
    ['2026-03-01T03:30:00Z', '@date-x', '@date-x'],
  ];
  for (const [at, text, expected] of cases) assert.equal(resolveDate(text, Date.parse(at)), expected, `${text} at ${at}`);
});

test('the demo account has three tracks, one of them abandoned, with labelled levels', async () => {
  const tracks = await get('/study/tracks/u-demo');
  assert.equal(tracks.length, 3);
  assert.deepEqual(tracks.map((t) => t.status).sort(), ['ABANDONED', 'ACTIVE', 'ACTIVE']);
  assert.ok(tracks.every((t) => typeof t.level_label === 'string' && t.level_label !== ''));
  const { labels } = await get('/study/levels');
  assert.deepEqual(Object.keys(labels), ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10']);
  assert.equal((await get('/study/tracks/u-demo?status=ACTIVE')).length, 2);
});

test('a track has a pending lesson with every kind of figure and thirty lessons of history', async () => {
  const [calculus] = await get('/study/tracks/u-demo?status=ACTIVE');
  const pending = await get(`/study/tracks/by-id/${calculus.id}/pending`);
  assert.equal(pending.answered_at, null);
  assert.equal(pending.lesson_date, resolveDate('@date'));
  assert.deepEqual(pending.figuras.map((f) => f.kind), ['funcao', 'triangulo_retangulo', 'circulo_trigonometrico', 'barras', 'widget']);
  assert.match(pending.content_md, /\$\$[^$]+\$\$/);
  assert.match(pending.content_md, /\\frac\{dy\}/);

  const lessons = await get(`/study/tracks/by-id/${calculus.id}/lessons?limit=30`);
  assert.equal(lessons.length, 30);
  assert.equal(lessons[0].id, pending.id, 'newest first, pending included');
  const dates = lessons.map((l) => l.lesson_date);
  assert.deepEqual([...dates].sort().reverse(), dates);
  assert.ok(lessons.slice(1).every((l) => !Number.isNaN(Date.parse(l.answered_at)) && l.outcome));
  assert.equal((await get(`/study/tracks/by-id/${calculus.id}/lessons?limit=100`)).length, 31);
});

test('knowledge per track and for all tracks, with parents inside the track', async () => {
  const [calculus] = await get('/study/tracks/u-demo?status=ACTIVE');
  const mine = (await get(`/study/tracks/by-id/${calculus.id}/knowledge`)).concepts;
  const all = (await get('/study/knowledge/u-demo')).concepts;
  assert.ok(mine.length > 0 && all.length > mine.length);
  assert.ok(mine.every((c) => c.track_id === calculus.id));
  const names = new Set(mine.map((c) => c.name));
  assert.ok(mine.some((c) => c.parents.length > 0));
  assert.ok(mine.every((c) => c.parents.every((p) => names.has(p))));
});

test('doubts filter by track and lesson', async () => {
  const [calculus, physics] = await get('/study/tracks/u-demo?status=ACTIVE');
  const ofCalculus = await get(`/study/doubts?limit=50&track_id=${calculus.id}`);
  const ofPhysics = await get(`/study/doubts?limit=50&track_id=${physics.id}`);
  assert.ok(ofCalculus.length > 0 && ofPhysics.length > 0);
  assert.equal((await get('/study/doubts')).length, ofCalculus.length + ofPhysics.length);
  const [first] = ofCalculus;
  assert.deepEqual((await get(`/study/doubts?lesson_id=${first.lesson_id}`)).map((d) => d.id), [first.id]);
  assert.equal((await get('/study/doubts?limit=1')).length, 1);
});

test('create, extend and delete a track', async () => {
  const created = await (await call('POST', '/study/tracks/u-demo', {
    title: ' Estatística ', topic: 'Probabilidade básica', guidance: '', level: 3, questions_per_lesson: 5,
  })).json();
  assert.equal(created.title, 'Estatística');
  assert.equal(created.status, 'ACTIVE');
  assert.equal(created.level_label, 'Básico');

  const extended = await (await call('POST', `/study/tracks/by-id/${created.id}/extend`, { feedback: 'Fácil demais', instructions: 'Mais exercícios' })).json();
  assert.deepEqual(extended.extensions, [{ date: resolveDate('@date'), level_at: 3, feedback: 'Fácil demais', instructions: 'Mais exercícios' }]);

  assert.equal((await call('DELETE', `/study/tracks/by-id/${created.id}`)).status, 204);
  const after = (await get('/study/tracks/u-demo')).find((t) => t.id === created.id);
  assert.notEqual(after.status, 'ACTIVE');
  assert.equal(await get(`/study/tracks/by-id/${created.id}/pending`), null, 'a new track waits for its first lesson');
});

test('an account\'s first track comes with the day\'s lesson; later ones wait to be asked', async () => {
  const signup = await (await fetch(`${base}/api/v1/auth/signup`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: 'estudo@example.com', password: 'segredo-123', name: 'Estudo Novo' }),
  })).json();
  const mine = { Authorization: `Bearer ${signup.token}`, 'Content-Type': 'application/json' };
  const create = async (title) => (await call('POST', `/study/tracks/${signup.user_id}`, { title, topic: title }, mine)).json();
  const first = await create('React');
  const [listed] = await (await call('GET', `/study/tracks/${signup.user_id}`, undefined, mine)).json();
  assert.deepEqual([listed.id, listed.lessons_generated, listed.lessons_answered], [first.id, 1, 0]);
  const pending = await (await call('GET', `/study/tracks/by-id/${first.id}/pending`, undefined, mine)).json();
  assert.equal(pending.track_id, first.id);
  assert.equal(pending.answered_at, null);
  const operation = await (await call('GET', `/study/tracks/by-id/${first.id}/lesson-generation`, undefined, mine)).json();
  assert.deepEqual([operation.status, operation.lesson_id], ['SUCCEEDED', pending.id]);

  const second = await create('Estatística');
  assert.equal(await (await call('GET', `/study/tracks/by-id/${second.id}/pending`, undefined, mine)).json(), null);
});

test('bad input, another account and seeded failures', async () => {
  const cases = [
    [{ title: '', level: 3 }, 'title'],
    [{ title: 'X', level: 11 }, 'level'],
    [{ title: 'X', level: 2, questions_per_lesson: 0 }, 'questions_per_lesson'],
  ];
  for (const [body, field] of cases) {
    const res = await call('POST', '/study/tracks/u-demo', body);
    assert.equal(res.status, 422, field);
    assert.equal((await res.json()).detail[0].loc[1], field);
  }
  assert.equal((await call('GET', '/study/tracks/u-staff')).status, 403);
  const staff = await signIn('staff@quillmark.app');
  assert.equal((await call('GET', '/study/tracks/by-id/trk-calculo/pending', undefined, staff)).status, 404);
  assert.equal((await call('DELETE', '/study/tracks/by-id/trk-calculo', undefined, staff)).status, 404);
  assert.deepEqual(await (await call('GET', '/study/tracks/u-staff', undefined, staff)).json(), []);

  await fetch(`${base}/__control/seed`, { method: 'POST', body: JSON.stringify({ study_failures: { tracks: 503 } }) });
  assert.equal((await call('GET', '/study/tracks/u-demo')).status, 503);
  assert.equal((await call('GET', '/study/levels')).status, 200);
});

const post = async (path, body) => {
  const res = await call('POST', path, body);
  return { status: res.status, body: await res.json().catch(() => undefined) };
};
const seed = (values) => fetch(`${base}/__control/seed`, { method: 'POST', body: JSON.stringify(values) });

test('a generation runs through its stages to a pending lesson, one operation per key', async () => {
  const raw = await call('GET', '/study/tracks/by-id/trk-calculo/lesson-generation');
  assert.equal(raw.status, 200);
  assert.equal(await raw.text(), '', 'no operation yet: an empty body');

  const started = await post('/study/tracks/by-id/trk-calculo/lesson-generation', { idempotency_key: 'k-1' });
  assert.equal(started.status, 200);
  assert.deepEqual([started.body.status, started.body.kind, started.body.poll_after_seconds], ['QUEUED', 'GENERATE_LESSON', 2]);
  const again = await post('/study/tracks/by-id/trk-calculo/lesson-generation', { idempotency_key: 'k-1' });
  assert.equal(again.body.operation_id, started.body.operation_id);
  const other = await post('/study/tracks/by-id/trk-calculo/lesson-generation', { idempotency_key: 'k-2' });
  assert.equal(other.status, 409);
  assert.equal(other.body.detail.operation_id, started.body.operation_id);

  const seen = [];
  for (let i = 0; i < 6; i += 1) {
    const op = await get(i % 2 ? `/study/operations/${started.body.operation_id}` : '/study/tracks/by-id/trk-calculo/lesson-generation');
    seen.push(`${op.status}/${op.progress.stage}`);
  }
  assert.deepEqual(seen, ['RUNNING/PREPARING', 'RUNNING/GENERATING', 'RUNNING/VERIFYING', 'RUNNING/SAVING', 'SUCCEEDED/SAVING', 'SUCCEEDED/SAVING']);
  const latest = await get('/study/tracks/by-id/trk-calculo/lesson-generation');
  const pending = await get('/study/tracks/by-id/trk-calculo/pending');
  assert.equal(pending.id, latest.lesson_id);
  assert.equal(pending.lesson_date, resolveDate('@date'));
  assert.equal((await get('/study/tracks/by-id/trk-calculo/lessons?limit=100')).length, 32, 'one lesson written, not two');
  const fresh = await post('/study/tracks/by-id/trk-calculo/lesson-generation', { idempotency_key: 'k-2' });
  assert.equal(fresh.status, 200, 'a finished operation no longer blocks a new key');
});

test('a seeded failure fails once at verification; resuming revives the same operation', async () => {
  await seed({ study_generation_failures: { 'trk-calculo': 'O verificador recusou a lição.' } });
  const { body: op } = await post('/study/tracks/by-id/trk-calculo/lesson-generation', { idempotency_key: 'k-f' });
  let seen;
  for (let i = 0; i < 4; i += 1) seen = await get(`/study/operations/${op.operation_id}`);
  assert.deepEqual([seen.status, seen.progress.stage, seen.error.message], ['FAILED', 'VERIFYING', 'O verificador recusou a lição.']);
  const resumed = await post(`/study/operations/${op.operation_id}/resume`);
  assert.deepEqual([resumed.body.operation_id, resumed.body.status, resumed.body.error], [op.operation_id, 'QUEUED', null]);
  for (let i = 0; i < 5; i += 1) seen = await get(`/study/operations/${op.operation_id}`);
  assert.equal(seen.status, 'SUCCEEDED');

  const demoFailed = await get('/study/tracks/by-id/trk-fisica/lesson-generation');
  assert.equal(demoFailed.status, 'FAILED');
  assert.equal((await post('/study/tracks/by-id/trk-fisica/lesson-generation', {})).status, 422);
  assert.equal((await call('GET', '/study/operations/op-nada')).status, 404);
});

test('a narration is scripted, synthesised part by part with real speech, then ready', async () => {
  const lesson = 'les-calc-31';
  const none = await get(`/study/lessons/${lesson}/narration`);
  assert.deepEqual([none.status, none.enabled, none.operation_id], [null, true, null]);
  const { body: queued } = await post(`/study/lessons/${lesson}/narration`);
  assert.equal(queued.status, 'QUEUED');
  assert.ok(queued.chapters.length >= 2 && queued.chapters.every((c) => c.title && c.text && !/[$\\]/.test(c.text)));

  const seen = [];
  let narration = queued;
  while (narration.status !== 'READY' && seen.length < 10) {
    narration = await get(`/study/lessons/${lesson}/narration`);
    seen.push(narration.status === 'SYNTHESIZING' ? `S${narration.completed_parts}/${narration.total_parts}` : narration.status);
  }
  const parts = queued.chapters.length;
  assert.deepEqual(seen, ['SCRIPTING', ...Array.from({ length: parts }, (_, i) => `S${i}/${parts}`), 'READY']);
  assert.equal(narration.operation_id, queued.operation_id);

  const audio = await call('GET', `/study/lessons/${lesson}/narration/${queued.operation_id}/audio/1`);
  assert.equal(audio.headers.get('content-type'), 'audio/wav');
  const wav = Buffer.from(await audio.arrayBuffer());
  assert.equal(wav.subarray(0, 4).toString('latin1'), 'RIFF');
  assert.equal(wav.subarray(8, 12).toString('latin1'), 'WAVE');
  assert.ok(wav.length > 10_000, `${wav.length} bytes of speech`);
  // The header tells the part's real length, so a player can show its time.
  assert.equal(wav.readUInt32LE(4), wav.length - 8);
  const data = wav.indexOf('data', 12, 'latin1');
  assert.equal(wav.readUInt32LE(data + 4), wav.length - data - 8);
  const seconds = wav.readUInt32LE(data + 4) / wav.readUInt32LE(28);
  assert.ok(seconds > 0.5 && seconds < 60, `${seconds} s of speech`);
  for (const path of [`${queued.operation_id}/audio/${parts}`, `nar-outra/audio/0`, `${queued.operation_id}/audio/x`]) {
    assert.equal((await call('GET', `/study/lessons/${lesson}/narration/${path}`)).status, 404, path);
  }

  await seed({ study_narration_disabled: true });
  const other = 'les-calc-30';
  const off = await post(`/study/lessons/${other}/narration`);
  assert.deepEqual([off.body.enabled, off.body.status], [false, null]);
});

test('review: due items without their keys, verdicts, intervals and the daily points cap', async () => {
  const due = await get('/study/review/due?limit=30');
  assert.deepEqual(due.items.map((i) => i.id), ['rv-01', 'rv-02', 'rv-03', 'rv-04', 'rv-05']);
  assert.deepEqual([due.total, due.due_today, due.exp_remaining], [6, 5, 3]);
  assert.ok(due.items.every((i) => !('answer_index' in i.payload) && !('explanation' in i.payload)));

  const answers = [
    ['rv-01', { choice: 1 }, { correct: true, nota: 3, exp_awarded: 1, intervalo_dias: 3 }],
    ['rv-04', { choice: 0 }, { correct: false, nota: 1, exp_awarded: 1, intervalo_dias: 1 }],
    ['rv-02', { nota: 4 }, { correct: null, nota: 4, exp_awarded: 1, intervalo_dias: 11 }],
    ['rv-03', { nota: 2 }, { correct: null, nota: 2, exp_awarded: 0, intervalo_dias: 2 }],
  ];
  for (const [id, body, expected] of answers) {
    const { status, body: result } = await post(`/study/review/items/${id}`, body);
    assert.equal(status, 200, id);
    const { item, ...verdict } = result;
    assert.deepEqual(verdict, expected, id);
    assert.equal(item.id, id);
  }
  const quizItem = (await post('/study/review/items/rv-01', { choice: 1 })).body.item;
  assert.equal(quizItem.payload.answer_index, 1);
  assert.match(quizItem.payload.explanation, /regra da cadeia/);

  const after = await get('/study/review/due?limit=30');
  assert.deepEqual([after.items.map((i) => i.id), after.exp_remaining], [['rv-05'], 0]);
  assert.equal((await get('/study/review/stats')).due_today, 1);
  for (const [id, body, field] of [['rv-05', { nota: 5 }, 'nota'], ['rv-05', {}, 'nota'], ['rv-01', { choice: 4 }, 'choice']]) {
    const res = await call('POST', `/study/review/items/${id}`, body);
    assert.equal(res.status, 422, JSON.stringify(body));
    assert.equal((await res.json()).detail[0].loc[1], field);
  }
  assert.equal((await call('POST', '/study/review/items/rv-nada', { nota: 3 })).status, 404);
});
