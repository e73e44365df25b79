// The fake service's event stream, over real HTTP: run with `node --test testing/fake-service/tests/`.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';

let service;
let base;

before(async () => {
  service = await createFakeService();
  const port = await service.listen(0);
  base = `http://127.0.0.1:${port}`;
});

after(async () => {
  await service.close();
});

const ANA = { user_id: 'u-ana', email: 'ana@example.com', name: 'Ana' };
const BRUNO = { user_id: 'u-bruno', email: 'bruno@example.com', name: 'Bruno' };

beforeEach(async () => {
  await control('POST', 'reset', {});
  await control('POST', 'seed', { users: [ANA, BRUNO], merge: false });
});

async function control(method, name, body) {
  const res = await fetch(`${base}/__control/${name}`, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  assert.equal(res.status, 200, `control ${name} answered ${res.status}`);
  return res.json();
}

async function tokenFor(user) {
  return (await control('POST', 'token', { user_id: user.user_id })).token;
}

// Reads server-sent events as {event, data, comments} records, the way a browser splits them.
function openStream(token) {
  const abort = new AbortController();
  const queue = [];
  const waiters = [];
  let buffer = '';
  let ended = false;
  const ready = fetch(`${base}/api/v1/events/stream?token=${encodeURIComponent(token)}`, {
    signal: abort.signal,
  }).then(async (res) => {
    (async () => {
      const decoder = new TextDecoder();
      try {
        for await (const chunk of res.body) {
          buffer += decoder.decode(chunk, { stream: true });
          let cut;
          while ((cut = buffer.indexOf('\n\n')) !== -1) {
            const block = buffer.slice(0, cut);
            buffer = buffer.slice(cut + 2);
            const record = { event: 'message', data: [], comments: [] };
            for (const line of block.split('\n')) {
              if (line.startsWith(':')) record.comments.push(line.slice(1).trim());
              else if (line.startsWith('event:')) record.event = line.slice(6).trim();
              else if (line.startsWith('data:')) record.data.push(line.slice(5).replace(/^ /, ''));
            }
            queue.push({ ...record, data: record.data.join('\n') });
            waiters.shift()?.();
          }
        }
      } catch {
        // aborted by the test
      }
      ended = true;
      while (waiters.length) waiters.shift()();
    })();
    return res;
  });
  return {
    ready,
    async next() {
      while (queue.length === 0) {
        if (ended) return null;
        await new Promise((resolve) => waiters.push(resolve));
      }
      return queue.shift();
    },
    close: () => abort.abort(),
  };
}

test('a signed-in stream opens live and receives the events pushed to its user', async () => {
  const stream = openStream(await tokenFor(ANA));
  const res = await stream.ready;
  assert.equal(res.status, 200);
  assert.match(res.headers.get('content-type'), /^text\/event-stream/);

  const first = await stream.next();
  assert.equal(first.event, 'stream-status');
  assert.deepEqual(JSON.parse(first.data), { state: 'live' });

  const pushed = await control('POST', 'event', {
    user_id: ANA.user_id,
    event: { event_type: 'CARD', event: 'COMPLETED', metadata: { card_id: 'c1' } },
  });
  assert.equal(pushed.delivered, 1);

  const message = await stream.next();
  assert.equal(message.event, 'message');
  const event = JSON.parse(message.data);
  assert.equal(event.event_type, 'CARD');
  assert.equal(event.event, 'COMPLETED');
  assert.deepEqual(event.metadata, { card_id: 'c1' });
  assert.equal(typeof event.id, 'string');
  assert.ok(!Number.isNaN(Date.parse(event.created_at)));
  stream.close();
});

test('an event reaches only the streams of the user it was pushed to', async () => {
  const ana = openStream(await tokenFor(ANA));
  const bruno = openStream(await tokenFor(BRUNO));
  await ana.next();
  await bruno.next();

  const pushed = await control('POST', 'event', { user_id: BRUNO.user_id, event: { event_type: 'QUEST', event: 'CREATED' } });
  assert.equal(pushed.delivered, 1);
  assert.equal(JSON.parse((await bruno.next()).data).event_type, 'QUEST');

  await control('POST', 'event', { user_id: ANA.user_id, event: { event_type: 'EXP', event: 'GAINED' } });
  assert.equal(JSON.parse((await ana.next()).data).event_type, 'EXP', 'ana saw nothing of bruno’s event');
  ana.close();
  bruno.close();
});

test('a closed stream no longer counts as a listener', async () => {
  const stream = openStream(await tokenFor(ANA));
  await stream.next();
  assert.equal(service.app.streams.count(ANA.user_id), 1);
  stream.close();
  for (let i = 0; i < 50 && service.app.streams.count(ANA.user_id) > 0; i += 1) {
    await new Promise((resolve) => setImmediate(resolve));
  }
  assert.equal(service.app.streams.count(ANA.user_id), 0);
  const pushed = await control('POST', 'event', { user_id: ANA.user_id, event: { event_type: 'CARD', event: 'MOVED' } });
  assert.equal(pushed.delivered, 0);
});

test('an unknown or missing token is told "auth-expired" and the stream ends', async (t) => {
  for (const token of ['not-a-token', '']) {
    await t.test(JSON.stringify(token), async () => {
      const stream = openStream(token);
      assert.equal((await stream.ready).status, 200);
      const first = await stream.next();
      assert.equal(first.event, 'auth-expired');
      assert.equal(await stream.next(), null);
    });
  }
});

test('a reset ends open streams with "auth-expired", since their tokens are gone', async () => {
  const stream = openStream(await tokenFor(ANA));
  await stream.next();
  await control('POST', 'reset', {});
  assert.equal((await stream.next()).event, 'auth-expired');
  assert.equal(await stream.next(), null);
});

test('the token never lands in the request log', async () => {
  const token = await tokenFor(ANA);
  const stream = openStream(token);
  await stream.next();
  const log = await (await fetch(`${base}/__control/requests`)).json();
  assert.ok(log.some((r) => r.path === '/api/v1/events/stream' && r.query_token));
  assert.ok(!JSON.stringify(log).includes(token));
  stream.close();
});

test('the heartbeat repeats "stream-status" live while nothing else happens', async () => {
  service.app.streams.heartbeatMs = 20;
  try {
    const stream = openStream(await tokenFor(ANA));
    await stream.next();
    const beat = await stream.next();
    assert.equal(beat.event, 'stream-status');
    assert.deepEqual(JSON.parse(beat.data), { state: 'live' });
    assert.deepEqual(beat.comments, ['heartbeat']);
    stream.close();
  } finally {
    service.app.streams.heartbeatMs = 15_000;
  }
});

test('in-process tests can send named events and end every stream as a restart would', async () => {
  const stream = openStream(await tokenFor(ANA));
  await stream.next();
  assert.equal(service.app.streams.named(ANA.user_id, 'stream-status', { state: 'degraded' }), 1);
  const status = await stream.next();
  assert.equal(status.event, 'stream-status');
  assert.deepEqual(JSON.parse(status.data), { state: 'degraded' });
  service.app.streams.closeAll();
  assert.equal(await stream.next(), null);
  assert.equal(service.app.streams.count(), 0);
});
