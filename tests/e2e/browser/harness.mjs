// The browser tier's set-up: the fake service on the build's loopback port, the built page served
// with the host's content security policy, Debian's Chromium through playwright-core, and the
// scripted stand-in for the host's relay. `scenario` runs one independent story: the service
// reset, a fresh browser context and stand-in, evidence saved when it fails.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { before, after, test } from 'node:test';
import { startFakeService, DEMO_USER, waitFor } from '../support/fake-service.mjs';
import { startStaticServer } from '../support/static-server.mjs';
import { evidenceDir, writeEvidence, OUTPUT_ROOT } from '../support/evidence.mjs';
import { launchChromium } from '../support/chromium.mjs';
import { HostStandIn } from './host-stand-in.mjs';

// The page under test: the build that the host embeds (QUILLMARK_WEB_DIST names another copy).
export const WEB_DIST = process.env.QUILLMARK_WEB_DIST
  ? `${process.env.QUILLMARK_WEB_DIST.replace(/\/$/, '')}/`
  : fileURLToPath(new URL('../../../web-dist/', import.meta.url));
export { DEMO_USER, waitFor, OUTPUT_ROOT };

export const WAIT_MS = 15_000;

/** The build record written beside index.html: version, revision, platform, time. */
export function buildRecord() {
  return JSON.parse(readFileSync(new URL('build.json', `file://${WEB_DIST}`), 'utf8'));
}

// The page calls the service address it was built with; a build for another one cannot be tested here.
function assertBuiltForService(serviceBase) {
  const html = readFileSync(`${WEB_DIST}index.html`, 'utf8');
  const entry = /<script[^>]*type="module"[^>]*src="\/([^"]+)"/.exec(html)?.[1];
  if (!entry) throw new Error(`${WEB_DIST}index.html has no module script`);
  // The address sits in the entry or in a chunk the entry imports statically.
  const code = readFileSync(`${WEB_DIST}${entry}`, 'utf8');
  const dir = entry.slice(0, entry.lastIndexOf('/') + 1);
  const imported = [...code.matchAll(/from"\.\/([^"]+\.js)"/g)].map((m) => readFileSync(`${WEB_DIST}${dir}${m[1]}`, 'utf8'));
  if (![code, ...imported].some((text) => text.includes(serviceBase))) {
    throw new Error(`${WEB_DIST} was built for another service address than ${serviceBase}; rebuild it with QUILLMARK_API_BASE=${serviceBase} (make build does)`);
  }
}

const env = {};

before(async () => {
  env.service = await startFakeService();
  assertBuiltForService(env.service.base);
  env.site = await startStaticServer({ root: WEB_DIST, serviceOrigin: env.service.base });
  env.browser = await launchChromium();
});

after(async () => {
  await env.browser?.close();
  await env.site?.close();
  await env.service?.stop();
});

class Session {
  constructor(context, page, host) {
    this.context = context;
    this.page = page;
    this.host = host;
    this.service = env.service;
    this.origin = env.site.origin;
    this.console = [];
    page.on('console', (m) => this.console.push(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => this.console.push(`[pageerror] ${e.stack ?? e.message}`));
    page.on('requestfailed', (r) => this.console.push(`[requestfailed] ${r.url()} ${r.failure()?.errorText ?? ''}`));
  }

  /** Opens the app at a hash ("" for the start page) and waits for the first render. */
  async open(hash = '') {
    await this.page.goto(`${this.origin}/${hash}`);
    await this.page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0, null, { timeout: WAIT_MS });
  }

  /** Signs in through the sign-in page, as a user does, and waits for the signed-in shell. */
  async signIn({ email, password } = DEMO_USER) {
    const page = this.page;
    await page.getByLabel('Email').fill(email);
    await page.getByLabel('Senha', { exact: true }).fill(password);
    await page.getByRole('button', { name: 'Entrar', exact: true }).click();
    await this.waitSignedIn();
  }

  /** Starts signed in as a seeded user: the vault already holds a session, as after an earlier run. */
  async startSignedInAs(user = DEMO_USER) {
    const login = await this.service.token(user.email);
    this.host.vault = JSON.stringify({ token: login.token, user: { user_id: login.user_id, email: login.email, name: login.name } });
    await this.open();
    await this.waitSignedIn();
    return login;
  }

  async waitSignedIn() {
    await this.page.getByRole('navigation', { name: 'Navegação principal' }).first().waitFor({ timeout: WAIT_MS });
  }

  async waitSignInPage() {
    await this.page.getByRole('button', { name: 'Entrar', exact: true }).waitFor({ timeout: WAIT_MS });
  }

  /** The native calls the page made, optionally of one command. */
  nativeCalls(cmd) {
    return cmd ? this.host.callsOf(cmd) : [...this.host.calls];
  }

  /** Waits until the page's event stream is open, then pushes one event to it. */
  async pushStreamEvent(userId, event) {
    return waitFor('an open event stream to receive the event', () => this.service.pushEvent(userId, event), { timeoutMs: WAIT_MS });
  }

  serviceRequests() {
    return this.service.requests();
  }

  /** Everything the page keeps in web storage: [[area, key, value], ...]. */
  webStorage() {
    return this.page.evaluate(() => {
      const out = [];
      for (const [area, store] of [['localStorage', localStorage], ['sessionStorage', sessionStorage]]) {
        for (let i = 0; i < store.length; i += 1) {
          const key = store.key(i);
          out.push([area, key, store.getItem(key)]);
        }
      }
      return out;
    });
  }

  async screenshot(path) {
    await this.page.screenshot({ path, fullPage: false });
  }

  async saveEvidence(name, error) {
    const dir = await evidenceDir('browser', name);
    await this.page.screenshot({ path: `${dir}/screenshot.png`, fullPage: true }).catch((e) => this.console.push(`[evidence] no screenshot: ${e.message}`));
    const requests = await this.service.requests().catch(() => []);
    await writeEvidence(dir, 'console.log', `${this.console.join('\n')}\n`);
    await writeEvidence(dir, 'native-calls.json', { calls: this.host.calls, violations: this.host.violations, vault: this.host.vault !== null });
    await writeEvidence(dir, 'service-requests.json', requests);
    await writeEvidence(dir, 'error.txt', `${error?.stack ?? error}\n\nurl: ${this.page.url()}\n`);
    return dir;
  }
}

/** One independent browser story; `fn` receives the session. */
export function scenario(name, fn, { viewport = { width: 1280, height: 860 } } = {}) {
  test(name, async () => {
    await env.service.reset();
    const context = await env.browser.newContext({ viewport, locale: 'pt-BR', timezoneId: 'America/Sao_Paulo' });
    context.setDefaultTimeout(WAIT_MS);
    const host = new HostStandIn();
    await host.install(context);
    const page = await context.newPage();
    const session = new Session(context, page, host);
    try {
      await fn(session);
    } catch (error) {
      const dir = await session.saveEvidence(name, error).catch(() => null);
      if (dir) error.message += `\n(evidence in ${dir})`;
      throw error;
    } finally {
      await context.close();
    }
  });
}
