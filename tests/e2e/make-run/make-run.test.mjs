// `make run` as a newcomer meets it: tools/run-local.sh starts the stand-in with demo data and the
// program, here started by WebKitWebDriver through that script, on the tier's X display with a home
// of its own. Without any session bus (plain xvfb-run) the script brings a private keyring and says
// so, and the demo account signs in; with a Secret Service on the bus it leaves the bus alone.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, writeFileSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { DEMO_USER, SERVICE_BASE, waitFor } from '../support/fake-service.mjs';
import { evidenceDir, writeEvidence } from '../support/evidence.mjs';
import { freePort, privateHomeEnv } from '../native/desktop.mjs';
import { byRole } from '../native/roles.mjs';

const require = createRequire(new URL('../../../web/package.json', import.meta.url));
const { WebDriver, Capabilities, By, until } = require('selenium-webdriver');
const http = require('selenium-webdriver/http');

const REPO = fileURLToPath(new URL('../../../', import.meta.url));
const BUILD_DIR = resolve(REPO, process.env.QUILLMARK_BUILD_DIR ?? 'build');
const DRIVER = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const WAIT_MS = 30_000;
const PRIVATE_KEYRING_NOTICE = 'Nenhum Secret Service nesta sessão';

// One run of `make run`'s script under the driver; `busCommand` wraps the driver (a bus of the
// caller's own) or is empty (no bus at all).
async function runLocal(name, { busCommand = [] } = {}, fn) {
  if (!existsSync(join(BUILD_DIR, 'quillmark'))) throw new Error(`No executable in ${BUILD_DIR}: run 'make build' first`);
  const root = mkdtempSync(join(tmpdir(), 'quillmark-make-run-'));
  const env = { ...privateHomeEnv(root), FAKE_PORT: new URL(SERVICE_BASE).port || '80' };
  const log = join(root, 'run-local.log');
  // The program the driver starts: `make run`'s own script, given the driver's arguments.
  const wrapper = join(root, 'make-run');
  writeFileSync(wrapper, `#!/bin/sh\nexec bash '${join(REPO, 'tools/run-local.sh')}' '${BUILD_DIR}' "$@" >>'${log}' 2>&1\n`, { mode: 0o755 });
  const port = await freePort();
  const [command, ...args] = [...busCommand, DRIVER, `--port=${port}`];
  const driverProcess = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  let output = '';
  driverProcess.stdout.on('data', (d) => (output += d));
  driverProcess.stderr.on('data', (d) => (output += d));
  const runLog = () => (existsSync(log) ? readFileSync(log, 'utf8') : '');
  let driver;
  try {
    await waitFor('WebKitWebDriver to listen', async () => (await fetch(`http://127.0.0.1:${port}/status`)).ok, { timeoutMs: 10_000 });
    const capabilities = new Capabilities({ 'webkitgtk:browserOptions': { binary: wrapper, args: ['--automation'] } });
    driver = await WebDriver.createSession(new http.Executor(new http.HttpClient(`http://127.0.0.1:${port}`)), capabilities);
    await fn({ driver, runLog });
  } catch (error) {
    const dir = await evidenceDir('make-run', name).catch(() => null);
    if (dir) {
      await writeEvidence(dir, 'run-local.log', runLog());
      await writeEvidence(dir, 'driver.log', output);
      await writeEvidence(dir, 'error.txt', `${error?.stack ?? error}\n`);
      error.message += `\n(evidence in ${dir})`;
    }
    throw error;
  } finally {
    if (driver) {
      // Closing the last window ends the program, and with it the script's service and bus.
      await Promise.race([
        (async () => {
          for (const handle of await driver.getAllWindowHandles()) {
            await driver.switchTo().window(handle);
            await driver.close();
          }
        })().catch(() => undefined),
        new Promise((r) => setTimeout(r, 15_000)),
      ]);
      await Promise.race([driver.quit().catch(() => undefined), new Promise((r) => setTimeout(r, 15_000))]);
    }
    // The script's service must be gone before the next run takes its port.
    await waitFor('the stand-in of the run to stop', async () => {
      try {
        await fetch(`${SERVICE_BASE}/api/v1/auth/config`);
        return false;
      } catch {
        return true;
      }
    }, { timeoutMs: 15_000 }).catch(() => undefined);
    if (driverProcess.exitCode === null) {
      try {
        process.kill(-driverProcess.pid, 'SIGTERM');
      } catch {
        // already gone
      }
    }
    rmSync(root, { recursive: true, force: true });
  }
}

async function signInAsDemo(driver) {
  const submit = byRole('button', 'Entrar');
  await driver.wait(until.elementLocated(submit), WAIT_MS, 'no sign-in page');
  await driver.findElement(By.css("input[type='email']")).sendKeys(DEMO_USER.email);
  await driver.findElement(By.css("input[autocomplete='current-password']")).sendKeys(DEMO_USER.password);
  await driver.findElement(submit).click();
  await driver.wait(until.elementLocated(By.css("nav[aria-label='Navegação principal']")), WAIT_MS, 'the sign-in did not reach the signed-in shell');
}

test('make run without any session bus brings its own keyring, says so, and the demo account signs in', { timeout: 120_000 }, async () => {
  await runLocal('no-bus', {}, async ({ driver, runLog }) => {
    await signInAsDemo(driver);
    assert.match(runLog(), new RegExp(PRIVATE_KEYRING_NOTICE));
  });
});

test('make run on a bus with a Secret Service uses it and says nothing about a keyring', { timeout: 120_000 }, async () => {
  const keyring = mkdtempSync(join(tmpdir(), 'quillmark-desktop-keyring-'));
  try {
    const busCommand = ['bash', join(REPO, 'tools/private-keyring.sh'), keyring, 'desktop-keyring'];
    await runLocal('secret-service', { busCommand }, async ({ driver, runLog }) => {
      await signInAsDemo(driver);
      assert.doesNotMatch(runLog(), new RegExp(PRIVATE_KEYRING_NOTICE));
    });
  } finally {
    rmSync(keyring, { recursive: true, force: true });
  }
});
