// The stand-in service for the study components' tests: its own Node process on a free port with
// the demo data, the page's `fetch` to the service address sent to it, and the test signed in as
// the demo account with a real token. (A process of its own, because the components' test
// environment would transform the stand-in's modules as page code.)
import { spawn, type ChildProcess } from 'node:child_process';
import { resolve } from 'node:path';
import { API_BASE } from '../core/config';
import { signInAs } from './fakeSession';

export interface StudyService {
  base: string;
  /** Replaces top-level keys of the service's state, as POST /__control/seed does. */
  seed(values: Record<string, unknown>): Promise<void>;
  /** The API requests received so far, as "METHOD /path". */
  requests(): Promise<string[]>;
  close(): Promise<void>;
}

const SERVER = resolve(__dirname, '../../../testing/fake-service/server.mjs');
const LISTENING = /listening on (http:\/\/[\d.]+:\d+)/;

function listen(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let output = '';
    child.stdout!.on('data', (chunk: Buffer) => {
      output += chunk.toString();
      const match = LISTENING.exec(output);
      if (match) resolve(match[1]);
    });
    child.stderr!.on('data', (chunk: Buffer) => (output += chunk.toString()));
    child.once('exit', (code) => reject(new Error(`the stand-in service ended (${code}):\n${output}`)));
  });
}

export async function startStudyService(): Promise<StudyService> {
  const child = spawn(process.execPath, [SERVER, '--port', '0', '--demo'], { stdio: ['ignore', 'pipe', 'pipe'] });
  const base = await listen(child);
  const realFetch = globalThis.fetch;
  const control = (method: string, name: string, body?: unknown) =>
    realFetch(`${base}/__control/${name}`, { method, body: body === undefined ? undefined : JSON.stringify(body) });
  const login = (await (await control('POST', 'token', { email: 'demo@quillmark.app' })).json()) as { token: string; user_id: string };
  await signInAs(login.user_id, login.token);
  const origin = new URL(API_BASE).origin;
  vi.stubGlobal('fetch', (input: string | URL | Request, init?: RequestInit) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    return realFetch(url.startsWith(origin) ? base + url.slice(origin.length) : url, init);
  });
  return {
    base,
    async seed(values) {
      await control('POST', 'seed', values);
    },
    async requests() {
      const logged = (await (await control('GET', 'requests')).json()) as Array<{ method: string; path: string }>;
      return logged.map((r) => `${r.method} ${r.path.replace(/^\/api\/v1/, '')}`);
    },
    async close() {
      vi.unstubAllGlobals();
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await ended;
    },
  };
}
