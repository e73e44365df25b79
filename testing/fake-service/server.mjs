#!/usr/bin/env node
// Stand-in for the Quillmark service in tests and local runs: node:http, no framework, in-memory
// state seeded from fixtures/*.json. The JSON API lives under /api/v1; tests drive the server
// through /__control (reset, seed, read the requests received, push an event).
//
//   node server.mjs --port 8787 [--host 127.0.0.1] [--demo] [--allow-origin <origin>]...
import http from 'node:http';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseMultipart } from './multipart.mjs';
import { Router } from './router.mjs';
import { OTHER_ACCOUNT, isResponse, issueLogin, readBody } from './helpers.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
export const API_PREFIX = '/api/v1';
const MAX_BODY_BYTES = 64 * 1024 * 1024;

function readFixtures(dir) {
  const state = {};
  let names = [];
  try {
    names = readdirSync(dir).filter((n) => n.endsWith('.json')).sort();
  } catch {
    return state;
  }
  for (const name of names) state[name.slice(0, -5)] = JSON.parse(readFileSync(join(dir, name), 'utf8'));
  return state;
}

// Fixture files name the top-level keys of the state (users.json → state.users). Demo fixtures
// (fixtures/demo/*.json) are merged over them: arrays are concatenated, objects merged.
function loadState({ demo }) {
  const state = readFixtures(join(HERE, 'fixtures'));
  if (demo) {
    for (const [key, value] of Object.entries(readFixtures(join(HERE, 'fixtures', 'demo')))) {
      state[key] = mergeValue(state[key], value);
    }
  }
  state.tokens ??= {};
  return state;
}

function mergeValue(base, extra) {
  if (Array.isArray(base) && Array.isArray(extra)) return [...base, ...extra];
  if (isPlainObject(base) && isPlainObject(extra)) return { ...base, ...extra };
  return extra;
}

function isPlainObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// Origins the page runs under: the host's custom scheme (any non-web scheme on "localhost") and
// loopback http for browser tests and the dev server; more can be given on the command line.
export function isAllowedOrigin(origin, extra = []) {
  if (!origin) return false;
  if (extra.includes(origin)) return true;
  if (/^http:\/\/(127\.0\.0\.1|localhost)(:\d+)?$/.test(origin)) return true;
  const custom = /^([a-z][a-z0-9+.-]*):\/\/localhost$/.exec(origin);
  return Boolean(custom && custom[1] !== 'http' && custom[1] !== 'https');
}

function redactQuery(searchParams) {
  const query = {};
  for (const [key, value] of searchParams) query[key] = key === 'token' ? '<redacted>' : value;
  return query;
}

