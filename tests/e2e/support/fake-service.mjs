// Starts the stand-in service as its own process on the loopback port the program was built
// against, and offers its control API: reset, seed, the requests it received, stream events.
import { spawn } from 'node:child_process';
import net from 'node:net';
import { fileURLToPath } from 'node:url';

const SERVER = fileURLToPath(new URL('../../../testing/fake-service/server.mjs', import.meta.url));

// The page and the host were built with QUILLMARK_API_BASE; the service must answer there.
export const SERVICE_BASE = new URL(process.env.QUILLMARK_API_BASE ?? 'http://127.0.0.1:8787').origin;

function portInUse(host, port) {
  return new Promise((resolve) => {
    const socket = net.connect({ host, port });
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function startFakeService({ demo = false } = {}) {
  const url = new URL(SERVICE_BASE);
  if (url.protocol !== 'http:' || !['127.0.0.1', 'localhost'].includes(url.hostname)) {
    throw new Error(`The build's service address ${SERVICE_BASE} is not a loopback http address; build with QUILLMARK_API_BASE=http://127.0.0.1:8787`);
  }
  const port = Number(url.port || 80);
  if (await portInUse(url.hostname, port)) {
    throw new Error(`Port ${port} is busy: the fake service must answer at ${SERVICE_BASE}, where the program under test was built to look. Stop whatever listens there (a "make run"?) and run again.`);
  }
  const args = [SERVER, '--port', String(port), '--host', url.hostname];
  if (demo) args.push('--demo');
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  const service = new FakeService(child);
  for (let i = 0; i < 100; i += 1) {
    if (child.exitCode !== null) throw new Error(`The fake service ended at start:\n${output}`);
    try {
      const res = await fetch(`${SERVICE_BASE}/api/v1/auth/config`);
      if (res.ok) return service;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  child.kill();
  throw new Error(`The fake service did not answer at ${SERVICE_BASE}:\n${output}`);
}

export class FakeService {
  constructor(child) {
    this.child = child;
    this.base = SERVICE_BASE;
  }

  async control(method, name, body) {
    const res = await fetch(`${SERVICE_BASE}/__control/${name}`, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    if (!res.ok) throw new Error(`control ${name}: HTTP ${res.status} ${text}`);
    return text ? JSON.parse(text) : null;
  }

  /** Back to the fixtures, request log cleared, open streams ended. */
  reset({ demo } = {}) {
    return this.control('POST', 'reset', demo === undefined ? {} : { demo });
  }

  seed(values) {
    return this.control('POST', 'seed', values);
  }

  /** Requests received (method, path, query, body, bearer…), oldest first; tokens never kept. */
  async requests() {
    const answer = await this.control('GET', 'requests');
    return Array.isArray(answer) ? answer : answer?.requests ?? [];
  }

  /** A LoginResponse for a seeded user, without the password form. */
  token(who) {
    return this.control('POST', 'token', who.includes?.('@') ? { email: who } : { user_id: who });
  }

  /** Pushes a stream event; answers how many open streams received it. */
  async pushEvent(userId, event) {
    const answer = await this.control('POST', 'event', { user_id: userId, event });
    return Number(answer?.delivered ?? 0);
  }

  async stop() {
    if (this.child.exitCode !== null) return;
    const ended = new Promise((r) => this.child.once('exit', r));
    this.child.kill('SIGTERM');
    await ended;
  }
}

export const DEMO_USER = Object.freeze({
  user_id: 'u-demo',
  email: 'demo@quillmark.app',
  password: 'quillmark-demo',
  name: 'Demo Quillmark',
});

/** Polls `probe` until it answers something truthy; fails with `what` after `timeoutMs`. */
export async function waitFor(what, probe, { timeoutMs = 15_000, intervalMs = 100 } = {}) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > end) throw new Error(`Timed out waiting for ${what}${last ? `: ${last.message ?? last}` : ''}`);
    await sleep(intervalMs);
  }
}
