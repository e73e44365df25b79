// A lesson widget that keeps its page busy stalls the page's whole web process: one that loops
// forever answers nothing; one that works 12 s at a time answers a probe only now and then. The host
// notices the window no longer answers in time, ends that process and brings the window back on the
// Today page (not on the lesson that hung it), also when the wall clock is set back meanwhile.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { scenario, DEMO_USER, waitFor, By, WAIT_MS } from './harness.mjs';

const LOOPING_WIDGET = '<p id="preso">preso</p><script>for (;;) {}</script>';
// Busy 12 s, then hands the loop back for a moment, again and again.
const BUSY_WIDGET = '<p id="ocupado">ocupado</p><script>setInterval(() => { const end = performance.now() + 12000; while (performance.now() < end) {} }, 5)</script>';

// The wall clock of the program goes back an hour every 5 s, while it runs.
function wallClockBack() {
  const dir = mkdtempSync(join(tmpdir(), 'quillmark-clock-'));
  const library = join(dir, 'wall-clock-back.so');
  execFileSync('cc', ['-shared', '-fPIC', '-O2', '-o', library, fileURLToPath(new URL('./support/wall-clock-back.c', import.meta.url)), '-ldl']);
  return { LD_PRELOAD: library, WALL_CLOCK_BACK_EVERY_MS: '5000', WALL_CLOCK_BACK_BY_MS: String(3600 * 1000) };
}

function settleWithin(promise, ms) {
  return Promise.race([promise.then(() => 'answered', () => 'failed'), new Promise((r) => setTimeout(() => r('silent'), ms))]);
}

const CASES = [
  { name: 'a widget that loops forever', html: LOOPING_WIDGET },
  { name: 'a widget busy on purpose', html: BUSY_WIDGET },
  { name: 'a widget busy on purpose, the wall clock set back an hour every 5 s', html: BUSY_WIDGET, programEnv: wallClockBack },
];

for (const c of CASES) {
  scenario(`${c.name} ends its page process and the window answers again within 30 s`, async (s) => {
    await s.service.reset({ demo: true });
    const state = await s.service.control('GET', 'state');
    const study = state.study;
    for (const lesson of study[DEMO_USER.user_id].lessons) {
      for (const figure of lesson.figuras ?? []) if (figure.kind === 'widget') figure.html = c.html;
    }
    await s.service.seed({ study });

    const app = await s.launch();
    await app.signIn(DEMO_USER);
    await app.driver.executeScript("location.hash = '#/study'");
    const start = await app.driver.wait(async () => (await app.driver.findElements(By.xpath("//button[contains(., 'Começar lição')]")))[0], WAIT_MS, 'no lesson to start');
    await start.click();

    // Once the lesson shows its widget, a script in the window no longer comes back in time. The
    // driver answers its commands one after the other, so nothing else is asked meanwhile.
    await waitFor(
      'the widget to take the window',
      async () => (await settleWithin(app.driver.executeScript('return 1'), 5000)) === 'silent',
      { timeoutMs: 60_000 },
    );
    const heardBefore = (await s.service.requests()).length;

    // WebKitWebDriver ends its session with the page's process, so the page's own reads show that
    // the window is back: the Today page's data, and nothing of the study page or the lesson.
    const since = async () => (await s.service.requests()).slice(heardBefore).map((r) => r.path);
    await waitFor('the Today page to read its data again', async () => {
      const paths = await since();
      return paths.includes(`/api/v1/game/profile/${DEMO_USER.user_id}`) && paths.some((path) => path.startsWith(`/api/v1/game/daily/${DEMO_USER.user_id}/`));
    }, { timeoutMs: 30_000 });
    const studyReads = (await since()).filter((path) => path.startsWith('/api/v1/study/') && path !== '/api/v1/study/review/stats');
    assert.deepEqual(studyReads, [], 'the study page or the lesson opened again');
  }, { programEnv: c.programEnv?.() ?? {} });
}
