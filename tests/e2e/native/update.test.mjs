// The self-updater's road in the real program: the footer finds the next release (1.0.12 while it
// runs 1.0.11), signed, on the HTTPS stand-in feed, offers it, downloads, verifies and starts it,
// and the program ends with status 0; a tampered package or a signature that does not vouch for
// that release is refused and nothing starts.
//
// It needs the update test build (tests/e2e/run-update.sh makes it and names it in
// QUILLMARK_UPDATE_E2E_DIR): the real executable with a test signing key and a test certificate
// authority compiled in. Under the plain native tier the file has nothing to run.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

const UPDATE_BUILD = process.env.QUILLMARK_UPDATE_E2E_DIR;

if (!UPDATE_BUILD) {
  test('the update road (run by tests/e2e/run-update.sh, which makes its build)', { skip: 'QUILLMARK_UPDATE_E2E_DIR is not set' }, () => {});
} else {
  await updateScenarios(UPDATE_BUILD);
}

function cachedSetting(buildDir, name) {
  const cache = readFileSync(join(buildDir, 'CMakeCache.txt'), 'utf8');
  const line = cache.split('\n').find((l) => l.startsWith(`${name}:`));
  if (!line) throw new Error(`${name} is not in ${buildDir}/CMakeCache.txt`);
  return line.slice(line.indexOf('=') + 1);
}

function sign(secretKey, file, trustedComment) {
  execFileSync('minisign', ['-S', '-s', secretKey, '-m', file, '-x', `${file}.minisig`, '-t', trustedComment], { stdio: 'ignore' });
  return readFileSync(`${file}.minisig`).toString('base64');
}

