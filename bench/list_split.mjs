// Where a long list's time goes in Chromium: script, style, layout and paint while the notes page
// (1,000 notes) and the inventory (2,000 items, a rarity filter set and cleared) draw, each beside
// its quarter (SPLIT_CASES names other scale cases, e.g. board-4000). The page is the browser build (QUILLMARK_WEB_DIST, built for QUILLMARK_API_BASE);
// the stand-in service is seeded as the driven run's scale cases are.
//
//   QUILLMARK_API_BASE=http://127.0.0.1:8871 QUILLMARK_WEB_DIST=build/web-dist-browser node bench/list_split.mjs
import { startFakeService, DEMO_USER } from '../tests/e2e/support/fake-service.mjs';
import { startStaticServer } from '../tests/e2e/support/static-server.mjs';
import { launchChromium } from '../tests/e2e/support/chromium.mjs';
import { HostStandIn } from '../tests/e2e/browser/host-stand-in.mjs';
import { SCALE_CASES } from './lib/scale.mjs';
import { splitOf } from './lib/split.mjs';

const root = process.env.QUILLMARK_WEB_DIST ?? 'build/web-dist-browser';
const service = await startFakeService({ demo: true });
const site = await startStaticServer({ root: `${root.replace(/\/$/, '')}/`, serviceOrigin: service.base });
const browser = await launchChromium();

/** Runs `act` in the page under a trace; the split of the renderer's main thread. */
async function traced(page, cdp, act) {
  const events = [];
  const onData = (d) => events.push(...d.value);
  cdp.on('Tracing.dataCollected', onData);
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline,v8', transferMode: 'ReportEvents' });
  const wall = await act();
  const ended = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.end');
  await ended;
  cdp.off('Tracing.dataCollected', onData);
  return { wall, ...splitOf(events) };
}

const rows = [];
try {
  const state = await service.control('GET', 'state');
  for (const name of (process.env.SPLIT_CASES ?? 'notes,inventory').split(',')) {
    const c = SCALE_CASES.find((k) => k.name === name);
    for (const n of [c.n / 4, c.n]) {
      await service.reset({ demo: true });
      await service.seed(c.seed(state, n));
      const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, locale: 'pt-BR', timezoneId: 'America/Sao_Paulo' });
      const host = new HostStandIn();
      await host.install(context);
      const page = await context.newPage();
      const login = await service.token(DEMO_USER.email);
      host.vault = JSON.stringify({ token: login.token, user: { user_id: login.user_id, email: login.email, name: login.name } });
      await page.goto(`${site.origin}/#/wishes`);
      await page.getByRole('navigation', { name: 'Navegação principal' }).first().waitFor({ timeout: 30_000 });
      // Every page's chunk loaded before timing: the game page, then back.
      await page.goto(`${site.origin}/#/${c.page}`);
      await page.waitForTimeout(1500);
      await page.evaluate(() => { location.hash = '/wishes'; });
      await page.waitForTimeout(800);
      const cdp = await context.newCDPSession(page);
      const first = c.last(1);
      const open = await traced(page, cdp, () =>
        page.evaluate(async ({ hash, tab, first }) => {
          const start = performance.now();
          location.hash = hash;
          const until = async (probe) => { for (let i = 0; i < 3000 && !probe(); i += 1) await new Promise((r) => setTimeout(r, 5)); };
          if (tab) {
            await until(() => [...document.querySelectorAll('[role="tab"], button')].some((b) => b.textContent.trim().startsWith(tab)));
            [...document.querySelectorAll('[role="tab"], button')].find((b) => b.textContent.trim().startsWith(tab)).click();
          }
          await until(() => document.body.textContent.includes(first));
          await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
          return performance.now() - start;
        }, { hash: `/${c.page}`, tab: c.open, first }));
      rows.push({ case: `${name} ${n}: first render`, ...open });
      if (c.filters) {
        for (const what of ['set', 'cleared']) {
          const figures = await traced(page, cdp, () =>
            page.evaluate(async (what) => {
              const group = document.querySelector('[role="group"][aria-label="Raridade"]');
              const chip = what === 'set' ? group.querySelector('button[aria-pressed="false"]') : group.querySelector('button[aria-pressed="true"]');
              const start = performance.now();
              chip.click();
              await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
              return performance.now() - start;
            }, what));
          rows.push({ case: `${name} ${n}: filter ${what}`, ...figures });
        }
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await site.close();
  await service.stop();
}
const cell = (v) => (typeof v === 'number' ? v.toFixed(0).padStart(7) : String(v).padEnd(34));
process.stdout.write(`${['case', 'wall', 'script', 'style', 'layout', 'paint', 'longest'].map((h, i) => (i ? h.padStart(7) : h.padEnd(34))).join(' ')}\n`);
for (const r of rows) process.stdout.write(`${[r.case, r.wall, r.script, r.style, r.layout, r.paint, r.longest].map(cell).join(' ')}\n`);
