// The native tier's set-up: the real executable, started by WebKitWebDriver in WebKit's automation
// mode (--automation), on the tier's X display, in a private desktop (D-Bus session bus,
// gnome-keyring, notification listener, system-browser stand-in), against the fake service.
// `scenario` runs one independent story with a fresh desktop and the service reset, and saves
// screenshots, console and logs when it fails.
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { resolve, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after, test } from 'node:test';
import { startFakeService, DEMO_USER, waitFor } from '../support/fake-service.mjs';
import { evidenceDir, writeEvidence } from '../support/evidence.mjs';
import { Desktop, freePort } from './desktop.mjs';
import { byLabel, byRole } from './roles.mjs';

const require = createRequire(new URL('../../../web/package.json', import.meta.url));
const { WebDriver, Capabilities, By, until } = require('selenium-webdriver');
const http = require('selenium-webdriver/http');

export { DEMO_USER, waitFor, By, until };

const REPO = fileURLToPath(new URL('../../../', import.meta.url));
const BUILD_DIR = resolve(REPO, process.env.QUILLMARK_BUILD_DIR ?? 'build');
export const EXECUTABLE = process.env.QUILLMARK_EXECUTABLE ?? join(BUILD_DIR, 'quillmark');
const DRIVER = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
export const WAIT_MS = 20_000;

/** The product version: one home, web/package.json. */
export const VERSION = JSON.parse(readFileSync(join(REPO, 'web/package.json'), 'utf8')).version;

const env = {};

before(async () => {
  if (!existsSync(EXECUTABLE)) throw new Error(`No executable at ${EXECUTABLE}: run 'make build' first`);
  env.service = await startFakeService();
});

after(async () => {
  await env.service?.stop();
});

// A driver call that does not answer must not hold the tier up.
function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
    }),
  ]).finally(() => clearTimeout(timer));
}


// Sent by the test into a window's page: the same request event the page's shell module sends, and
// the relay's reply. Resolves with {ok, value} or {ok: false, error}.
const INVOKE_SCRIPT = `
  const [cmd, args, done] = arguments;
  const id = 'e2e-' + Math.random().toString(36).slice(2);
  const timer = setTimeout(() => { window.removeEventListener('quillmark:reply', onReply); done({ ok: false, error: 'no reply from the relay' }); }, 10000);
  function onReply(event) {
    let reply;
    try { reply = JSON.parse(event.detail); } catch { return; }
    if (reply.id !== id) return;
    clearTimeout(timer);
    window.removeEventListener('quillmark:reply', onReply);
    done(reply);
  }
  window.addEventListener('quillmark:reply', onReply);
  window.dispatchEvent(new CustomEvent('quillmark:invoke', { detail: JSON.stringify({ id, cmd, args }) }));
`;

/** One run of the program, driven through one WebDriver session. */
class RunningApp {
  constructor(driver) {
    this.driver = driver;
    this.closed = false;
  }

  /** Window handles by the window's label ("main", "focus"), as the page knows it. */
  async windows() {
    const current = await this.driver.getWindowHandle().catch(() => null);
    const out = {};
    for (const handle of await this.driver.getAllWindowHandles()) {
      await this.driver.switchTo().window(handle);
      const label = await this.driver.executeScript("return window.__QUILLMARK_WINDOW__ === 'focus' ? 'focus' : 'main'");
      out[label] = handle;
    }
    if (current) await this.driver.switchTo().window(current).catch(() => undefined);
    return out;
  }

  async switchTo(label) {
    const handle = await waitFor(`the window "${label}"`, async () => (await this.windows())[label], { timeoutMs: WAIT_MS });
    await this.driver.switchTo().window(handle);
    return handle;
  }

  /** A host call from the current window's page, as the page's shell module makes it. */
  invoke(cmd, args = {}) {
    return this.driver.executeAsyncScript(INVOKE_SCRIPT, cmd, args);
  }

  /** Waits until the page has rendered something into #root. */
  async waitRendered() {
    await this.driver.wait(async () => this.driver.executeScript("return (document.getElementById('root')?.childElementCount ?? 0) > 0"), WAIT_MS, 'the page did not render');
  }

  async waitSignInPage() {
    await this.driver.wait(until.elementLocated(byRole('button', 'Entrar')), WAIT_MS, 'no sign-in page');
  }

  async waitSignedIn() {
    await this.driver.wait(until.elementLocated(byRole('navigation', 'Navegação principal')), WAIT_MS, 'the signed-in shell did not show');
  }

  async signIn({ email, password } = DEMO_USER) {
    await this.waitSignInPage();
    await this.driver.findElement(byLabel('Email')).sendKeys(email);
    await this.driver.findElement(byLabel('Senha')).sendKeys(password);
    await this.driver.findElement(byRole('button', 'Entrar')).click();
    await this.waitSignedIn();
  }

  /** Everything the current page keeps in web storage: [[area, key, value], ...]. */
  webStorage() {
    return this.driver.executeScript(`
      const out = [];
      for (const [area, store] of [['localStorage', localStorage], ['sessionStorage', sessionStorage]]) {
        for (let i = 0; i < store.length; i += 1) { const key = store.key(i); out.push([area, key, store.getItem(key)]); }
      }
      return out;`);
  }

