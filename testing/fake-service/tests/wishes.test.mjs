// Wishes and MCP access over real HTTP: run with `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';

const s = serviceForTests();
const { call } = s;

test('demo wishes cover every status with linked goals', async () => {
  const { body } = await call('GET', '/game/wishes/u-demo');
  assert.deepEqual(new Set(body.map((w) => w.status)), new Set(['ACTIVE', 'PAUSED', 'COMPLETED', 'ABANDONED']));
  const goals = await call('GET', '/game/wishes/u-demo/w-japones/quests');
  assert.equal(goals.body.length, 3);
  assert.ok(goals.body.every((g) => g.wish_id === 'w-japones'));
});

test('planning makes a wish and goals among the recurring quests; deleting cancels them', async () => {
  const { body: wish } = await call('POST', '/wishes/plan', { title: '  Aprender a programar em Rust  ', description: '' });
  assert.equal(wish.title, 'Aprender a programar em Rust');
  assert.equal(wish.status, 'ACTIVE');
  const recurring = (await call('GET', '/game/recurring/u-demo')).body;
  const linked = (Array.isArray(recurring) ? recurring : recurring.results ?? []).filter((q) => q.wish_id === wish.id);
  assert.ok(linked.length >= 2 && linked.length <= 3);
  assert.ok(s.eventNames().includes('WISH.CREATED') && s.eventNames().includes('QUEST.CREATED'));
  assert.equal((await call('DELETE', `/game/wishes/u-demo/${wish.id}`)).status, 200);
  assert.deepEqual((await call('GET', `/game/wishes/u-demo/${wish.id}/quests`)).status, 404);
  const after = (await call('GET', '/game/recurring/u-demo')).body;
  const still = (Array.isArray(after) ? after : after.results ?? []).filter((q) => q.wish_id === wish.id);
  assert.ok(still.every((q) => q.status === 'CANCELLED'));
});

test('wish requests that are refused', async () => {
  const cases = [
    ['POST', '/wishes/plan', { title: '   ' }, 422],
    ['PUT', '/game/wishes/u-demo/w-japones', { status: 'DONE' }, 422],
    ['PUT', '/game/wishes/u-demo/w-nada', { status: 'PAUSED' }, 404],
    ['GET', '/game/wishes/u-outro', undefined, 403],
  ];
  for (const [method, path, body, status] of cases) assert.equal((await call(method, path, body)).status, status, `${method} ${path}`);
});

test('a created key is answered once and only its prefix is listed', async () => {
  const created = await call('POST', '/integrations/mcp', { name: ' Meu agente ', scopes: ['study:read'], expires_in_days: null });
  assert.equal(created.body.name, 'Meu agente');
  const list = (await call('GET', '/integrations/mcp')).body;
  const grant = list.find((g) => g.name === 'Meu agente');
  assert.equal(grant.expires_at, null);
  assert.ok(created.body.token.startsWith(grant.token_prefix));
  assert.ok(!JSON.stringify(list).includes(created.body.token));
  await call('PATCH', `/integrations/mcp/${grant.id}`, { name: 'Outro', scopes: ['study:write', 'study:read'] });
  await call('DELETE', `/integrations/mcp/${grant.id}`);
  const revoked = (await call('GET', '/integrations/mcp')).body.find((g) => g.id === grant.id);
  assert.deepEqual([revoked.name, revoked.scopes, revoked.active, revoked.revoked_at !== null], ['Outro', ['study:read', 'study:write'], false, true]);
});

test('a consent decision grants only asked scopes and answers the redirect once', async () => {
  const asked = (await call('GET', '/integrations/mcp/oauth/requests/req-demo')).body;
  assert.equal(asked.redirect_uri, 'http://127.0.0.1:33418/callback');
  const decided = await call('POST', '/integrations/mcp/oauth/requests/req-demo/decision', { approve: true, scopes: ['study:read', 'cards:read'], expires_in_days: 30 });
  const redirect = new URL(decided.body.redirect_url);
  assert.equal(redirect.origin, 'http://127.0.0.1:33418');
  assert.ok(redirect.searchParams.get('code'));
  const grant = (await call('GET', '/integrations/mcp')).body.find((g) => g.name === asked.client_name);
  assert.deepEqual(grant.scopes, ['study:read']);
  assert.equal((await call('GET', '/integrations/mcp/oauth/requests/req-demo')).status, 404);
});

test('a decision is kept as it was sent, scopes it cannot grant included', async () => {
  await call('POST', '/integrations/mcp/oauth/requests/req-demo/decision', { approve: true, scopes: ['study:read', 'notes:read'], expires_in_days: 30 });
  const state = await (await fetch(`${s.base}/__control/state`)).json();
  assert.deepEqual(state.mcp_requests['req-demo'].decision, { approve: true, scopes: ['study:read', 'notes:read'] });
  const grant = (await call('GET', '/integrations/mcp')).body.find((g) => g.name === 'Agente de estudos local');
  assert.deepEqual(grant.scopes, ['study:read']);
});
