// Grading and disputes over real HTTP: run with `node --test testing/fake-service/tests/study-answers.test.mjs`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { levelAfter, outcomeFor } from '../routes/study-answers.mjs';

const s = serviceForTests();
const call = (method, path, body) => s.api(path, { method, body });
const post = async (path, body) => {
  const res = await call('POST', path, body);
  return { status: res.status, body: await res.json() };
};
const get = async (path) => (await call('GET', path)).json();

// The demo's pending lesson: four questions, keys 1, 1, 1, 2.
const PENDING = 'les-calc-31';
const RIGHT = [1, 1, 1, 2];

test('the outcome follows the 80 % and 50 % rule, capped at the ends of the scale', () => {
  const cases = [
    [4, 5, 5, 'LEVEL_UP', 6],
    [3, 4, 5, 'HOLD', 5],
    [2, 4, 5, 'HOLD', 5],
    [1, 4, 5, 'LEVEL_DOWN', 4],
    [4, 4, 10, 'HOLD_CAP', 10],
    [0, 4, 1, 'HOLD', 1],
    [0, 0, 5, 'LEVEL_DOWN', 4],
  ];
  for (const [correct, total, level, outcome, next] of cases) {
    assert.equal(outcomeFor(correct, total, level), outcome, `${correct}/${total} at ${level}`);
    assert.equal(levelAfter(level, outcome), next);
  }
});

test('answering grades the lesson, moves the level, the points and the concepts, and stores it answered', async () => {
  const before = (await get('/study/tracks/by-id/trk-calculo/knowledge')).concepts.find((c) => c.name === 'Regra da cadeia');
  const { status, body } = await post(`/study/lessons/${PENDING}/answer`, { answers: RIGHT, study_seconds: 50000.6 });
  assert.equal(status, 200);
  assert.deepEqual(body.score, { correct: 4, total: 4 });
  assert.equal(body.outcome, 'LEVEL_UP');
  assert.equal(body.level_before, 7);
  assert.equal(body.level_after, 8);
  assert.equal(body.level_label, 'Proficiente');
  assert.equal(body.exp_awarded, 40);
  assert.equal(typeof body.exp_result.leveled_up, 'boolean');
  assert.equal(body.card_completed, true);
  assert.equal(body.lesson.study_seconds, 43200);
  assert.match(body.lesson.lesson_date, /^\d{4}-\d{2}-\d{2}$/);

  const afterConcept = (await get('/study/tracks/by-id/trk-calculo/knowledge')).concepts.find((c) => c.name === 'Regra da cadeia');
  assert.ok(afterConcept.p_know > before.p_know, 'a right answer raises the concept');
  assert.equal(afterConcept.opportunities, (before.opportunities ?? 0) + 4);
  assert.equal(await get('/study/tracks/by-id/trk-calculo/pending'), null);
  const track = (await get('/study/tracks/u-demo')).find((t) => t.id === 'trk-calculo');
  assert.equal(track.level, 8);
  assert.equal(track.lessons_answered, 31);

  const again = await post(`/study/lessons/${PENDING}/answer`, { answers: RIGHT, study_seconds: 1 });
  assert.equal(again.status, 409);
});

test('only one answer per question, an option index or -1, is taken; the day card completes once', async () => {
  for (const answers of [[1, 1], [1, 1, 1, 7], 'todas', [1, 1, 1, 1.5]]) {
    assert.equal((await post(`/study/lessons/${PENDING}/answer`, { answers, study_seconds: 10 })).status, 422, JSON.stringify(answers));
  }
  const { body } = await post(`/study/lessons/${PENDING}/answer`, { answers: [-1, 0, -1, 0], study_seconds: 10 });
  assert.equal(body.outcome, 'LEVEL_DOWN');
  assert.equal(body.exp_awarded, 0);
  assert.equal(body.card_completed, true);
});

test('a dispute annuls the question and recomputes the score; the level moves only without a later lesson', async () => {
  await post(`/study/lessons/${PENDING}/answer`, { answers: [1, 0, 0, 2], study_seconds: 600 });
  const first = await post(`/study/lessons/${PENDING}/dispute`, { index: 1, reason: 'A opção B também serve.' });
  assert.equal(first.status, 200);
  assert.deepEqual(first.body.score, { correct: 2, total: 3 });
  assert.equal(first.body.level_moved, true);
  assert.equal(first.body.lesson.questions[1].disputed, true);
  const second = await post(`/study/lessons/${PENDING}/dispute`, { index: 2, reason: '' });
  assert.deepEqual(second.body.score, { correct: 2, total: 2 });
  assert.equal(second.body.level_after, 8);
  assert.equal(second.body.exp_extra, 5);
  assert.equal((await post(`/study/lessons/${PENDING}/dispute`, { index: 2 })).status, 409);
  assert.equal((await post(`/study/lessons/${PENDING}/dispute`, { index: 9 })).status, 422);

  const older = await post('/study/lessons/les-calc-30/dispute', { index: 0, reason: '' });
  assert.equal(older.body.level_moved, false);
  const stored = (await get('/study/tracks/by-id/trk-calculo/lessons?limit=30')).find((l) => l.id === 'les-calc-30');
  assert.equal(stored.questions[0].disputed, true);
});

test('a pending lesson cannot be disputed; a seeded failure answers for both', async () => {
  assert.equal((await post(`/study/lessons/${PENDING}/dispute`, { index: 0 })).status, 409);
  assert.equal((await post('/study/lessons/les-nada/answer', { answers: [] })).status, 404);
  await s.seed({ study_failures: { answers: 503 } });
  assert.equal((await post(`/study/lessons/${PENDING}/answer`, { answers: RIGHT, study_seconds: 1 })).status, 503);
});
