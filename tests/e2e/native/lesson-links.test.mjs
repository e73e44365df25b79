// The demo lesson's links in the real program: a path that names a page opens it on the main
// window's hash route (the host opens no further window on its own scheme), a link to a place of
// the text scrolls there without moving the route, and a web address still goes to the system
// browser.
import assert from 'node:assert/strict';
import { scenario, DEMO_USER, waitFor, By, until, WAIT_MS } from './harness.mjs';
import { byRole } from './roles.mjs';

// The lesson's path names the study page by its label; the rest is left for the page.
const IN_APP = '#/study/trilhas/(calculo)/derivadas';
const LESSON = "[role='dialog'][aria-label='Lição: Cálculo I']";

async function openDemoLesson(app) {
  await app.driver.executeScript("location.hash = '/study'");
  const start = await app.driver.wait(until.elementLocated(byRole('button', /Começar lição/)), WAIT_MS, 'no lesson to start');
  await start.click();
  await app.driver.wait(until.elementLocated(By.css(`${LESSON} article`)), WAIT_MS, 'the lesson did not open');
}

async function clickLink(app, name) {
  const link = await app.driver.wait(until.elementLocated(By.linkText(name)), WAIT_MS, `no link "${name}"`);
  await app.driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", link);
  await link.click();
}

scenario('the demo lesson’s links: its page path opens the study page, its #name stays in the text, its web link opens the system browser', async (s) => {
  await s.service.reset({ demo: true });
  const app = await s.launch();
  await app.signIn(DEMO_USER);
  await openDemoLesson(app);
  const hash = () => app.driver.executeScript('return location.hash');

  await clickLink(app, 'animação sobre a regra da cadeia');
  await waitFor('the system browser stand-in to receive the address', () => s.desktop.openedUrls().length > 0, { timeoutMs: WAIT_MS });
  assert.deepEqual(s.desktop.openedUrls(), ['https://www.youtube.com/watch?v=YG15m2VwSjA']);

  // A place of the text: its heading takes the focus, and the route and the lesson stay.
  await clickLink(app, 'passo a passo');
  await app.driver.wait(
    async () => (await app.driver.executeScript('return document.activeElement && document.activeElement.textContent')) === 'Passo a passo',
    WAIT_MS,
    'the heading did not take the focus',
  );
  assert.equal(await hash(), '#/study');
  assert.equal((await app.driver.findElements(By.css(LESSON))).length, 1);

  await clickLink(app, 'derivadas básicas');
  await waitFor('the hash route to change', async () => (await hash()) === IN_APP, { timeoutMs: WAIT_MS });
  // The same window moved to the page the path names: no new window, nothing more for the system
  // browser, and the study page stays with its lesson open rather than giving way to Today.
  assert.deepEqual(Object.keys(await app.windows()), ['main']);
  assert.deepEqual(s.desktop.openedUrls(), ['https://www.youtube.com/watch?v=YG15m2VwSjA']);
  await app.driver.wait(async () => (await app.driver.getTitle()) === 'Estudo: Quillmark', WAIT_MS, 'the hash route did not show its page');
  assert.equal((await app.driver.findElements(By.css(LESSON))).length, 1);
});
