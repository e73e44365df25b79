// The fake service over real HTTP: run with `node --test testing/fake-service/tests/`.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService, isAllowedOrigin } from '../server.mjs';

let service;
let base;

before(async () => {
  service = await createFakeService();
  const port = await service.listen(0);
  base = `http://127.0.0.1:${port}`;
});

after(() => service.close());

beforeEach(() => fetch(`${base}/__control/reset`, { method: 'POST' }));

const post = (path, body, headers = {}) =>
  fetch(base + path, { method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body: JSON.stringify(body) });

async function login(email = 'demo@quillmark.app', password = 'quillmark-demo') {
  const response = await post('/api/v1/auth/login', { email, password });
  assert.equal(response.status, 200);
  return response.json();
}

test('signs the demo account in and answers the login fields', async () => {
  const answer = await login();
  assert.deepEqual(Object.keys(answer).sort(), ['email', 'name', 'token', 'user_id']);
  assert.equal(answer.user_id, 'u-demo');
  const me = await fetch(`${base}/api/v1/auth/me`, { headers: { Authorization: `Bearer ${answer.token}` } });
  assert.deepEqual(await me.json(), { user_id: 'u-demo', email: 'demo@quillmark.app', name: 'Demo Quillmark' });
});

test('refusals have the service\'s shape', async () => {
  const cases = [
    [{ email: 'demo@quillmark.app', password: 'errada' }, 401, 'E-mail ou senha incorretos.'],
    [{ email: 'ninguem@x.test', password: 'x' }, 401, 'E-mail ou senha incorretos.'],
  ];
  for (const [body, status, detail] of cases) {
    const response = await post('/api/v1/auth/login', body);
    assert.equal(response.status, status);
    assert.deepEqual(await response.json(), { detail });
  }
  const invalid = await post('/api/v1/auth/login', { email: '' });
  assert.equal(invalid.status, 422);
  const { detail } = await invalid.json();
  assert.ok(Array.isArray(detail) && detail.every((item) => typeof item.msg === 'string'));
});

test('sign-up creates an account that can sign in; a taken e-mail and a closed sign-up are refused', async () => {
  const created = await post('/api/v1/auth/signup', { email: 'Nova@X.test', password: 'segredo1', name: 'Nova' });
  assert.equal(created.status, 200);
  assert.equal((await created.json()).email, 'nova@x.test');
  assert.equal((await login('nova@x.test', 'segredo1')).name, 'Nova');

  const again = await post('/api/v1/auth/signup', { email: 'nova@x.test', password: 'segredo1', name: 'N' });
  assert.equal(again.status, 409);

  await post('/__control/seed', { config: { signup_enabled: false } });
  assert.deepEqual(await (await fetch(`${base}/api/v1/auth/config`)).json(), { signup_enabled: false });
  const closed = await post('/api/v1/auth/signup', { email: 'b@x.test', password: 'segredo1', name: 'B' });
  assert.equal(closed.status, 403);
});

test('routes need a bearer token unless public', async () => {
  assert.equal((await fetch(`${base}/api/v1/board`)).status, 401);
  assert.equal((await fetch(`${base}/api/v1/board`, { headers: { Authorization: 'Bearer nope' } })).status, 401);
  const { token } = await login();
  const board = await fetch(`${base}/api/v1/board`, { headers: { Authorization: `Bearer ${token}` } });
  assert.deepEqual(await board.json(), { columns: [], can_finalize_sprint: false });
  const access = await fetch(`${base}/api/v1/admin/access`, { headers: { Authorization: `Bearer ${token}` } });
  assert.deepEqual(await access.json(), { capabilities: [] });
});

