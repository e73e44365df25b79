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
  assert.equal(service.app.state.study['u-demo'].sources?.length ?? 0, 0);
});

test('the upload needs a session and can be made to fail', async () => {
  assert.equal((await upload('trk-calculo', { file: file(PNG, 'image/png', 'a.png') }, null)).status, 401);
  await fetch(`${base}/__control/seed`, { method: 'POST', body: JSON.stringify({ study_failures: { sources: 503 } }) });
  assert.equal((await upload('trk-calculo', { file: file(PNG, 'image/png', 'a.png') })).status, 503);
});
