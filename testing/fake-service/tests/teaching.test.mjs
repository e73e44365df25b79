// The tutor's teaching jobs over real HTTP: run with `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { chooseFormat } from '../routes/teaching.mjs';

const s = serviceForTests();
const call = (method, path, body) => s.api(path, { method, body });
const json = async (method, path, body) => (await call(method, path, body)).json();
const { seed } = s;

const askBody = (over = {}) => ({
  track_id: 'trk-calculo',
  lesson_id: 'les-calc-31',
  conversation_id: null,
  excerpt: 'desce o expoente',
  question: 'Por que subtrai um?',
  hint: false,
  format: 'auto',
  idempotency_key: crypto.randomUUID(),
  ...over,
});

async function untilReady(id) {
  const seen = [];
  for (let read = 0; read < 10; read += 1) {
    const job = await json('GET', `/teaching/jobs/${id}`);
    seen.push(job.status);
    if (job.status === 'READY') return { job, seen };
  }
  throw new Error(`still ${seen.at(-1)}`);
}

test('a job runs through a partial answer to its result, and the same key answers the same job', async () => {
  const body = askBody();
  const started = await json('POST', '/teaching/ask', body);
  assert.equal(started.status, 'QUEUED');
  const again = await json('POST', '/teaching/ask', body);
  assert.equal(again.id, started.id);
  const running = await json('GET', `/teaching/jobs/${started.id}`);
  assert.equal(running.status, 'RUNNING');
  assert.ok(running.result.partial_answer);
  const { job } = await untilReady(started.id);
  assert.ok(job.result.answer.includes('desce o expoente'));
  assert.equal(job.result.grounding.grounded, true);
  // The doubt is recorded with the lesson and can become a review item once.
  const doubts = await json('GET', '/study/doubts?lesson_id=les-calc-31');
  assert.ok(doubts.some((d) => d.id === job.result.doubt.id));
  const first = await json('POST', `/study/doubts/by-id/${job.result.doubt.id}/review-item`);
  const second = await json('POST', `/study/doubts/by-id/${job.result.doubt.id}/review-item`);
  assert.ok(first.item_id);
  assert.equal(second.item_id, first.item_id);
  // The conversation ends with the exchange just shown.
  const { messages } = await json('GET', `/teaching/conversations/${job.conversation_id}`);
  assert.deepEqual(messages.slice(-2).map((m) => m.role), ['user', 'assistant']);
});

test('every format brings what its views need, and each listed file is served with its type', async () => {
  const cases = [
    ['text', (r) => r.nodes.length === 0 && r.files.length === 0, []],
    ['mindmap', (r) => r.nodes.filter((n) => !n.parent).length === 1, []],
    ['interactive', (r) => r.figures.length > 0, []],
    ['audio', () => true, [['explicacao.wav', 'audio/wav', 'RIFF']]],
    ['gif', () => true, [['animacao.gif', 'image/gif', 'GIF8'], ['quadro.png', 'image/png', '\x89PNG']]],
    ['video', () => true, [['legendas.vtt', 'text/vtt; charset=utf-8', 'WEBV'], ['quadro.png', 'image/png', '\x89PNG']]],
  ];
  for (const [format, fits, media] of cases) {
    const started = await json('POST', '/teaching/ask', askBody({ format }));
    const { job } = await untilReady(started.id);
    assert.equal(job.result.format, format);
    assert.ok(fits(job.result), format);
    for (const [name, type, magic] of media) {
      assert.ok(job.result.files.some((f) => f.name === name), `${format} lists ${name}`);
      const answer = await call('GET', `/teaching/jobs/${job.id}/media/${name}`);
      assert.equal(answer.status, 200, `${format} ${name}`);
      assert.equal(answer.headers.get('content-type'), type);
      const bytes = Buffer.from(await answer.arrayBuffer());
      assert.equal(bytes.subarray(0, 4).toString('latin1'), magic, name);
    }
  }
  const started = await json('POST', '/teaching/ask', askBody({ format: 'text' }));
  await untilReady(started.id);
  assert.equal((await call('GET', `/teaching/jobs/${started.id}/media/explicacao.wav`)).status, 404);
});

test('a question check in hint mode carries the seeded review and records no doubt', async () => {
  for (const status of ['invalid', 'changed', 'unavailable']) {
    await seed({ teaching_review_status: status });
    const started = await json('POST', '/teaching/ask', askBody({ hint: true, question_index: 2, review_only: true, question: 'Verifique' }));
    const { job } = await untilReady(started.id);
    assert.equal(job.result.question_review.status, status);
    assert.equal(job.result.question_review.question_index, 2);
    assert.equal(job.result.doubt, undefined);
  }
});

test('materials list ready jobs of the track newest first, a page at a time', async () => {
  for (let i = 0; i < 4; i += 1) {
    const started = await json('POST', '/teaching/ask', askBody({ question: `Pergunta ${i}` }));
    await untilReady(started.id);
  }
  await json('POST', '/teaching/ask', askBody({ question: 'Ainda correndo' }));
  const first = await json('GET', '/teaching/materials?track_id=trk-calculo&page=1');
  assert.equal(first.results.length, 5);
  assert.equal(first.has_more, true);
  assert.equal(first.results[0].payload.question, 'Pergunta 3');
  const second = await json('GET', '/teaching/materials?track_id=trk-calculo&page=2');
  assert.deepEqual(second.results.map((j) => j.id), ['tj-demo-2', 'tj-demo-1']);
  assert.equal(second.has_more, false);
  assert.deepEqual((await json('GET', '/teaching/materials?track_id=trk-fisica&page=1')).results, []);
  assert.ok(!first.results.some((j) => 'polls' in j || 'user_id' in j));
});

test('feedback needs a yes or no; seeded failures answer with the service message', async () => {
  assert.equal((await call('POST', '/teaching/jobs/tj-demo-1/feedback', { resolved: true })).status, 200);
  assert.equal((await call('POST', '/teaching/jobs/tj-demo-1/feedback', {})).status, 422);
  assert.equal((await call('GET', '/teaching/jobs/tj-nada')).status, 404);
  await seed({ teaching_failures: { jobs: 503 } });
  const failed = await call('GET', '/teaching/jobs/tj-demo-1');
  assert.equal(failed.status, 503);
  assert.equal((await failed.json()).detail, 'O professor está indisponível no momento.');
});

test('the format follows the request, a hint is always text', () => {
  const cases = [
    [{ format: 'gif' }, 'gif'],
    [{ format: 'auto', question: 'Faz um mapa disso' }, 'mindmap'],
    [{ format: 'auto', question: 'Me dá um exemplo' }, 'interactive'],
    [{ format: 'auto', question: '' }, 'text'],
    [{ format: 'video', hint: true }, 'text'],
  ];
  for (const [body, format] of cases) assert.equal(chooseFormat(body), format, JSON.stringify(body));
});
