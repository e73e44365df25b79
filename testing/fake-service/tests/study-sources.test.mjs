// Adding files to a study track over real HTTP: run with `node --test testing/fake-service/tests/`.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';

let service;
let base;
let token;

before(async () => {
  service = await createFakeService({ demo: true });
  base = `http://127.0.0.1:${await service.listen(0)}`;
});

after(() => service.close());

beforeEach(async () => {
  await fetch(`${base}/__control/reset`, { method: 'POST' });
  const login = await (await fetch(`${base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'demo@quillmark.app' }) })).json();
  token = login.token;
});

const PNG = Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex');

function upload(track, parts, bearer = token) {
  const form = new FormData();
  for (const [name, value] of Object.entries(parts)) form.append(name, value.blob, value.name);
  return fetch(`${base}/api/v1/study/tracks/by-id/${track}/sources`, {
    method: 'POST',
    body: form,
    headers: bearer ? { Authorization: `Bearer ${bearer}` } : {},
  });
}

const file = (bytes, type, name) => ({ blob: new Blob([bytes], { type }), name });

test('a handwritten page joins the track as a source being indexed', async () => {
  const response = await upload('trk-calculo', { file: file(PNG, 'image/png', 'Anotao Clculo 1 2026-03-07 09:05.png') });
  assert.equal(response.status, 200);
  const added = await response.json();
  assert.equal(added.title, 'Anotao Clculo 1 2026-03-07 09:05.png');
  assert.equal(added.status, 'PROCESSING');
  const kept = service.app.state.study['u-demo'].sources.find((s) => s.id === added.source_id);
  assert.equal(kept.track_id, 'trk-calculo');
  assert.equal(service.app.state.study['u-demo'].source_files[added.source_id].bytes, PNG.length);
});

test('bad uploads are refused with a reason and add nothing', async () => {
  const before = service.app.state.study['u-demo'].sources.length;
  const cases = [
    ['no file field', 'trk-calculo', { outro: file(PNG, 'image/png', 'a.png') }, 422],
    ['an empty file', 'trk-calculo', { file: file(Buffer.alloc(0), 'image/png', 'a.png') }, 422],
    ['a PNG that is not one', 'trk-calculo', { file: file(Buffer.from('not a png'), 'image/png', 'a.png') }, 422],
    ['a type the service does not read', 'trk-calculo', { file: file(Buffer.from('x'), 'application/zip', 'a.zip') }, 415],
    ['an unknown track', 'trk-nenhuma', { file: file(PNG, 'image/png', 'a.png') }, 404],
  ];
  for (const [name, track, parts, status] of cases) {
    const response = await upload(track, parts);
    assert.equal(response.status, status, name);
    assert.equal(typeof (await response.json()).detail, 'string', name);
  }
  assert.equal(service.app.state.study['u-demo'].sources.length, before);
});

test('the upload needs a session and can be made to fail', async () => {
  assert.equal((await upload('trk-calculo', { file: file(PNG, 'image/png', 'a.png') }, null)).status, 401);
  await fetch(`${base}/__control/seed`, { method: 'POST', body: JSON.stringify({ study_failures: { sources: 503 } }) });
  assert.equal((await upload('trk-calculo', { file: file(PNG, 'image/png', 'a.png') })).status, 503);
});

const seed = (values) => fetch(`${base}/__control/seed`, { method: 'POST', body: JSON.stringify(values) });
const json = (method, path, body) =>
  fetch(`${base}/api/v1${path}`, {
    method,
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
const listOf = async (track) => (await json('GET', `/study/tracks/by-id/${track}/sources`)).json();
const byTitle = (list, title) => list.sources.find((s) => s.title === title);

test('the demo track lists its sources: one indexing and an imported one in error', async () => {
  const list = await listOf('trk-calculo');
  assert.equal(list.configured, true);
  assert.equal(list.indexing, 1);
  assert.deepEqual(
    list.sources.map((s) => [s.kind, s.status]),
    [['file', 'READY'], ['url', 'READY'], ['file', 'READY'], ['file', 'PROCESSING'], ['imported', 'ERROR']],
  );
  assert.equal(list.sources[0].meta.indexed_pages, 48);
  assert.ok(list.sources.every((s) => !('processing_ms' in s) && !('processing_since' in s)));
  const imported = list.sources[4];
  assert.equal((await json('POST', `/study/tracks/by-id/trk-calculo/sources/${imported.id}/retry`)).status, 409);
  await seed({ study_engine_configured: false });
  assert.equal((await listOf('trk-calculo')).configured, false);
});

// The track's list once nothing in it is indexing any more (a few seconds at most).
async function indexed(track) {
  for (let tries = 0; tries < 100; tries += 1) {
    const list = await listOf(track);
    if (list.indexing === 0) return list;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`${track} is still indexing`);
}

test('a source indexes after its time, or fails when seeded to, and a retry indexes it', async () => {
  await seed({ study_index_ms: 800, study_source_failures: { 'quebrado': 'PDF protegido por senha.' } });
  const good = await (await upload('trk-fisica', { file: file(Buffer.from('%PDF-1.4 ondas'), 'application/pdf', 'Ondas estacionárias.pdf') })).json();
  const bad = await (await upload('trk-fisica', { file: file(Buffer.from('%PDF-1.4 x'), 'application/pdf', 'quebrado.pdf') })).json();
  assert.equal(good.status, 'PROCESSING');
  let list = await listOf('trk-fisica');
  assert.equal(list.indexing, 2);
  list = await indexed('trk-fisica');
  assert.equal(list.indexing, 0);
  assert.equal(byTitle(list, 'Ondas estacionárias.pdf').status, 'READY');
  assert.ok(byTitle(list, 'Ondas estacionárias.pdf').meta.indexed_pages > 0);
  assert.deepEqual(byTitle(list, 'quebrado.pdf').error, { message: 'PDF protegido por senha.', action: 'Confira o arquivo e tente de novo.' });

  assert.equal((await json('POST', `/study/tracks/by-id/trk-fisica/sources/${good.source_id}/retry`)).status, 409);
  const retried = await json('POST', `/study/tracks/by-id/trk-fisica/sources/${bad.source_id}/retry`);
  assert.equal((await retried.json()).status, 'PROCESSING');
  assert.equal(byTitle(await indexed('trk-fisica'), 'quebrado.pdf').status, 'READY');
});

test('a URL joins the track; one already indexed answers READY; removing takes it out', async () => {
  const cases = [
    ['https://pt.wikipedia.org/wiki/Refração', 200, 'PROCESSING'],
    ['https://www.youtube.com/watch?v=regra-da-cadeia-aula-12', 200, 'READY'],
    ['ftp://exemplo.org/a.pdf', 422, undefined],
    ['   ', 422, undefined],
  ];
  for (const [url, status, sourceStatus] of cases) {
    const track = url.includes('youtube') ? 'trk-calculo' : 'trk-fisica';
    const response = await json('POST', `/study/tracks/by-id/${track}/sources/url`, { url });
    assert.equal(response.status, status, url);
    const answer = await response.json();
    assert.equal(answer.status, sourceStatus, url);
  }
  const before = await listOf('trk-fisica');
  const added = byTitle(before, 'https://pt.wikipedia.org/wiki/Refra%C3%A7%C3%A3o');
  assert.equal(added.kind, 'url');
  const removed = await json('DELETE', `/study/tracks/by-id/trk-fisica/sources/${added.id}`);
  assert.equal(removed.status, 200);
  assert.equal((await listOf('trk-fisica')).sources.length, before.sources.length - 1);
  assert.equal((await json('DELETE', `/study/tracks/by-id/trk-fisica/sources/${added.id}`)).status, 404);
  assert.equal((await json('GET', '/study/tracks/by-id/trk-nenhuma/sources')).status, 404);
});