async function updateScenarios(buildDir) {
  const keys = join(buildDir, 'update-keys');
  const feedAddress = new URL(cachedSetting(buildDir, 'QUILLMARK_UPDATE_FEED'));
  const work = mkdtempSync(join(tmpdir(), 'quillmark-update-'));

  // The program runs inside a recorder that keeps its arguments and its exit status in the
  // scenario's home folder, since WebKitWebDriver starts it and reports neither.
  const recorder = join(work, 'quillmark-recorded');
  writeFileSync(recorder, `#!/bin/bash
printf '%s\\n' "$@" > "$HOME/program-arguments.txt"
'${join(buildDir, 'quillmark')}' "$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"; status=$?
  kill -0 "$child" 2>/dev/null || break
done
printf '%s\\n' "$status" > "$HOME/program-exit-status.txt"
exit "$status"
`, { mode: 0o755 });
  process.env.QUILLMARK_EXECUTABLE = recorder;

  const { createUpdateFeed, FEED_PATH } = await import('../../../testing/fake-service/update-feed.mjs');
  const { scenario, waitFor, By, until, WAIT_MS, VERSION } = await import('./harness.mjs');
  const { byRole } = await import('./roles.mjs');
  // The release after the running one (1.0.12 after 1.0.11), and one after that.
  const [major, minor, patch] = VERSION.split(/[.+-]/).map(Number);
  const NEXT = `${major}.${minor}.${patch + 1}`;
  const LATER = `${major}.${minor}.${patch + 2}`;

  // The stand-in installer: records how it was started, one argument a line, in the home folder
  // of the program that started it. Every variant below is this runnable script (or it with a
  // line added), so a refused package that ran anyway would leave the record behind.
  const installerName = `quillmark-${NEXT}-installer`;
  const installer = join(work, installerName);
  writeFileSync(installer, '#!/bin/sh\nprintf \'%s\\n\' "$@" > "$HOME/installer-arguments.part" && mv "$HOME/installer-arguments.part" "$HOME/installer-arguments.txt"\n', { mode: 0o755 });
  const packageBytes = readFileSync(installer);
  const stamp = `timestamp:${Math.floor(Date.now() / 1000)} file:${installerName}`;
  const secretKey = join(keys, 'minisign.key');
  const copyOf = (name) => {
    const path = join(work, name);
    writeFileSync(path, packageBytes);
    return path;
  };
  const goodSignature = sign(secretKey, copyOf('good'), `${stamp} version:${NEXT}`);
  // A key pair of the same kind that the program was not built with.
  execFileSync('minisign', ['-G', '-W', '-p', join(work, 'other.pub'), '-s', join(work, 'other.key')], { stdio: 'ignore' });
  const releases = {
    good: { package: packageBytes, signature: goodSignature },
    tampered: { package: Buffer.concat([packageBytes, Buffer.from('echo changed after signing\n')]), signature: goodSignature },
    otherVersion: { package: packageBytes, signature: sign(secretKey, copyOf('other-version'), `${stamp} version:${LATER}`) },
    noVersion: { package: packageBytes, signature: sign(secretKey, copyOf('no-version'), stamp) },
    otherKey: { package: packageBytes, signature: sign(join(work, 'other.key'), copyOf('other-key'), `${stamp} version:${NEXT}`) },
  };

  const feed = createUpdateFeed({ cert: readFileSync(join(keys, 'feed.pem')), key: readFileSync(join(keys, 'feed.key')) });
  assert.equal(feedAddress.pathname, FEED_PATH, 'the build looks for the feed where the stand-in answers');

  before(async () => {
    await feed.listen(Number(feedAddress.port), feedAddress.hostname).catch((error) => {
      throw new Error(`The update feed cannot listen at ${feedAddress.origin}, where the update test build looks for it: ${error.message}`);
    });
  });
  after(async () => {
    await feed.close();
    rmSync(work, { recursive: true, force: true });
  });

  const FOOTER = By.css("footer[aria-label='Versão do aplicativo']");
  // What `locator` finds inside the version footer.
  const inFooter = (locator) => async (driver) => (await Promise.all((await driver.findElements(FOOTER)).map((f) => f.findElements(locator)))).flat();
  const homeFile = (s, name) => join(s.desktop.env.HOME, name);
  const linesOf = (path) => readFileSync(path, 'utf8').split('\n').filter(Boolean);

  // Starts the program with `release` on the feed (or none) and waits for the sign-in page, whose
  // footer checks the feed by itself.
  async function launchWith(s, release) {
    feed.requests = [];
    if (release) feed.offer({ version: NEXT, name: installerName, ...release });
    else feed.withdraw();
    const app = await s.launch();
    await app.waitSignInPage();
    return app;
  }

  // `ends`: the program may end before the driver answers the last click; whether it ended well
  // is read from the recorder, not from the click.
  async function confirmOfferedUpdate(app, { ends = false } = {}) {
    const offer = await app.driver.wait(until.elementLocated(inFooter(byRole('button', `Atualizar para v${NEXT}`))), WAIT_MS, 'the footer did not offer the release');
    await offer.click();
    const confirm = await app.driver.wait(until.elementLocated(inFooter(byRole('alert'))), WAIT_MS, 'no confirmation');
    assert.match(await confirm.getText(), /^Salve seus rascunhos\. O app será reiniciado\./);
    const install = await confirm.findElement(byRole('button', `Instalar v${NEXT} e reiniciar`));
    const clicked = install.click();
    await (ends ? clicked.catch(() => undefined) : clicked);
  }

  async function assertRefused(s, app) {
    const status = await app.driver.wait(until.elementLocated(inFooter(byRole('status'))), WAIT_MS, 'the footer showed no outcome');
    assert.equal(await status.getText(), 'Não foi possível atualizar. Tente novamente ou baixe no site.');
    // It was the package that was refused: the program did fetch it.
    assert.ok(feed.requests.some((r) => r.path === `/downloads/${installerName}`), `the package was not downloaded: ${JSON.stringify(feed.requests)}`);
    // The program keeps running and answers; nothing was started.
    await app.driver.findElement(inFooter(byRole('button', 'Buscar atualização')));
    assert.equal((await app.invoke('read_session')).ok, true);
    assert.equal(existsSync(homeFile(s, 'program-exit-status.txt')), false, 'the program ended');
    assert.equal(existsSync(homeFile(s, 'installer-arguments.txt')), false, 'an installer was started');
  }

  scenario('the footer says the program is current when the feed offers nothing', async (s) => {
    const app = await launchWith(s, null);
    await waitFor('the footer to check the feed', () => feed.requests.some((r) => r.path === FEED_PATH), { timeoutMs: WAIT_MS });
    const check = await app.driver.wait(until.elementLocated(inFooter(byRole('button', 'Buscar atualização'))), WAIT_MS);
    const checked = feed.requests.length;
    await check.click();
    const status = await app.driver.wait(until.elementLocated(inFooter(byRole('status'))), WAIT_MS, 'the footer showed no outcome');
    assert.equal(await status.getText(), 'Você está na versão mais recente.');
    assert.ok(feed.requests.slice(checked).some((r) => r.path === FEED_PATH), 'the button did not ask the feed');
  });

  scenario(`a signed ${NEXT} is offered, installed with the program's arguments, and the program ends with status 0`, async (s) => {
    const app = await launchWith(s, releases.good);
    await confirmOfferedUpdate(app, { ends: true });
    const status = await waitFor('the program to end', () => existsSync(homeFile(s, 'program-exit-status.txt')) && linesOf(homeFile(s, 'program-exit-status.txt')), { timeoutMs: WAIT_MS });
    assert.deepEqual(status, ['0']);
    const installerArgs = await waitFor('the installer to run', () => existsSync(homeFile(s, 'installer-arguments.txt')) && linesOf(homeFile(s, 'installer-arguments.txt')), { timeoutMs: WAIT_MS });
    const programArgs = linesOf(homeFile(s, 'program-arguments.txt'));
    assert.ok(programArgs.includes('--automation'), `the program was started with ${JSON.stringify(programArgs)}`);
    assert.deepEqual(installerArgs, ['--passive', ...programArgs]);
    assert.equal(feed.requests.filter((r) => r.path === `/downloads/${installerName}`).length, 1);
    app.closed = true; // the program is gone; there is no window left to close
  });

  // The page sets no time limit of its own on the download: one that takes longer than the wait
  // for an absent host still ends in the installer, with "Instalando atualização..." shown all along.
  scenario(`a download of ${NEXT} slower than the page's wait for an absent host still installs`, async (s) => {
    feed.holdDownloads();
    const app = await launchWith(s, releases.good);
    await confirmOfferedUpdate(app);
    await waitFor('the download to start', () => feed.requests.some((r) => r.path === `/downloads/${installerName}`), { timeoutMs: WAIT_MS });
    // Past the 10 seconds after which a call that no relay took fails.
    await new Promise((r) => setTimeout(r, 12_000));
    const button = await app.driver.findElement(inFooter(byRole('button', 'Instalando atualização...')));
    assert.equal(await button.isEnabled(), false);
    assert.equal((await app.driver.findElements(inFooter(byRole('status')))).length, 0, 'the footer reported a failure');
    feed.releaseDownloads();
    const status = await waitFor('the program to end', () => existsSync(homeFile(s, 'program-exit-status.txt')) && linesOf(homeFile(s, 'program-exit-status.txt')), { timeoutMs: WAIT_MS });
    assert.deepEqual(status, ['0']);
    await waitFor('the installer to run', () => existsSync(homeFile(s, 'installer-arguments.txt')), { timeoutMs: WAIT_MS });
    app.closed = true;
  });

  // The footer shows one text for every failure; the same operations called from the page say
  // why, so each variant is known to be refused for its own fault.
  const refusals = [
    ['a package changed after signing', 'tampered', 'Update refused: Signature does not match the package'],
    ['a signature made for another version', 'otherVersion', `Update refused: Signature was made for version ${LATER}, not ${NEXT}`],
    ['a signature whose trusted comment names no version', 'noVersion', 'Update refused: Signature does not name one version'],
    ['a package signed with another key', 'otherKey', 'Update refused: Signature was made with another key'],
  ];
  for (const [what, name, reason] of refusals) {
    scenario(`${what} is refused, nothing starts and the program keeps running`, async (s) => {
      const app = await launchWith(s, releases[name]);
      await confirmOfferedUpdate(app);
      await assertRefused(s, app);
      const offered = await app.invoke('updater.check', { timeout: 15_000 });
      assert.equal(offered.ok, true, JSON.stringify(offered));
      assert.equal(offered.value?.version, NEXT);
      const refused = await app.invoke('updater.download_and_install', { rid: offered.value.rid });
      assert.deepEqual(refused, { id: refused.id, ok: false, error: reason });
      assert.equal(existsSync(homeFile(s, 'installer-arguments.txt')), false, 'an installer was started');
    });
  }
}
