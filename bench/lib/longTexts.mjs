// The cases of the long-text bench: a page opened with a 10 MB text planted in the service's
// answer, and a lesson of each hostile shape, each against the same page with the demo answer.
// The figure is the longest main-thread block from the navigation (or the lesson's opening) until
// the first part is drawn and the page has settled, from Chromium's long-task entries; a block
// under the long-task threshold counts as that threshold (50 ms), so a ratio of ×1 means "no
// longer than a normal page's". A page case also measures the same 10 MB in a field no page draws:
// what receiving and reading the answer costs, which no drawing can save.

const MB = 1_000_000;
export const HUGE = 'Um texto do serviço que não acaba. '.repeat(Math.ceil((10 * MB) / 35));
export const LONG_TASK_MS = 50;
const SETTLE_MS = 500;

/** Answers of `pattern` pass through `change` (the service's JSON, changed in place). */
export async function plant(page, pattern, change) {
  await page.route(pattern, async (route) => {
    const response = await route.fetch();
    const body = await response.json();
    change(body);
    await route.fulfill({ response, body: JSON.stringify(body), headers: { ...response.headers(), 'content-length': undefined } });
  });
}

/** Records the longest long task of every document of the page in `window.__longest`. */
export async function watchBlocks(page) {
  await page.addInitScript(() => {
    window.__longest = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__longest = Math.max(window.__longest, entry.duration);
    }).observe({ type: 'longtask' });
  });
}

const resetBlocks = (page) => page.evaluate(() => (window.__longest = 0));

async function settledLongest(page) {
  await page.waitForTimeout(SETTLE_MS);
  return Math.max(LONG_TASK_MS, await page.evaluate(() => window.__longest));
}

async function openLesson(s, content, undrawn = false) {
  if (content !== null || undrawn) {
    await plant(s.page, '**/api/v1/study/tracks/by-id/*/pending', (lesson) => {
      if (!lesson || typeof lesson !== 'object' || !('content_md' in lesson)) return;
      if (undrawn) lesson.unused = HUGE;
      else lesson.content_md = content;
    });
  }
  await s.startSignedInAs();
  await s.open('#/study');
  const start = s.page.getByRole('button', { name: /Começar lição/ });
  await start.waitFor();
  await s.page.waitForTimeout(SETTLE_MS);
  await resetBlocks(s.page);
  await start.click();
  await s.page.getByRole('dialog', { name: /^Lição:/ }).getByRole('heading', { level: 1 }).waitFor();
  return settledLongest(s.page);
}

async function openPage(s, hash, ready) {
  await s.startSignedInAs();
  await s.page.waitForTimeout(SETTLE_MS);
  await resetBlocks(s.page);
  await s.open(hash);
  await ready(s.page).first().waitFor();
  return settledLongest(s.page);
}

/** Each case measures one opening; `hostile` is false (the demo), true (its text) or 'undrawn'. */
export const CASES = [
  {
    name: 'Today, a 10 MB quest title',
    anchor: 'the demo answer',
    undrawn: true,
    run: async (s, hostile) => {
      if (hostile) {
        await plant(s.page, '**/api/v1/game/quests/**', (quests) => {
          if (hostile === 'undrawn') quests[0].unused = HUGE;
          else quests[0].title = `Missão ${HUGE}`;
        });
      }
      return openPage(s, '', (page) => page.getByRole('tab', { name: 'Metas' }));
    },
  },
  {
    name: 'study, a 10 MB lesson text',
    anchor: 'the demo lesson',
    undrawn: true,
    run: (s, hostile) => openLesson(s, hostile === 'undrawn' ? null : hostile ? `# Começo\n${HUGE}` : null, hostile === 'undrawn'),
  },
  {
    name: 'paper review, a 10 MB summary',
    anchor: 'the demo answer',
    undrawn: true,
    run: async (s, hostile) => {
      if (hostile) {
        await plant(s.page, '**/api/v1/paper-reviews/*', (paper) => {
          if (!paper || !paper.summary_5c) return;
          if (hostile === 'undrawn') paper.unused = HUGE;
          else paper.summary_5c.problem_solved = HUGE;
        });
      }
      return openPage(s, '#/papers', (page) => page.getByText('Roteiro da aula', { exact: false }));
    },
  },
  { name: 'lesson of 10,000 bare fractions', anchor: 'the demo lesson', run: (s, hostile) => openLesson(s, hostile ? '\\frac{1}{2}\n'.repeat(10_000) : null) },
  { name: 'lesson of 100,000 bullet lines', anchor: 'the demo lesson', run: (s, hostile) => openLesson(s, hostile ? '- item da lista\n'.repeat(100_000) : null) },
  {
    name: 'lesson of one 1 MB formula',
    anchor: 'the demo lesson',
    run: (s, hostile) => openLesson(s, hostile ? `Antes da fórmula.\n$$${'x+'.repeat(MB / 2)}1$$\nDepois da fórmula.` : null),
  },
];
