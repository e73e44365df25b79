// The staff side over real HTTP: run with `node --test testing/fake-service/tests/`.
import { beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';

const s = serviceForTests({ email: 'staff@quillmark.app' });
let demo;

beforeEach(async () => {
  const login = await (await fetch(`${s.base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'demo@quillmark.app' }) })).json();
  demo = { Authorization: `Bearer ${login.token}` };
});

const call = (method, path, body, headers) => s.api(`/admin/${path}`, { method, body, headers });
const json = async (method, path, body) => (await call(method, path, body)).json();

async function settleJob(id) {
  for (let read = 0; read < 10; read += 1) {
    const job = await s.json(`/teaching/jobs/${id}`);
    if (job.status !== 'QUEUED' && job.status !== 'RUNNING') return job;
  }
  throw new Error('the job never ended');
}

test('every staff route answers 403 without its capability', async () => {
  for (const path of ['customers', 'customers/u-demo', 'traces', 'traces/tr-0001', 'audit', 'configs', 'models']) {
    assert.equal((await call('GET', path, undefined, demo)).status, 403, path);
  }
  assert.equal((await call('PATCH', 'customers/u-demo/status', { reason: 'teste', status: 'suspended' }, demo)).status, 403);
});

test('customers page by offset and limit, and search by name or e-mail without accents', async () => {
  const first = await json('GET', 'customers?q=&offset=0&limit=30');
  assert.equal(first.total, 65);
  assert.equal(first.results.length, 30);
  const third = await json('GET', 'customers?q=&offset=60&limit=30');
  assert.equal(third.results.length, 5);
  const found = await json('GET', `customers?q=${encodeURIComponent('joao')}&offset=0&limit=30`);
  assert.ok(found.total > 0 && found.results.every((c) => /jo[aã]o/i.test(`${c.name} ${c.email}`)));
});

test('suspending, then deleting with the e-mail, ends the account through a job, audited', async () => {
  const suspended = await call('PATCH', 'customers/u-cli-001/status', { reason: 'Uso indevido', status: 'suspended' });
  assert.equal(suspended.status, 200);
  assert.equal((await json('GET', 'customers/u-cli-001')).user.status, 'suspended');
  assert.equal((await call('PATCH', 'customers/u-cli-001/status', { reason: 'ab', status: 'active' })).status, 422);

  const detail = await json('GET', 'customers/u-cli-001');
  assert.equal((await call('POST', 'customers/u-cli-001/delete', { reason: 'Pedido do cliente', confirmation_email: 'outro@x.test' })).status, 422);
  const job = await json('POST', 'customers/u-cli-001/delete', { reason: 'Pedido do cliente', confirmation_email: ` ${detail.user.email.toUpperCase()} ` });
  assert.equal(job.kind, 'ACCOUNT_DELETE');
  assert.equal(job.status, 'QUEUED');
  assert.equal((await settleJob(job.id)).status, 'READY');
  assert.equal((await call('GET', 'customers/u-cli-001')).status, 404);
  assert.equal((await json('GET', 'customers?q=&offset=0&limit=30')).total, 64);

  const audit = await json('GET', 'audit?offset=0&limit=30');
  assert.deepEqual(audit.results.slice(0, 2).map((e) => [e.action, e.subject_id, e.actor_id]), [
    ['Remoção de conta solicitada', 'u-cli-001', 'u-staff'],
    ['Conta suspensa', 'u-cli-001', 'u-staff'],
  ]);
});

test('one removal fails with its message and leaves the account suspended', async () => {
  const { user } = await json('GET', 'customers/u-cli-017');
  const job = await json('POST', 'customers/u-cli-017/delete', { reason: 'Pedido do cliente', confirmation_email: user.email });
  const ended = await settleJob(job.id);
  assert.equal(ended.status, 'ERROR');
  assert.match(ended.error.message, /continua suspensa/);
  const after = await json('GET', 'customers/u-cli-017');
  assert.equal(after.user.status, 'suspended');
  assert.equal(after.operations[0].kind, 'ACCOUNT_DELETE');
});

test('the archive is a ZIP, and revoking sessions ends the customer\'s tokens', async () => {
  const archive = await call('POST', 'customers/u-cli-002/archive', { reason: 'Portabilidade' });
  assert.equal(archive.headers.get('content-type'), 'application/zip');
  const bytes = Buffer.from(await archive.arrayBuffer());
  assert.equal(bytes.readUInt32LE(0), 0x04034b50);
  assert.ok(bytes.includes(Buffer.from('conta.json')));

  assert.equal((await fetch(`${s.base}/api/v1/board`, { headers: demo })).status, 200);
  assert.deepEqual(await json('POST', 'customers/u-demo/revoke-sessions', { reason: 'Acesso desconhecido' }), { revoked: 1 });
  assert.equal((await fetch(`${s.base}/api/v1/board`, { headers: demo })).status, 401);
});

test('traces filter by period, stage and user; contents come only when asked, audited', async () => {
  const week = await json('GET', 'traces?page=1&days=7');
  const quarter = await json('GET', 'traces?page=1&days=90');
  assert.ok(week.results.length > 0 && week.results.length < quarter.results.length);
  assert.equal(quarter.results.length, 20);
  assert.ok(quarter.results.some((r) => r.totalCost === null));
  const speech = await json('GET', 'traces?page=1&days=90&name=speech');
  assert.ok(speech.results.length > 0 && speech.results.every((r) => r.name === 'speech'));

  const plain = await json('GET', 'traces/tr-0001?content=false');
  assert.ok(plain.steps.every((s) => !('input' in s)));
  assert.ok(plain.steps.some((s) => !('endTime' in s)));
  const withContent = await json('GET', 'traces/tr-0001?content=true');
  assert.deepEqual(Object.keys(withContent.steps[0].input), ['pergunta', 'trilha', 'nivel']);
  assert.equal((await json('GET', 'audit?offset=0&limit=1')).results[0].action, 'Conteúdo de trace visualizado');
  const failed = await json('GET', 'traces/tr-0004?content=false');
  assert.ok(failed.steps.some((s) => s.level === 'ERROR'));
});

test('a draft is tested and published; an unknown model fails its test; one activation stays pending', async () => {
  const { results } = await json('GET', 'configs');
  assert.deepEqual(results.filter((c) => c.editable === false).map((c) => c.name), ['safety-guard']);
  assert.equal((await call('POST', 'configs/safety-guard/versions', { model: 'x', instructions: '', reason: 'Teste' })).status, 409);

  const { version } = await json('POST', 'configs/study-router/versions', { model: 'gpt-4.1', instructions: 'Seja breve.', reason: 'Ajuste' });
  assert.equal(version, 3);
  assert.equal((await call('POST', 'configs/study-router/activate', { version, reason: 'Publicar' })).status, 409);
  const job = await json('POST', `configs/study-router/versions/${version}/evaluate`, {});
  assert.equal(job.kind, 'CONFIG_EVAL');
  assert.equal((await settleJob(job.id)).status, 'READY');
  assert.deepEqual(await json('POST', 'configs/study-router/activate', { version, reason: 'Publicar' }), { version: 3, registry_state: 'synced' });
  assert.equal((await json('GET', 'configs')).results.find((c) => c.name === 'study-router').version, 3);

  const bad = await json('POST', 'configs/study-generator/versions', { model: 'modelo-inexistente', instructions: '', reason: 'Teste' });
  const badJob = await json('POST', `configs/study-generator/versions/${bad.version}/evaluate`, {});
  assert.equal((await settleJob(badJob.id)).status, 'ERROR');

  assert.equal((await json('POST', 'configs/study-deep/activate', { version: 1, reason: 'Reverter' })).registry_state, 'pending');
});