test('the request log keeps method, path, query and body, and whether a token came, never a token or password', async () => {
  const { token } = await login();
  await fetch(`${base}/api/v1/board?x=1`, { headers: { Authorization: `Bearer ${token}` } });
  await fetch(`${base}/api/v1/events/stream?token=${token}`).catch(() => undefined);
  const log = await (await fetch(`${base}/__control/requests`)).json();
  assert.deepEqual(log[0], {
    method: 'POST',
    path: '/api/v1/auth/login',
    query: {},
    body: { email: 'demo@quillmark.app', password: '<redacted>' },
    content_type: 'application/json',
    bearer: false,
    query_token: false,
  });
  assert.equal(log[1].path, '/api/v1/board');
  assert.deepEqual(log[1].query, { x: '1' });
  assert.equal(log[1].bearer, true);
  assert.equal(log[2].query_token, true);
  assert.ok(!JSON.stringify(log).includes(token));
  assert.ok(!JSON.stringify(log).includes('quillmark-demo'));
});

test('a multipart body is logged as its fields', async () => {
  const { token } = await login();
  const form = new FormData();
  form.append('file', new Blob(['%PDF-1.4']), 'a.pdf');
  form.append('level', '5');
  await fetch(`${base}/api/v1/paper-reviews/upload`, { method: 'POST', body: form, headers: { Authorization: `Bearer ${token}` } });
  const log = await (await fetch(`${base}/__control/requests`)).json();
  assert.deepEqual(log.at(-1).body, { multipart: { file: { filename: 'a.pdf', type: 'application/octet-stream', size: 8 }, level: '5' } });
});

test('CORS answers the program\'s origins and their preflights', async () => {
  const preflight = await fetch(`${base}/api/v1/board`, {
    method: 'OPTIONS',
    headers: { Origin: 'quillmark://localhost', 'Access-Control-Request-Method': 'GET', 'Access-Control-Request-Headers': 'authorization' },
  });
  assert.equal(preflight.status, 204);
  assert.equal(preflight.headers.get('access-control-allow-origin'), 'quillmark://localhost');
  assert.match(preflight.headers.get('access-control-allow-headers'), /Authorization/);
  const foreign = await fetch(`${base}/api/v1/auth/config`, { headers: { Origin: 'https://evil.test' } });
  assert.equal(foreign.headers.get('access-control-allow-origin'), null);

  const origins = [
    ['quillmark://localhost', true],
    ['http://127.0.0.1:4173', true],
    ['http://localhost:5173', true],
    ['https://localhost', false],
    ['http://localhost.evil.test', false],
    ['quillmark://evil.test', false],
    [undefined, false],
  ];
  for (const [origin, allowed] of origins) assert.equal(isAllowedOrigin(origin), allowed, String(origin));
});

test('reset forgets tokens and accounts made since; pushed events reach the stream hook', async () => {
  const { token } = await login();
  await post('/__control/reset', {});
  assert.equal((await fetch(`${base}/api/v1/board`, { headers: { Authorization: `Bearer ${token}` } })).status, 401);

  const seen = [];
  const stop = service.app.onEvent((userId, event) => {
    seen.push([userId, event.event_type]);
    return 1;
  });
  const pushed = await post('/__control/event', { user_id: 'u-demo', event: { event_type: 'CARD', event: 'MOVED' } });
  assert.deepEqual(await pushed.json(), { delivered: 1 });
  assert.deepEqual(seen, [['u-demo', 'CARD']]);
  stop();
  assert.equal((await post('/__control/event', { event: {} })).status, 400);
});

test('the control token call signs a user in without a password', async () => {
  const answer = await (await post('/__control/token', { email: 'staff@quillmark.app' })).json();
  const access = await fetch(`${base}/api/v1/admin/access`, { headers: { Authorization: `Bearer ${answer.token}` } });
  assert.deepEqual(await access.json(), {
    capabilities: ['customers:read', 'customers:write', 'traces:read', 'traces:content', 'config:read', 'config:write', 'audit:read', 'support:read'],
  });
});

test('--demo data includes the demo board', async () => {
  await post('/__control/reset', { demo: true });
  const { token } = await login();
  const board = await (await fetch(`${base}/api/v1/board`, { headers: { Authorization: `Bearer ${token}` } })).json();
  assert.deepEqual(board.columns.map((c) => c.name), ['To Do', 'Doing', 'Done']);
});