  /** Closes every window as the user would; the process ends with its last window. */
  async quit() {
    if (this.closed) return;
    this.closed = true;
    try {
      await withTimeout((async () => {
        for (const handle of await this.driver.getAllWindowHandles()) {
          await this.driver.switchTo().window(handle);
          await this.driver.close();
        }
      })(), 15_000, 'closing the windows');
    } catch {
      // The session ends with the last window.
    }
    await withTimeout(this.driver.quit(), 15_000, 'ending the session').catch(() => undefined);
  }
}

class NativeSession {
  constructor(desktop, service) {
    this.desktop = desktop;
    this.service = service;
    this.apps = [];
    this.output = '';
  }

  async startDriver() {
    this.port = await freePort();
    this.driverProcess = spawn(DRIVER, [`--port=${this.port}`], { env: this.desktop.env, stdio: ['ignore', 'pipe', 'pipe'] });
    // The driver's output carries the program's: standard error and, under automation, the console.
    this.driverProcess.stdout.on('data', (d) => (this.output += d));
    this.driverProcess.stderr.on('data', (d) => (this.output += d));
    await waitFor('WebKitWebDriver to listen', async () => (await fetch(`http://127.0.0.1:${this.port}/status`)).ok, { timeoutMs: 10_000 });
  }

  /** Starts the program as WebKitWebDriver does and waits for its first page. */
  async launch() {
    const capabilities = new Capabilities({
      'webkitgtk:browserOptions': { binary: EXECUTABLE, args: ['--automation'] },
    });
    const executor = new http.Executor(new http.HttpClient(`http://127.0.0.1:${this.port}`));
    const heard = (await this.service.requests()).length;
    const driver = await WebDriver.createSession(executor, capabilities);
    const app = new RunningApp(driver);
    this.apps.push(app);
    await app.waitRendered();
    // Signed in or not, the first page calls the service: a program built for another address
    // would fail every scenario for a reason of the build, so say so plainly.
    await waitFor('the program to call the fake service', async () => (await this.service.requests()).length > heard, { timeoutMs: 10_000 }).catch(() => {
      throw new Error(`The program made no request to the fake service at ${this.service.base}: was it built with QUILLMARK_API_BASE=${this.service.base} (make build does), and is its embedded page from that build?`);
    });
    return app;
  }

  get current() {
    return this.apps.at(-1);
  }

  async saveEvidence(name, error) {
    const dir = await evidenceDir('native', name);
    const app = this.apps.findLast((a) => !a.closed);
    // The whole X screen first, with every window of the program: it needs no answer from the
    // program. (WebKit's own screenshot command can stall once the page has taken input, so the
    // windows' own screenshots come last and may be missing.)
    this.desktop.screenshot(join(dir, 'screen.png'));
    if (app) {
      try {
        const handles = await withTimeout(app.driver.getAllWindowHandles(), 10_000, 'window handles');
        const labels = [];
        for (const handle of handles) {
          await withTimeout(app.driver.switchTo().window(handle), 10_000, 'switching windows');
          const label = await withTimeout(app.driver.executeScript("return window.__QUILLMARK_WINDOW__ === 'focus' ? 'focus' : 'main'"), 10_000, 'the window label').catch(() => handle);
          labels.push([handle, label]);
          const text = await withTimeout(app.driver.executeScript('return location.href + "\\n\\n" + document.body.innerText'), 10_000, 'the page text').catch((e) => String(e));
          await writeEvidence(dir, `window-${label}.txt`, text);
        }
        for (const [handle, label] of labels) {
          await app.driver.switchTo().window(handle);
          const shot = await withTimeout(app.driver.takeScreenshot(), 8_000, `the screenshot of "${label}"`);
          await writeEvidence(dir, `window-${label}.png`, Buffer.from(shot, 'base64'));
        }
      } catch (e) {
        this.output += `\n[evidence] ${e.message}\n`;
      }
    }
    await writeEvidence(dir, 'console.log', `${this.output}\n${this.desktop.log}`);
    await writeEvidence(dir, 'service-requests.json', await this.service.requests().catch(() => []));
    await writeEvidence(dir, 'notifications.json', this.desktop.notifications());
    await writeEvidence(dir, 'opened-urls.txt', this.desktop.openedUrls().join('\n'));
    await writeEvidence(dir, 'error.txt', `${error?.stack ?? error}\n`);
    return dir;
  }

  async end() {
    for (const app of this.apps) await app.quit();
    if (this.driverProcess && this.driverProcess.exitCode === null) {
      const ended = new Promise((r) => this.driverProcess.once('exit', r));
      this.driverProcess.kill('SIGTERM');
      await Promise.race([ended, new Promise((r) => setTimeout(r, 3000))]);
    }
    await this.desktop.stop();
  }
}

/** One independent story against the real program; `fn` receives the session. `programEnv` adds
 * to the environment the driver and the program start with. */
export function scenario(name, fn, { programEnv = {} } = {}) {
  test(name, { timeout: 180_000 }, async () => {
    await env.service.reset();
    const desktop = new Desktop();
    const session = new NativeSession(desktop, env.service);
    try {
      await desktop.start();
      Object.assign(desktop.env, programEnv);
      await session.startDriver();
      await fn(session);
    } catch (error) {
      const dir = await session.saveEvidence(name, error).catch(() => null);
      if (dir) error.message += `\n(evidence in ${dir})`;
      throw error;
    } finally {
      await session.end();
    }
  });
}
