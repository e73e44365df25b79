// The paper stage's routes over real HTTP: `node --test testing/fake-service/tests/paper-pages.test.mjs`.
import { beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';

const s = serviceForTests();
const { seed } = s;
beforeEach(() => seed({ paper_delays: { upload: 0, arxiv: 0, regenerate: 0 } }));
const call = (method, path, body) => s.api(path, { method, body });

const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

test('the demo paper’s file is the committed PDF, named as the record names it', async () => {
  const res = await call('GET', '/paper-reviews/ppr-meia-vida/pdf');
  assert.equal(res.status, 200);
  assert.equal(res.headers.get('content-type'), 'application/pdf');
  assert.match(res.headers.get('content-disposition'), /filename\*=UTF-8''meia-vida-da-memoria\.pdf/);
  const bytes = Buffer.from(await res.arrayBuffer());
  assert.equal(bytes.subarray(0, 5).toString('latin1'), '%PDF-');
});

test('pages are rendered from the PDF at 72 × scale dpi, and again from the cache', async () => {
  const first = await call('GET', '/paper-reviews/ppr-meia-vida/pages/2.png?scale=2');
  assert.equal(first.status, 200);
  assert.equal(first.headers.get('content-type'), 'image/png');
  const bytes = Buffer.from(await first.arrayBuffer());
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  assert.deepEqual(pngSize(bytes), [1224, 1584]);

  const again = Buffer.from(await (await call('GET', '/paper-reviews/ppr-meia-vida/pages/2.png?scale=2')).arrayBuffer());
  assert.ok(again.equals(bytes));
  const small = Buffer.from(await (await call('GET', '/paper-reviews/ppr-meia-vida/pages/1.png?scale=1')).arrayBuffer());
  assert.deepEqual(pngSize(small), [612, 792]);
  assert.deepEqual(pngSize(Buffer.from(await (await call('GET', '/paper-reviews/ppr-meia-vida/pages/1.png')).arrayBuffer())), [1224, 1584]);
});

test('a page beyond the file, a bad name or scale, an unknown paper answer errors', async () => {
  const cases = [
    ['/paper-reviews/ppr-meia-vida/pages/9.png', 404],
    ['/paper-reviews/ppr-meia-vida/pages/0.png', 404],
    ['/paper-reviews/ppr-meia-vida/pages/abc.png', 404],
    ['/paper-reviews/ppr-meia-vida/pages/1.png?scale=9', 422],
    ['/paper-reviews/nenhum/pages/1.png', 404],
    ['/paper-reviews/nenhum/pdf', 404],
  ];
  for (const [path, status] of cases) {
    const res = await call('GET', path);
    assert.equal(res.status, status, path);
    assert.equal(typeof (await res.json()).detail, 'string');
  }
});

test('an uploaded PDF is rendered too', async () => {
  const pdf = Buffer.from(await (await call('GET', '/paper-reviews/ppr-meia-vida/pdf')).arrayBuffer());
  const form = new FormData();
  form.append('file', new Blob([pdf], { type: 'application/pdf' }), 'copia.pdf');
  form.append('level', '5');
  form.append('force_new', 'true');
  const made = await (await fetch(`${s.base}/api/v1/paper-reviews/upload`, { method: 'POST', headers: s.auth, body: form })).json();
  const page = await call('GET', `/paper-reviews/${made.id}/pages/3.png?scale=1`);
  assert.equal(page.status, 200);
  assert.deepEqual(pngSize(Buffer.from(await page.arrayBuffer())), [612, 792]);
});

test('PATCH annotations replaces the whole list, which the record keeps', async () => {
  const marks = [
    { id: 'usr-1-aaaaa', page: 1, kind: 'highlight', rect: [0.1, 0.2, 0.5, 0.25], color: '#f3b34c', text: 'Resumo' },
    { id: 'usr-2-bbbbb', page: 2, kind: 'ink', rect: [0.1, 0.1, 0.2, 0.2], color: '#9184d9', points: [[0.1, 0.1, 0.5], [0.2, 0.2, 0.7]] },
  ];
  const saved = await call('PATCH', '/paper-reviews/ppr-meia-vida/annotations', { user_annotations: marks });
  assert.equal(saved.status, 200);
  assert.deepEqual((await saved.json()).user_annotations, marks);
  const read = await (await call('GET', '/paper-reviews/ppr-meia-vida')).json();
  assert.deepEqual(read.user_annotations, marks);
  await call('PATCH', '/paper-reviews/ppr-meia-vida/annotations', { user_annotations: [] });
  assert.deepEqual((await (await call('GET', '/paper-reviews/ppr-meia-vida')).json()).user_annotations, []);
});

test('PATCH annotations refuses what is no list of marks, and keeps the old list', async () => {
  const ids = async () => (await (await call('GET', '/paper-reviews/ppr-meia-vida')).json()).user_annotations.map((m) => m.id);
  const before = await ids();
  assert.ok(before.length > 0);
  for (const body of [{}, { user_annotations: 'x' }, { user_annotations: [1] }, { user_annotations: [{ page: 1 }] }]) {
    const res = await call('PATCH', '/paper-reviews/ppr-meia-vida/annotations', body);
    assert.equal(res.status, 422, JSON.stringify(body));
  }
  assert.equal((await call('PATCH', '/paper-reviews/nenhum/annotations', { user_annotations: [] })).status, 404);
  assert.deepEqual(await ids(), before);
});

test('seeded failures and delays reach the stage’s routes', async () => {
  await seed({ paper_failures: { pages: 503, pdf: 500, annotations: 500 }, paper_delays: { annotations: 150 } });
  assert.equal((await call('GET', '/paper-reviews/ppr-meia-vida/pages/1.png')).status, 503);
  assert.equal((await call('GET', '/paper-reviews/ppr-meia-vida/pdf')).status, 500);
  const started = Date.now();
  assert.equal((await call('PATCH', '/paper-reviews/ppr-meia-vida/annotations', { user_annotations: [] })).status, 500);
  assert.ok(Date.now() - started >= 140);
});
