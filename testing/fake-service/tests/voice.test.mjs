// The transcription endpoint over real HTTP: run with `node --test testing/fake-service/tests/`.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';
import { DEFAULT_TRANSCRIPT } from '../routes/voice.mjs';

let service;
let base;
let token;

before(async () => {
  service = await createFakeService();
  base = `http://127.0.0.1:${await service.listen(0)}`;
});

after(() => service.close());

beforeEach(async () => {
  await fetch(`${base}/__control/reset`, { method: 'POST' });
  const login = await fetch(`${base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'demo@quillmark.app' }) });
  token = (await login.json()).token;
});

function upload(form, auth = token) {
  return fetch(`${base}/api/v1/voice/transcribe`, {
    method: 'POST',
    headers: auth ? { Authorization: `Bearer ${auth}` } : {},
    body: form,
  });
}

function recording(bytes, type = 'audio/webm;codecs=opus') {
  const form = new FormData();
  form.append('audio', new Blob([new Uint8Array(bytes)], { type }), 'voice');
  return form;
}

test('a recording answers the fixed text, and the log keeps its name, type and size only', async () => {
  const response = await upload(recording(4096));
  assert.equal(response.status, 200);
  assert.deepEqual(await response.json(), { text: DEFAULT_TRANSCRIPT });

  const log = await (await fetch(`${base}/__control/requests`)).json();
  const entry = log.find((r) => r.path === '/api/v1/voice/transcribe');
  assert.deepEqual(entry.body, { multipart: { audio: { filename: 'voice', type: 'audio/webm;codecs=opus', size: 4096 } } });
});

test('a seeded transcript replaces the fixed text', async () => {
  await fetch(`${base}/__control/seed`, { method: 'POST', body: JSON.stringify({ voice: { transcript: 'Olá, Quillmark' } }) });
  assert.deepEqual(await (await upload(recording(10))).json(), { text: 'Olá, Quillmark' });
});

test('an empty, missing or non-file recording is refused with a message; no token is 401', async () => {
  const empty = await upload(recording(0));
  assert.equal(empty.status, 422);
  assert.equal((await empty.json()).detail, 'A gravação está vazia.');

  const wrongField = new FormData();
  wrongField.append('file', new Blob([new Uint8Array(10)]), 'voice');
  assert.equal((await upload(wrongField)).status, 422);

  const textField = new FormData();
  textField.append('audio', 'não é um arquivo');
  assert.equal((await upload(textField)).status, 422);

  assert.equal((await upload(recording(10), null)).status, 401);
});
