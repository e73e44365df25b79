// A lesson widget whose script never ends stalls the page's whole web process. The host notices
// the window no longer answers, ends that process after 15 s and brings the window back on the
// Today page (not on the lesson that hung it).
import assert from 'node:assert/strict';
import { scenario, DEMO_USER, waitFor, By, WAIT_MS } from './harness.mjs';

// Every widget of the demo account's lessons loops forever once shown.
const LOOPING_WIDGET = '<p id="preso">preso</p><script>for (;;) {}</script>';

function settleWithin(promise, ms) {
  return Promise.race([promise.then(() => 'answered', () => 'failed'), new Promise((r) => setTimeout(() => r('silent'), ms))]);
}

scenario('a widget that loops forever ends its page process and the window answers again', async (s) => {
  await s.service.reset({ demo: true });
  const state = await s.service.control('GET', 'state');
  const study = state.study;
  for (const lesson of study[DEMO_USER.user_id].lessons) {
    for (const figure of lesson.figuras ?? []) if (figure.kind === 'widget') figure.html = LOOPING_WIDGET;
  }
  await s.service.seed({ study });

  const app = await s.launch();
  await app.signIn(DEMO_USER);
  await app.driver.executeScript("location.hash = '#/study'");
  const start = await app.driver.wait(async () => (await app.driver.findElements(By.xpath("//button[contains(., 'Começar lição')]")))[0], WAIT_MS, 'no lesson to start');
  await start.click();

  // Once the lesson shows its widget, a script in the window no longer comes back. The driver
  // answers its commands one after the other, so nothing else is asked meanwhile.
  let pending = null;
  await waitFor(
    'the widget to take the window',
    async () => {
      pending = app.driver.executeScript('return 1');
      return (await settleWithin(pending, 5000)) === 'silent';
    },
    { timeoutMs: 60_000 },
  );

  const heardBefore = (await s.service.requests()).length;

  // The host ends the page's process after 15 s without an answer; the stuck script then fails.
  assert.notEqual(await settleWithin(pending, 90_000), 'silent', 'the window never answered again');
  // WebKitWebDriver ends its session with the page's process, so the page's own reads show that
  // the window is back: the Today page's data, and nothing of the study page or the lesson.
  const since = async () => (await s.service.requests()).slice(heardBefore).map((r) => r.path);
  await waitFor('the Today page to read its data again', async () => {
    const paths = await since();
    return paths.includes(`/api/v1/game/profile/${DEMO_USER.user_id}`) && paths.some((path) => path.startsWith(`/api/v1/game/daily/${DEMO_USER.user_id}/`));
  }, { timeoutMs: 30_000 });
  const studyReads = (await since()).filter((path) => path.startsWith('/api/v1/study/') && path !== '/api/v1/study/review/stats');
  assert.deepEqual(studyReads, [], 'the study page or the lesson opened again');
});
