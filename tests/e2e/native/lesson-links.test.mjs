// The demo lesson's links in the real program: an address of the app moves the main window's hash
// route (the host opens no further window on its own scheme), and a web address still goes to the
// system browser.
import assert from 'node:assert/strict';
import { scenario, DEMO_USER, waitFor, By, until, WAIT_MS } from './harness.mjs';
import { byRole } from './roles.mjs';

const IN_APP = '#/estudo/trilhas/(calculo)/derivadas';

async function openDemoLesson(app) {
  await app.driver.executeScript("location.hash = '/study'");
  const start = await app.driver.wait(until.elementLocated(byRole('button', /Começar lição/)), WAIT_MS, 'no lesson to start');
  await start.click();
  await app.driver.wait(until.elementLocated(By.css("[role='dialog'][aria-label='Lição: Cálculo I'] article")), WAIT_MS, 'the lesson did not open');
}

async function clickLink(app, name) {
  const link = await app.driver.wait(until.elementLocated(By.linkText(name)), WAIT_MS, `no link "${name}"`);
  await app.driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", link);
  await link.click();
}

scenario('a click on the demo lesson’s app link changes the hash, and its web link opens the system browser', async (s) => {
  await s.service.reset({ demo: true });
  const app = await s.launch();
  await app.signIn(DEMO_USER);
  await openDemoLesson(app);

  await clickLink(app, 'animação sobre a regra da cadeia');
  await waitFor('the system browser stand-in to receive the address', () => s.desktop.openedUrls().length > 0, { timeoutMs: WAIT_MS });
  assert.deepEqual(s.desktop.openedUrls(), ['https://www.youtube.com/watch?v=YG15m2VwSjA']);

  await clickLink(app, 'derivadas básicas');
  await waitFor('the hash route to change', async () => (await app.driver.executeScript('return location.hash')) === IN_APP, { timeoutMs: WAIT_MS });
  // The same window and page moved: no new window, nothing more for the system browser, and the
  // route's page is shown (the address names no page, so it is the Today page).
  assert.deepEqual(Object.keys(await app.windows()), ['main']);
  assert.deepEqual(s.desktop.openedUrls(), ['https://www.youtube.com/watch?v=YG15m2VwSjA']);
  await app.driver.wait(async () => (await app.driver.getTitle()) === 'Hoje: Quillmark', WAIT_MS, 'the hash route did not show its page');
  assert.equal(await app.driver.findElements(By.css("[role='dialog'][aria-label='Lição: Cálculo I']")).then((found) => found.length), 0);
});
