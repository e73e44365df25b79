// The frame around the pages, drawn by Chromium at a wide and a narrow width: what stays in view
// while a page scrolls, what must not cover what, and what must go when the user signs out.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, DEMO_USER, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');

async function shoot(s, name) {
  await mkdir(SHOTS, { recursive: true });
  await s.page.evaluate(() => document.fonts.ready);
  await s.screenshot(join(SHOTS, `${name}.png`));
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

for (const width of [1280, 390]) {
  scenario(`the header${width > 800 ? ' and the side navigation stay' : ' stays'} in view while the Today page scrolls at ${width} pixels`, async (s) => {
    await s.startSignedInAs(DEMO_USER);
    await s.page.getByRole('region', { name: 'Atividade diária' }).waitFor();
    await s.page.waitForLoadState('networkidle').catch(() => undefined);
    const scrolled = await s.page.evaluate(() => {
      window.scrollTo(0, document.documentElement.scrollHeight);
      return window.scrollY;
    });
    assert.ok(scrolled > 150, `the Today page is long enough to scroll (scrolled ${scrolled} px)`);
    const header = await s.page.locator('header').first().boundingBox();
    assert.equal(Math.round(header.y), 0, 'the header sticks to the top');
    if (width > 800) {
      const nav = await s.page.getByRole('navigation', { name: 'Navegação principal' }).boundingBox();
      assert.equal(Math.round(nav.y), 56, 'the side navigation sticks below the header');
    }
    await shoot(s, `chrome-today-scrolled-${width}`);
  }, { viewport: { width, height: 480 } });
}

for (const width of [1280, 390]) {
  scenario(`the version footer leaves the sign-in page's links free at ${width} pixels`, async (s) => {
    await s.open();
    await s.waitSignInPage();
    const check = s.page.getByRole('link', { name: 'Verificar conexão do app' });
    await check.scrollIntoViewIfNeeded();
    const footer = await s.page.getByRole('contentinfo', { name: 'Versão do aplicativo' }).boundingBox();
    const link = await check.boundingBox();
    assert.ok(!overlaps(footer, link), `footer ${JSON.stringify(footer)} covers the link ${JSON.stringify(link)}`);
    // What the pointer reaches at the link's centre is the link itself.
    const hit = await s.page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.closest('a')?.textContent ?? null, {
      x: link.x + link.width / 2,
      y: link.y + link.height / 2,
    });
    assert.equal(hit?.trim(), 'Verificar conexão do app');
    await shoot(s, `chrome-sign-in-${width}`);
    // Scrolled to the end, the footer is in view below the form.
    await s.page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const end = await s.page.getByRole('contentinfo', { name: 'Versão do aplicativo' }).boundingBox();
    assert.ok(end.y + end.height <= (await s.page.evaluate(() => window.innerHeight)) + 1, 'the footer is reachable');
    await shoot(s, `chrome-sign-in-end-${width}`);
  }, { viewport: { width, height: width > 800 ? 860 : 780 } });
}

scenario('the "Sair" tooltip shows on hover and goes with the signed-in app', async (s) => {
  await s.startSignedInAs(DEMO_USER);
  const out = s.page.getByRole('button', { name: 'Sair' });
  await out.hover();
  const tip = s.page.locator('.n-tip', { hasText: 'Sair' });
  await tip.waitFor({ state: 'visible' });
  await shoot(s, 'chrome-sign-out-tip-1280');
  await out.click();
  await s.waitSignInPage();
  assert.equal(await s.page.locator('.n-tip').count(), 0, 'no tooltip is left on the sign-in page');
  await shoot(s, 'chrome-after-sign-out-1280');
});
