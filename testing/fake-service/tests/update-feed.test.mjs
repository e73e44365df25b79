// The update feed's stand-in over real HTTPS, with a certificate made here by openssl:
// run with `node --test testing/fake-service/tests/`.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import https from 'node:https';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createUpdateFeed, FEED_PATH, PLATFORM_KEY } from '../update-feed.mjs';

let dir;
let cert;
let feed;
let base;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'update-feed-test-'));
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-days', '1',
    '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
    '-keyout', join(dir, 'key.pem'), '-out', join(dir, 'cert.pem')], { stdio: 'ignore' });
  cert = readFileSync(join(dir, 'cert.pem'));
  feed = createUpdateFeed({ cert, key: readFileSync(join(dir, 'key.pem')) });
  base = `https://127.0.0.1:${await feed.listen(0)}`;
});

after(async () => {
  await feed.close();
  rmSync(dir, { recursive: true, force: true });
});

beforeEach(() => {
  feed.withdraw();
  feed.requests = [];
});

// A request on a connection of its own that trusts only the certificate made above.
function get(path, { method = 'GET', body, trusted = true } = {}) {
  return new Promise((resolve, reject) => {
    const req = https.request(`${base}${path}`, { method, agent: false, ...(trusted ? { ca: cert } : {}) }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

test('with nothing offered the feed answers 204', async () => {
  const answer = await get(FEED_PATH);
  assert.equal(answer.status, 204);
  assert.equal(answer.body.length, 0);
  assert.deepEqual(feed.requests, [{ method: 'GET', path: FEED_PATH }]);
});

test('an offered release is the record the updater reads, and its package the exact bytes given', async () => {
  const pkg = Buffer.from([0, 1, 2, 255, 10]);
  feed.offer({ version: '1.0.12', package: pkg, signature: 'c2lnbmF0dXJl', notes: 'Correções', pub_date: '2026-12-01T10:00:00Z', name: 'setup' });
  const answer = await get(FEED_PATH);
  assert.equal(answer.status, 200);
  assert.equal(answer.type, 'application/json');
  const record = JSON.parse(answer.body);
  assert.deepEqual(record, {
    version: '1.0.12',
    notes: 'Correções',
    pub_date: '2026-12-01T10:00:00Z',
    platforms: { [PLATFORM_KEY]: { url: `${base}/downloads/setup`, signature: 'c2lnbmF0dXJl' } },
  });
  const download = await get(new URL(record.platforms[PLATFORM_KEY].url).pathname);
  assert.equal(download.status, 200);
  assert.deepEqual(download.body, pkg);
  assert.equal((await get('/downloads/other')).status, 404);
});

test('the control call offers a release from Base64 and withdraws it with an empty body', async () => {
  const offered = await get('/__control/release', { method: 'POST', body: JSON.stringify({ version: '1.0.12', package_base64: Buffer.from('#!/bin/sh\n').toString('base64'), signature: 'c2ln' }) });
  assert.equal(offered.status, 200);
  const { url } = JSON.parse(offered.body).offered.platforms[PLATFORM_KEY];
  assert.equal((await get(new URL(url).pathname)).body.toString(), '#!/bin/sh\n');
  await get('/__control/release', { method: 'POST', body: '{}' });
  assert.equal((await get(FEED_PATH)).status, 204);
  // The control calls are not part of the log the program's requests are read from.
  assert.deepEqual(feed.requests.map((r) => r.path), ['/downloads/quillmark-1.0.12-installer', FEED_PATH]);
});

test('a client that does not trust the certificate gets no answer', async () => {
  await assert.rejects(get(FEED_PATH, { trusted: false }), /self[- ]signed|unable to verify|certificate/i);
  assert.deepEqual(feed.requests, []);
});
