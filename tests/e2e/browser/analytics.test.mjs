// The progress page in Chromium (jsdom gives charts no size): the demo account sees every section
// drawn and no downloads panel; staff sees the panel and switches its period. Screenshots at a
// desktop and a phone width.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');
const STAFF = { email: 'staff@quillmark.app' };

async function openProgress(s, user) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs(user);
  await s.page.evaluate(() => {
    window.location.hash = '#/analytics';
  });
  await s.page.getByRole('region', { name: 'Board & Notas' }).waitFor();
}

async function shoot(s, name, { full = false } = {}) {
  await mkdir(SHOTS, { recursive: true });
  await s.page.evaluate(() => document.fonts.ready);
  await s.page.screenshot({ path: join(SHOTS, `${name}.png`), fullPage: full });
}

// Every chart the page drew has a surface with a size.
const drawnCharts = (page) =>
  page.evaluate(() => [...document.querySelectorAll('svg.recharts-surface')].filter((svg) => svg.getBoundingClientRect().width > 0).length);

for (const width of [1280, 390]) {
  scenario(`the demo account's progress at ${width} pixels: every section drawn, no downloads`, async (s) => {
    await openProgress(s);
    const page = s.page;
    for (const section of ['O você', 'Metas', 'Board & Notas']) await page.getByRole('region', { name: section, exact: true }).waitFor();
    await page.getByRole('region', { name: 'Atributos' }).locator('svg.recharts-surface').waitFor();
    await page.getByRole('region', { name: 'Histórico de pontos' }).locator('svg.recharts-surface').waitFor();
    await page.getByText('WIP capacity').waitFor();
    // The demo board's Doing list: 31 points against a capacity of 25.
    await page.getByText('Sobrecarregado: 100% da capacidade').waitFor();
    await page.getByText('Média: 17 pts/sprint').waitFor();
    // Bars, pies, areas and lines: the radar, history, velocity, categories, activity, tags, types, timeline, sources.
    assert.ok((await drawnCharts(page)) >= 9, `charts drawn: ${await drawnCharts(page)}`);
    assert.equal(await page.getByRole('region', { name: 'Downloads dos apps' }).count(), 0);
    const reads = (await s.serviceRequests()).filter((r) => r.path.endsWith('/analytics/downloads'));
    assert.ok(reads.length >= 1, 'the panel asked and was refused');
    await page.waitForTimeout(600); // the charts' entry animations
    if (width > 800) await shoot(s, `analytics-demo-${width}`, { full: true });
    else {
      // A phone shows a window at a time: one shot per section, as the user scrolls to it.
      for (const [section, name] of [['O você', 'voce'], ['Metas', 'metas'], ['Board & Notas', 'board']]) {
        await page.getByRole('region', { name: section, exact: true }).evaluate((el) => el.scrollIntoView({ block: 'start' }));
        await shoot(s, `analytics-demo-${width}-${name}`);
      }
    }
  }, { viewport: { width, height: width > 800 ? 900 : 844 } });
}

scenario('staff sees the downloads panel and switches its period', async (s) => {
  await openProgress(s, STAFF);
  const page = s.page;
  const panel = page.getByRole('region', { name: 'Downloads dos apps' });
  await panel.getByRole('table', { name: 'Por plataforma, versão e origem' }).waitFor();
  await panel.getByText(/^Coleta desde \d{2}\/\d{2}\/\d{4}/).waitFor();
  await shoot(s, 'analytics-staff-downloads-1280');
  await panel.getByLabel('Período dos downloads').selectOption('7');
  await panel.getByText(/· Leitura às \d{2}:\d{2}$/).waitFor();
  const periods = (await s.serviceRequests()).filter((r) => r.path.endsWith('/analytics/downloads')).map((r) => r.query.days);
  assert.deepEqual([periods[0], periods.at(-1)], ['30', '7']);
  await panel.getByText('Ver downloads por dia').click();
  const days = await panel.locator('details tbody tr').count();
  assert.ok(days >= 1 && days <= 7, `days listed: ${days}`);
});
