// Native form controls wear the kit's colours in Chromium: check boxes take the accent and a
// select is drawn as the kit's field (dark, with its own arrow) rather than the engine's button.
import assert from 'node:assert/strict';
import { scenario } from './harness.mjs';

const ACCENT = 'rgb(145, 132, 217)';
const FIELD = 'rgb(22, 24, 38)';

const controls = (page) =>
  page.evaluate(() => ({
    boxes: [...document.querySelectorAll('input[type="checkbox"]')].map((el) => getComputedStyle(el).accentColor),
    selects: [...document.querySelectorAll('select')].map((el) => {
      const style = getComputedStyle(el);
      return { appearance: style.appearance, background: style.backgroundColor, arrow: style.backgroundImage.includes('gradient') };
    }),
  }));

scenario('check boxes and selects on the integrations page and the board take the kit\'s styles', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  const page = s.page;
  const seen = { boxes: [], selects: [] };
  await s.open('#/integrations');
  await page.locator('input[type="checkbox"], select').first().waitFor({ state: 'attached' });
  for (const [key, list] of Object.entries(await controls(page))) seen[key].push(...list);
  await s.open('#/board');
  await page.getByRole('button', { name: 'Ações em massa' }).click();
  await page.getByRole('region', { name: 'Coluna To Do' }).getByRole('article').first().click();
  await page.getByRole('toolbar', { name: 'Ações em massa' }).waitFor();
  for (const [key, list] of Object.entries(await controls(page))) seen[key].push(...list);

  assert.ok(seen.boxes.length > 0 && seen.selects.length > 0, JSON.stringify(seen));
  assert.deepEqual([...new Set(seen.boxes)], [ACCENT]);
  assert.deepEqual([...new Set(seen.selects.map((x) => JSON.stringify(x)))], [JSON.stringify({ appearance: 'none', background: FIELD, arrow: true })]);
});
