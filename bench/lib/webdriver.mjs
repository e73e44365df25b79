// The few W3C WebDriver calls the benchmarks make, over WebKitWebDriver's HTTP port.
import net from 'node:net';
import { Program, sleep } from './processes.mjs';

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export class Driver {
  /** Starts WebKitWebDriver; the program it starts inherits `env` and writes to its output. */
  static async start(binary, env) {
    const port = await freePort();
    const driver = new Driver(new Program(binary, [`--port=${port}`], env), `http://127.0.0.1:${port}`);
    for (let i = 0; i < 100; i += 1) {
      try {
        if ((await fetch(`${driver.base}/status`)).ok) return driver;
      } catch {
        // not listening yet
      }
      await sleep(100);
    }
    await driver.program.stop();
    throw new Error(`WebKitWebDriver did not answer\n${driver.program.stderr}`);
  }

  constructor(program, base) {
    this.program = program;
    this.base = base;
    this.session = null;
  }

  async call(method, path, body) {
    const res = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await res.json().catch(() => ({}));
    if (!res.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value?.message ?? res.status}`);
    return answer.value;
  }

  /** Starts the program in automation mode and opens a session on it. */
  async open(executable, args) {
    const value = await this.call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: executable, args } } },
    });
    this.session = value.sessionId;
    await this.call('POST', `/session/${this.session}/timeouts`, { script: 300_000 });
  }

  execute(script, args = []) {
    return this.call('POST', `/session/${this.session}/execute/sync`, { script, args });
  }

  executeAsync(script, args = []) {
    return this.call('POST', `/session/${this.session}/execute/async`, { script, args });
  }

  async find(using, value) {
    const found = await this.call('POST', `/session/${this.session}/element`, { using, value });
    return Object.values(found)[0];
  }

  async type(using, value, text) {
    const id = await this.find(using, value);
    await this.call('POST', `/session/${this.session}/element/${id}/value`, { text });
  }

  async click(using, value) {
    const id = await this.find(using, value);
    await this.call('POST', `/session/${this.session}/element/${id}/click`, {});
  }

  async waitFor(what, script, timeoutMs = 20_000) {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
      if (await this.execute(script).catch(() => false)) return;
      await sleep(100);
    }
    throw new Error(`timed out waiting for ${what}`);
  }

  async close() {
    if (this.session) await this.call('DELETE', `/session/${this.session}`).catch(() => undefined);
    this.session = null;
    await this.program.stop();
  }
}
