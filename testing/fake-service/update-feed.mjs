#!/usr/bin/env node
// Stand-in for the service's update feed: the self-updater only talks to verified HTTPS, so this is
// a node:https server of its own beside the plain-HTTP fake service, with a certificate the caller
// made (the program under test is built to trust its authority).
//
//   node update-feed.mjs --port 8788 --cert feed.pem --key feed.key [--host 127.0.0.1]
//                        [--offer VERSION PACKAGE SIGNATURE_FILE]
//
// GET /api/desktop-updates      the offered release {version, notes, pub_date, platforms:
//                               {"linux-x86_64": {url, signature}}}, or 204 when none is offered
// GET /downloads/<name>         the offered package, exactly the bytes it was given
// POST /__control/release       {version, package_base64, signature, notes?, pub_date?, name?}
//                               offers that release; {} withdraws it
// GET /__control/requests       requests received: method, path
// DELETE /__control/requests    clears that log
//
// The signature is the feed's form: the Base64 text of the whole .minisig file. The package and the
// signature are served as given, so a test offers a tampered package or a signature of another
// version the same way it offers a good one.
import https from 'node:https';
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readBody } from './helpers.mjs';

export const FEED_PATH = '/api/desktop-updates';
export const PLATFORM_KEY = 'linux-x86_64';
const MAX_CONTROL_BYTES = 16 * 1024 * 1024;

function sendJson(res, status, value) {
  const body = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

/**
 * The feed, not yet listening. `offer(release)` / `withdraw()` choose what it answers;
 * `requests` is the log of what it received.
 */
export function createUpdateFeed({ cert, key }) {
  let release = null; // {version, notes, pub_date, name, package: Buffer, signature}
  let held = null; // while set, package downloads wait for it: a slow download on demand
  const feed = {
    requests: [],

    /** Package downloads wait from now until `releaseDownloads()`. */
    holdDownloads() {
      if (held) return;
      let open;
      held = new Promise((resolve) => (open = resolve));
      held.open = open;
    },

    releaseDownloads() {
      held?.open();
      held = null;
    },
    port: null,
    host: '127.0.0.1',

    offer({ version, package: pkg, signature, notes = `Quillmark ${version}`, pub_date = new Date().toISOString(), name }) {
      if (typeof version !== 'string' || !Buffer.isBuffer(pkg) || typeof signature !== 'string') {
        throw new Error('a release needs version (text), package (bytes) and signature (text)');
      }
      release = { version, notes, pub_date, name: name ?? `quillmark-${version}-installer`, package: pkg, signature };
    },

    withdraw() {
      release = null;
    },

    /** The record the feed answers now, or null (204). */
    record() {
      if (!release) return null;
      const url = `https://${feed.host}:${feed.port}/downloads/${encodeURIComponent(release.name)}`;
      return {
        version: release.version,
        notes: release.notes,
        pub_date: release.pub_date,
        platforms: { [PLATFORM_KEY]: { url, signature: release.signature } },
      };
    },

    async handle(req, res) {
      const url = new URL(req.url, 'https://feed.invalid');
      if (url.pathname.startsWith('/__control/')) return feed.control(req, res, url.pathname.slice('/__control/'.length));
      feed.requests.push({ method: req.method, path: url.pathname });
      if (req.method !== 'GET') return sendJson(res, 405, { detail: 'Method not allowed' });
      if (url.pathname === FEED_PATH) {
        const record = feed.record();
        if (!record) {
          res.writeHead(204);
          return res.end();
        }
        return sendJson(res, 200, record);
      }
      if (release && url.pathname === `/downloads/${encodeURIComponent(release.name)}`) {
        if (held) await held;
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': release.package.length });
        return res.end(release.package);
      }
      return sendJson(res, 404, { detail: 'Not found' });
    },

    async control(req, res, name) {
      if (name === 'release' && req.method === 'POST') {
        const body = JSON.parse((await readBody(req, MAX_CONTROL_BYTES)).toString('utf8') || '{}');
        if (body.version === undefined) {
          feed.withdraw();
          return sendJson(res, 200, { offered: null });
        }
        feed.offer({ ...body, package: Buffer.from(String(body.package_base64 ?? ''), 'base64') });
        return sendJson(res, 200, { offered: feed.record() });
      }
      if (name === 'requests' && req.method === 'GET') return sendJson(res, 200, feed.requests);
      if (name === 'requests' && req.method === 'DELETE') {
        feed.requests = [];
        return sendJson(res, 200, {});
      }
      return sendJson(res, 404, { detail: 'Unknown control call' });
    },

    listen(port, host = '127.0.0.1') {
      feed.host = host;
      feed.server = https.createServer({ cert, key }, (req, res) => {
        feed.handle(req, res).catch((error) => {
          if (!res.headersSent) sendJson(res, 500, { detail: String(error?.message ?? error) });
          else res.end();
        });
      });
      return new Promise((resolve, reject) => {
        feed.server.once('error', reject);
        feed.server.listen(port, host, () => {
          feed.port = feed.server.address().port;
          resolve(feed.port);
        });
      });
    },

    close() {
      feed.releaseDownloads();
      if (!feed.server) return Promise.resolve();
      feed.server.closeAllConnections?.();
      return new Promise((resolve) => feed.server.close(() => resolve()));
    },
  };
  return feed;
}

function parseArgs(argv) {
  const options = { port: 8788, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    if (arg === '--port') options.port = Number(argv[++i]);
    else if (arg === '--host') options.host = argv[++i];
    else if (arg === '--cert') options.cert = argv[++i];
    else if (arg === '--key') options.key = argv[++i];
    else if (arg === '--offer') options.offer = { version: argv[++i], package: argv[++i], signature: argv[++i] };
    else throw new Error(`unknown option ${arg}`);
  }
  if (!options.cert || !options.key) throw new Error('--cert and --key are required');
  return options;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const options = parseArgs(process.argv.slice(2));
  const feed = createUpdateFeed({ cert: readFileSync(options.cert), key: readFileSync(options.key) });
  if (options.offer) {
    feed.offer({
      version: options.offer.version,
      package: readFileSync(options.offer.package),
      signature: readFileSync(options.offer.signature).toString('base64'),
      name: basename(options.offer.package),
    });
  }
  const port = await feed.listen(options.port, options.host);
  console.log(`update feed on https://${options.host}:${port}${FEED_PATH}`);
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => feed.close().then(() => process.exit(0)));
}
