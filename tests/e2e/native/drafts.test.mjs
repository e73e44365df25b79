// A note being written survives the end of the page's web process: the host loads the page again
// (on the Today page), and the note's text is there when the notes page opens.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { scenario, DEMO_USER, waitFor, WAIT_MS } from './harness.mjs';
import { byLabel, byRole } from './roles.mjs';

const NOTE = 'Ideia pela metade sobre entropia';

// The direct children of a process, as [pid, command name].
function children(pid) {
  let out = '';
  try {
    out = execFileSync('ps', ['-o', 'pid=,comm=', '--ppid', String(pid)], { encoding: 'utf8' });
  } catch {
    return [];
  }
  return out
    .trim()
    .split('\n')
    .filter(Boolean)
    .map((line) => line.trim().split(/\s+/, 2))
    .map(([child, name]) => [Number(child), name]);
}

// The program this scenario's driver started, and its page's web processes.
function programOf(s) {
  const program = children(s.driverProcess.pid).find(([, name]) => name === 'quillmark');
  assert.ok(program, 'the driver started no program');
  const web = children(program[0]).filter(([, name]) => name.startsWith('WebKitWebProces'));
  return { pid: program[0], web: web.map(([pid]) => pid) };
}

scenario('a note being written comes back after its web process ends', async (s) => {
  await s.service.reset({ demo: true });
  let app = await s.launch();
  await app.signIn(DEMO_USER);
  await app.driver.executeScript("location.hash = '#/notes'");
  await app.driver.wait(async () => (await app.driver.findElements(byRole('button', 'Nova nota'))).length > 0, WAIT_MS, 'no notes page');
  await app.driver.findElement(byRole('button', 'Nova nota')).click();
  const content = await app.driver.wait(async () => (await app.driver.findElements(byLabel('Conteúdo')))[0], WAIT_MS, 'no composer');
  await content.sendKeys(NOTE);
  // Written a short moment after the last keystroke, with no sign-out and no unload.
  await waitFor('the draft in storage', async () => (await app.webStorage()).some(([, key, value]) => key === `qm:draft:${DEMO_USER.user_id}:note-composer` && value.includes(NOTE)));

  const before = programOf(s);
  assert.ok(before.web.length > 0, 'no web process to end');
  const heardBefore = (await s.service.requests()).length;
  for (const pid of before.web) process.kill(pid, 'SIGKILL');

  // The host loads the page again in a new web process: it signs in from the vault and reads the
  // Today page's data.
  const since = async () => (await s.service.requests()).slice(heardBefore).map((r) => r.path);
  await waitFor('the Today page to read its data again', async () => (await since()).includes(`/api/v1/game/profile/${DEMO_USER.user_id}`), { timeoutMs: 30_000 });
  assert.ok(programOf(s).web.some((pid) => !before.web.includes(pid)), 'no new web process');

  // WebKitWebDriver's session ends with the web process it drove, so the page is looked at again
  // through a new run of the program, on the same storage.
  app.closed = true;
  await app.driver.quit().catch(() => undefined);
  try {
    process.kill(before.pid, 'SIGTERM');
  } catch {
    // already gone with its session
  }
  await waitFor('the program to end', () => !children(s.driverProcess.pid).some(([pid]) => pid === before.pid), { timeoutMs: 15_000 });

  app = await s.launch();
  await app.waitSignedIn();
  await app.driver.executeScript("location.hash = '#/notes'");
  const back = await app.driver.wait(async () => (await app.driver.findElements(byLabel('Conteúdo')))[0], WAIT_MS, 'the composer did not open with the draft');
  assert.equal(await back.getAttribute('value'), NOTE);
});
