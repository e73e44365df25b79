// What every route module shares: the owner check, validation answers and failure switches, and
// the multipart reader. Run with `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { parseMultipart } from '../multipart.mjs';

const s = serviceForTests();
const OTHER_ACCOUNT = { detail: 'Acesso negado a registros de outra conta.' };

test('every route that names an account refuses another one with the same answer', async () => {
  const cases = [
    ...['profile', 'penalties', 'skills', 'shadows', 'missions', 'quests', 'recurring', 'exp'].map((family) => ['GET', `/game/${family}/u-staff`]),
    ['GET', '/game/daily/u-staff/2026-03-10'],
    ['GET', '/game/inventory/u-staff'],
    ['GET', '/game/equipment-bonus/u-staff'],
    ['POST', '/game/inventory/u-staff/equip/1'],
    ['POST', '/game/inventory/u-staff/unequip/1'],
    ['POST', '/game/inventory/u-staff/sell/1'],
    ['POST', '/game/inventory/u-staff/sell-bulk', { item_ids: [] }],
    ['POST', '/game/distribute-points/u-staff', { points: { FOR: 1 } }],
    ['GET', '/game/wishes/u-staff'],
    ['GET', '/game/wishes/u-staff/w-1/quests'],
    ['PUT', '/game/wishes/u-staff/w-1', { status: 'PAUSED' }],
    ['DELETE', '/game/wishes/u-staff/w-1'],
    ['POST', '/recurring/u-staff/create', { title: 'Ler' }],
    ['PUT', '/game/recurring/u-staff/rq-1', { status: 'PAUSED' }],
    ['DELETE', '/recurring/u-staff/rq-1'],
    ['POST', '/game/shadows/u-staff/invoke-all'],
    ['POST', '/game/missions/deploy-bulk/u-staff', []],
    ['GET', '/memories/u-staff'],
    ['GET', '/memories/audit/u-staff'],
    ['POST', '/memories/search', { query: 'python', user_id: 'u-staff' }],
    ['GET', '/study/tracks/u-staff'],
    ['POST', '/study/tracks/u-staff', { title: 'Lógica' }],
    ['GET', '/study/knowledge/u-staff'],
  ];
  for (const [method, path, body] of cases) {
    assert.deepEqual(await s.call(method, path, body), { status: 403, body: OTHER_ACCOUNT }, `${method} ${path}`);
  }
  // The account is checked before anything else the route would answer, a seeded failure included.
  await s.seed({ game_failures: { profiles: 503 }, study_failures: { tracks: 503 } });
  assert.equal((await s.call('GET', '/game/profile/u-staff')).status, 403);
  assert.equal((await s.call('GET', '/study/tracks/u-staff')).status, 403);
  assert.equal((await s.call('GET', '/game/profile/u-demo')).status, 503);
});

test('validation answers name the place of the bad value', async () => {
  const cases = [
    ['GET', '/game/daily/u-demo/ontem', undefined, { loc: ['path', 'date'], msg: 'data inválida', type: 'value_error' }],
    ['GET', '/analytics/downloads?days=2', undefined, { loc: ['query', 'days'], msg: 'Período inválido: use 7, 30, 90 ou 365.', type: 'value_error' }],
    ['POST', '/recurring/suggest', { goal: ' ' }, { loc: ['body', 'goal'], msg: 'Informe um objetivo.', type: 'value_error' }],
    ['POST', '/board/cards', { title: '' }, { loc: ['body', 'title'], msg: 'O título não pode ficar vazio.', type: 'missing' }],
    ['POST', '/wishes/plan', {}, { loc: ['body', 'title'], msg: 'Descreva o desejo.', type: 'value_error' }],
    ['POST', '/auth/signup', { email: 'nova@x.test', password: '123', name: 'Nova' }, { loc: ['body', 'password'], msg: 'A senha precisa ter ao menos 6 caracteres.', type: 'too_short' }],
  ];
  await s.seed({ analytics: { download_readers: ['u-demo'] }, config: { signup_enabled: true }, merge: true });
  for (const [method, path, body, problem] of cases) {
    assert.deepEqual(await s.call(method, path, body), { status: 422, body: { detail: [problem] } }, `${method} ${path}`);
  }
});

test('a failure switch answers its status and text until it is cleared', async () => {
  const cases = [
    [{ admin_failures: { customers: 503 } }, 'GET', '/admin/customers', 'O console está indisponível no momento.', 'staff@quillmark.app'],
    [{ mcp_failures: { list: 502 } }, 'GET', '/integrations/mcp', 'Serviço de integrações indisponível.'],
    [{ notes_failures: { list: 500 } }, 'GET', '/notes', 'Notas indisponíveis no momento.'],
    [{ wish_failures: { list: 503 } }, 'GET', '/game/wishes/u-demo', 'Serviço de desejos indisponível.'],
    [{ analytics_failures: { summary: 503 } }, 'GET', '/analytics/summary', 'Resumo de progresso indisponível no momento.'],
    [{ game_failures: { sync: 500 } }, 'POST', '/sync', 'Sincronização indisponível no momento.'],
  ];
  for (const [switches, method, path, detail, email] of cases) {
    if (email) await s.signIn(email);
    const [[key, families]] = Object.entries(switches);
    const [[, status]] = Object.entries(families);
    await s.seed(switches);
    assert.deepEqual(await s.call(method, path), { status, body: { detail } }, key);
    // Anything but a whole status number leaves the route working.
    for (const off of [null, '503', true]) {
      await s.seed({ [key]: Object.fromEntries(Object.keys(families).map((family) => [family, off])) });
      assert.equal((await s.call(method, path)).status, 200, `${key} = ${off}`);
    }
    if (email) await s.signIn();
  }
});

test('multipart bodies give text fields as text and file fields as bytes', () => {
  const body = (boundary, parts) =>
    Buffer.from(parts.map((p) => `--${boundary}\r\n${p}\r\n`).join('') + `--${boundary}--\r\n`, 'utf8');
  const raw = body('xYz', [
    'Content-Disposition: form-data; name="level"\r\n\r\n5',
    'Content-Disposition: form-data; name="title"\r\n\r\nÁlgebra linear',
    'Content-Disposition: form-data; name="file"; filename="a.pdf"\r\nContent-Type: application/pdf\r\n\r\n%PDF-1\r\n',
    'Content-Disposition: form-data; name="blob"; filename="b"\r\n\r\nbytes',
  ]);
  for (const contentType of ['multipart/form-data; boundary=xYz', 'multipart/form-data; boundary="xYz"']) {
    const { __multipart, fields } = parseMultipart(raw, contentType);
    assert.equal(__multipart, true);
    assert.deepEqual(Object.keys(fields), ['level', 'title', 'file', 'blob']);
    assert.deepEqual([fields.level, fields.title], [{ value: '5' }, { value: 'Álgebra linear' }]);
    assert.deepEqual([fields.file.filename, fields.file.type, fields.file.data.toString()], ['a.pdf', 'application/pdf', '%PDF-1\r\n']);
    assert.deepEqual([fields.blob.type, fields.blob.data.toString()], [null, 'bytes']);
  }
  assert.deepEqual(parseMultipart(raw, 'multipart/form-data'), { __multipart: true, fields: {} });
});