export async function createFakeService({ demo = false, allowOrigins = [] } = {}) {
  const router = new Router();
  const eventListeners = new Set();
  const app = {
    state: loadState({ demo }),
    demo,
    requests: [],
    // Route modules keep derived state here and rebuild it on reset (app.onReset).
    resetHandlers: new Set(),
    onReset(fn) {
      this.resetHandlers.add(fn);
    },
    // The stream's delivery registers here; POST /__control/event calls every listener.
    onEvent(fn) {
      eventListeners.add(fn);
      return () => eventListeners.delete(fn);
    },
    pushEvent(userId, event) {
      let delivered = 0;
      for (const fn of eventListeners) delivered += Number(fn(userId, event) ?? 0);
      return delivered;
    },
    userFromToken(token) {
      if (!token) return null;
      const userId = this.state.tokens[token];
      return (userId && this.state.users?.find((u) => u.user_id === userId)) ?? null;
    },
    reset({ demo: withDemo = demo } = {}) {
      this.state = loadState({ demo: withDemo });
      this.requests = [];
      for (const fn of this.resetHandlers) fn(this.state);
    },
  };

  const routeDir = join(HERE, 'routes');
  for (const name of readdirSync(routeDir).filter((n) => n.endsWith('.mjs')).sort()) {
    const mod = await import(pathToFileURL(join(routeDir, name)).href);
    const register = mod.default ?? mod.register;
    if (typeof register === 'function') await register(router, app);
  }

  const server = http.createServer((req, res) => {
    handle(req, res).catch((err) => {
      if (!res.headersSent) sendJson(res, 500, { detail: `Erro interno do serviço de teste: ${err?.message ?? err}` });
      else res.end();
    });
  });

  async function handle(req, res) {
    const origin = req.headers.origin;
    if (isAllowedOrigin(origin, allowOrigins)) {
      res.setHeader('Access-Control-Allow-Origin', origin);
      res.setHeader('Vary', 'Origin');
      res.setHeader('Access-Control-Allow-Headers', 'Authorization, Content-Type, Accept');
      res.setHeader('Access-Control-Allow-Methods', 'GET, POST, PUT, PATCH, DELETE, OPTIONS');
      res.setHeader('Access-Control-Expose-Headers', 'Content-Type, Content-Disposition');
      res.setHeader('Access-Control-Max-Age', '600');
    }
    if (req.method === 'OPTIONS') {
      res.writeHead(204);
      res.end();
      return;
    }

    const url = new URL(req.url, 'http://fake.invalid');
    const raw = await readBody(req, MAX_BODY_BYTES);
    const contentType = String(req.headers['content-type'] ?? '');
    const body = decodeBody(raw, contentType);

    if (url.pathname.startsWith('/__control/')) {
      // Control calls come from scripts and curl as well: their body is JSON whatever the type says.
      let controlBody;
      try {
        controlBody = raw.length ? JSON.parse(raw.toString('utf8')) : undefined;
      } catch {
        sendJson(res, 400, { detail: 'Corpo JSON inválido' });
        return;
      }
      handleControl(req.method, url.pathname.slice('/__control/'.length), controlBody, res);
      return;
    }

    const header = String(req.headers.authorization ?? '');
    const bearer = /^Bearer (.+)$/.exec(header)?.[1] ?? null;
    const queryToken = url.searchParams.get('token');
    app.requests.push({
      method: req.method,
      path: url.pathname,
      query: redactQuery(url.searchParams),
      body: describeBody(body),
      content_type: contentType || null,
      bearer: bearer !== null,
      query_token: queryToken !== null && queryToken !== '',
    });

    if (!url.pathname.startsWith(API_PREFIX + '/') && url.pathname !== API_PREFIX) {
      sendJson(res, 404, { detail: 'Not Found' });
      return;
    }
    const path = url.pathname.slice(API_PREFIX.length) || '/';
    const match = router.match(req.method, path);
    if (!match) {
      sendJson(res, router.hasPath(path) ? 405 : 404, { detail: router.hasPath(path) ? 'Method Not Allowed' : 'Not Found' });
      return;
    }
    const { route, params } = match;
    const token = route.options.tokenInQuery ? queryToken : bearer;
    const user = app.userFromToken(token);
    if (!route.options.public && !user) {
      sendJson(res, 401, { detail: 'Not authenticated' });
      return;
    }
    if (route.options.owner && params[route.options.owner] !== user?.user_id) {
      sendJson(res, 403, OTHER_ACCOUNT);
      return;
    }
    const ctx = {
      req,
      res,
      app,
      state: app.state,
      params,
      query: url.searchParams,
      body,
      user,
      token,
      json: (status, value) => sendJson(res, status, value),
    };
    const result = await route.handler(ctx);
    if (res.writableEnded || res.headersSent) return;
    if (result === undefined || result === null) sendJson(res, 204, null);
    else if (isResponse(result)) sendRaw(res, result);
    else sendJson(res, 200, result);
  }

  function handleControl(method, name, body, res) {
    if (method === 'POST' && name === 'reset') {
      app.reset({ demo: body?.demo ?? demo });
      sendJson(res, 200, { ok: true });
    } else if (method === 'POST' && name === 'seed') {
      // Replaces the named top-level keys of the state; `merge: true` merges them instead.
      const { merge = false, ...values } = isPlainObject(body) ? body : {};
      for (const [key, value] of Object.entries(values)) {
        app.state[key] = merge ? mergeValue(app.state[key], value) : value;
      }
      sendJson(res, 200, { ok: true });
    } else if (method === 'GET' && name === 'requests') {
      sendJson(res, 200, app.requests);
    } else if (method === 'DELETE' && name === 'requests') {
      app.requests = [];
      sendJson(res, 200, { ok: true });
    } else if (method === 'GET' && name === 'state') {
      sendJson(res, 200, { ...app.state, tokens: undefined });
    } else if (method === 'POST' && name === 'event') {
      if (!isPlainObject(body) || typeof body.user_id !== 'string' || !isPlainObject(body.event)) {
        sendJson(res, 400, { detail: 'Esperado {user_id, event}' });
        return;
      }
      sendJson(res, 200, { delivered: app.pushEvent(body.user_id, body.event) });
    } else if (method === 'POST' && name === 'token') {
      // Signs a user in without a password, for tests that start signed in.
      const user = app.state.users?.find((u) => u.user_id === body?.user_id || u.email === body?.email);
      if (!user) {
        sendJson(res, 404, { detail: 'Usuário não encontrado' });
        return;
      }
      sendJson(res, 200, issueLogin(app, user));
    } else {
      sendJson(res, 404, { detail: 'Unknown control operation' });
    }
  }

  return {
    app,
    server,
    listen(port = 0, host = '127.0.0.1') {
      return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => resolve(server.address().port));
      });
    },
    close() {
      return new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      });
    },
  };
}

