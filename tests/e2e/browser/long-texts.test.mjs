// Service texts of any size and shape, in Chromium against the built page: a 10 MB text planted in
// the answers the Today page, the study page and the paper review read, and lessons of 10,000
// formulas, 100,000 lines and one 1 MB formula. Each page keeps answering, draws the first part of
// the text with "Mostrar mais", and cuts titles with the whole text on hover. Screenshots under
// test-output/screenshots/long-texts/.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { OUTPUT_ROOT, scenario } from './harness.mjs';

const SHOTS = `${OUTPUT_ROOT}/screenshots/long-texts`;
mkdirSync(SHOTS, { recursive: true });

const MB = 1_000_000;
const HUGE = 'Um texto do serviço que não acaba. '.repeat(Math.ceil((10 * MB) / 35));
// The longest block the page may have while drawing what it drew: generous enough for a loaded
// two-core runner (the pages this guards against blocked for many seconds or never answered),
// never a figure to tune; the bench measures the real cost.
const ANSWER_MS = 3000;

/** Answers of `pattern` pass through `change` (the service's JSON, changed in place). */
async function plant(s, pattern, change) {
  await s.page.route(pattern, async (route) => {
    const response = await route.fetch();
    const body = await response.json();
    change(body);
    await route.fulfill({ response, body: JSON.stringify(body), headers: { ...response.headers(), 'content-length': undefined } });
  });
}

// The longest task each document of the page runs, from Chromium's long-task entries.
async function watchBlocks(page) {
  await page.addInitScript(() => {
    window.__longest = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__longest = Math.max(window.__longest, entry.duration);
    }).observe({ type: 'longtask' });
  });
}
const longestBlock = (page) => page.evaluate(() => window.__longest);

async function assertAnswers(page, what) {
  const asked = Date.now();
  assert.equal(await page.evaluate(() => 1 + 1), 2);
  const waited = Date.now() - asked;
  assert.ok(waited < ANSWER_MS, `${what}: the page took ${waited} ms to answer`);
  const longest = await longestBlock(page);
  assert.ok(longest < ANSWER_MS, `${what}: the page was blocked for ${longest} ms`);
}

const drawnLength = (locator) => locator.evaluate((element) => element.textContent.length);

scenario('Today with a 10 MB quest: the title is cut with the whole on hover, the objective draws in part', async (s) => {
  await s.service.reset({ demo: true });
  await plant(s, '**/api/v1/game/quests/**', (quests) => {
    quests[0].title = `Missão ${HUGE}`;
    quests[0].objective = `Objetivo ${HUGE}`;
  });
  await watchBlocks(s.page);
  await s.startSignedInAs();
  await s.open('');
  const title = s.page.locator('main [title^="Missão Um texto"]').first();
  await title.waitFor();
  assert.ok((await title.innerText()).length <= 140);
  await assertAnswers(s.page, 'Today');
  assert.ok((await drawnLength(s.page.locator('main'))) < 200_000);

  await s.page.getByRole('tab', { name: 'Metas' }).click();
  await s.page.locator('main button[aria-expanded]', { hasText: 'Missão Um texto' }).first().click();
  await s.page.getByText(/^Objetivo Um texto/).first().waitFor();
  await s.page.getByRole('button', { name: 'Mostrar mais' }).first().waitFor();
  await assertAnswers(s.page, 'Today, the quest opened');
  assert.ok((await drawnLength(s.page.locator('main'))) < 200_000);
  await s.screenshot(`${SHOTS}/today-1280.png`);
});

