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

test('relative dates resolve to local calendar days', () => {
  const now = new Date(2026, 2, 1, 10, 0).getTime();
  const cases = [
    ['@date', '2026-03-01'],
    ['@date-1d', '2026-02-28'],
    ['@date+31d', '2026-04-01'],
    ['2026-01-05', '2026-01-05'],
    ['@date-x', '@date-x'],
  ];
  for (const [text, expected] of cases) assert.equal(resolveDate(text, now), expected, text);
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