function sendRaw(res, { status, headers, body }) {
  res.writeHead(status, headers);
  res.end(body);
}

function sendJson(res, status, value) {
  if (status === 204) {
    res.writeHead(204);
    res.end();
    return;
  }
  const text = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

function decodeBody(raw, contentType) {
  if (raw.length === 0) return undefined;
  if (contentType.startsWith('multipart/form-data')) return parseMultipart(raw, contentType);
  if (contentType.includes('json') || contentType === '') {
    try {
      return JSON.parse(raw.toString('utf8'));
    } catch {
      return { __unparsed: raw.toString('utf8').slice(0, 2000) };
    }
  }
  return { __bytes: raw.length, __content_type: contentType };
}

// What the request log keeps of a body: JSON as it came but for a password, multipart as its
// fields (file contents reduced to name, type and size). Passwords and cookies are never kept.
function describeBody(body) {
  if (body && body.__multipart) {
    return {
      multipart: Object.fromEntries(
        Object.entries(body.fields).map(([k, v]) => [k, v.filename === undefined ? v.value : { filename: v.filename, type: v.type, size: v.data.length }]),
      ),
    };
  }
  if (isPlainObject(body)) {
    const kept = { ...body };
    for (const secret of ['password', 'cookie']) if (typeof kept[secret] === 'string') kept[secret] = '<redacted>';
    return kept;
  }
  return body ?? null;
}

function parseArgs(argv) {
  const opts = { port: 8787, host: '127.0.0.1', demo: false, allowOrigins: [] };
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    if (arg === '--port') opts.port = Number(argv[++i]);
    else if (arg === '--host') opts.host = argv[++i];
    else if (arg === '--demo') opts.demo = true;
    else if (arg === '--allow-origin') opts.allowOrigins.push(argv[++i]);
    else throw new Error(`unknown argument: ${arg}`);
  }
  return opts;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const opts = parseArgs(process.argv.slice(2));
  const service = await createFakeService(opts);
  const port = await service.listen(opts.port, opts.host);
  process.stdout.write(`fake service listening on http://${opts.host}:${port}${API_PREFIX}${opts.demo ? ' (demo data)' : ''}\n`);
  const stop = () => service.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}