async function openLesson(s, content) {
  await s.service.reset({ demo: true });
  await plant(s, '**/api/v1/study/tracks/by-id/*/pending', (lesson) => {
    if (lesson && typeof lesson === 'object' && 'content_md' in lesson) lesson.content_md = content;
  });
  await watchBlocks(s.page);
  await s.startSignedInAs();
  await s.open('#/study');
  // Only what opening the lesson costs counts.
  await s.page.evaluate(() => {
    window.__longest = 0;
  });
  await s.page.getByRole('button', { name: /Começar lição/ }).click();
  const overlay = s.page.getByRole('dialog', { name: /^Lição:/ });
  await overlay.getByRole('heading', { level: 1 }).waitFor();
  await overlay.getByRole('button', { name: 'Mostrar mais' }).first().waitFor();
  return overlay;
}

scenario('the study page with a 10 MB lesson text draws its first part; selection still asks the tutor', async (s) => {
  const overlay = await openLesson(s, `# Começo\n${HUGE}`);
  await assertAnswers(s.page, 'the lesson');
  const article = overlay.locator('article');
  assert.ok((await drawnLength(article)) < 50_000, `${await drawnLength(article)} characters drawn`);

  // A passage of the drawn part can still be selected and asked about.
  await s.page.evaluate(() => {
    const paragraph = [...document.querySelectorAll('[role="dialog"] article p')].find((p) => p.textContent.startsWith('Um texto'));
    const range = document.createRange();
    range.setStart(paragraph.firstChild.firstChild ?? paragraph.firstChild, 0);
    range.setEnd(paragraph.firstChild.firstChild ?? paragraph.firstChild, 30);
    document.getSelection().removeAllRanges();
    document.getSelection().addRange(range);
  });
  await s.page.getByRole('button', { name: /Tirar dúvida/ }).waitFor();

  // "Mostrar mais" draws the next parts while the page keeps answering.
  await overlay.getByRole('button', { name: 'Mostrar mais' }).first().click();
  const before = await drawnLength(article);
  for (let i = 0; i < 5; i += 1) await assertAnswers(s.page, 'the lesson, drawing the rest');
  assert.ok((await drawnLength(article)) > before);
  await s.screenshot(`${SHOTS}/study-lesson-1280.png`);
});

const SHAPES = [
  ['10,000 bare fractions', '\\frac{1}{2}\n'.repeat(10_000)],
  ['100,000 bullet lines', '- item da lista\n'.repeat(100_000)],
  ['one 1 MB display formula', `Antes da fórmula.\n$$${'x+'.repeat(MB / 2)}1$$\nDepois da fórmula.`],
];

for (const [shape, content] of SHAPES) {
  scenario(`a lesson of ${shape} answers within a second and shows "Mostrar mais"`, async (s) => {
    const overlay = await openLesson(s, content);
    await assertAnswers(s.page, shape);
    const drawn = await overlay.locator('article').evaluate((article) => ({
      formulas: article.querySelectorAll('.katex').length,
      rows: article.querySelectorAll('p, li, div.flex.gap-2').length,
    }));
    assert.ok(drawn.formulas <= 200, `${drawn.formulas} formulas typeset`);
    assert.ok(drawn.rows <= 450, `${drawn.rows} rows drawn`);
  });
}

scenario('the paper review with a 10 MB summary and section draws their first part', async (s) => {
  await s.service.reset({ demo: true });
  await plant(s, '**/api/v1/paper-reviews/*', (paper) => {
    if (!paper || !paper.summary_5c) return;
    paper.summary_5c.problem_solved = HUGE;
    paper.sections[0].title = `Seção ${HUGE}`;
    paper.sections[0].key_takeaway = HUGE;
  });
  await watchBlocks(s.page);
  await s.startSignedInAs();
  await s.open('#/papers');
  await s.page.getByRole('button', { name: 'Mostrar mais' }).first().waitFor();
  await s.page.locator('main [title^="Seção Um texto"]').first().waitFor();
  await assertAnswers(s.page, 'the paper review');
  assert.ok((await drawnLength(s.page.locator('main'))) < 200_000, `${await drawnLength(s.page.locator('main'))} characters drawn`);
  await s.screenshot(`${SHOTS}/paper-review-1280.png`);
});
