// Lists of 4,000 records from the stand-in service: each page answers soon after its first rows
// show, draws a part of the list (with "Mostrar mais" at its end, clean in the accessibility
// engine) and draws on as the person
// scrolls by wheel or keyboard; Tab walks on into rows not drawn yet, a focused row stays drawn,
// and a card moved by the keyboard into a long column keeps the focus.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { scenario, waitFor, DEMO_USER } from './harness.mjs';

const require = createRequire(new URL('../../../web/package.json', import.meta.url));
const { AxeBuilder } = require('@axe-core/playwright');
// As the accessibility scenarios leave them off: the prescribed colour tokens and titles.
const RULES_LEFT_OFF = ['color-contrast', 'label-content-name-mismatch'];

const USER = DEMO_USER.user_id;
const MANY = 4000;
const HOUR = 3_600_000;
const iso = (at) => new Date(at).toISOString();
const now = Date.now();

/** `count` records, each a copy of `base` with its own id and a numbered text. */
const records = (count, make) => Array.from({ length: count }, (_, i) => make(i));

const game = (state, family, list) => ({ game: { ...state.game, [family]: { ...state.game[family], [USER]: list } } });

// Each page: what to seed, where it is, which tab opens the list, the text of its first row and
// the word every row's text starts with.
const PAGES = [
  {
    name: 'notes',
    seed: () => ({ notes: { [USER]: records(MANY, (i) => ({ id: `n-long-${i}`, title: `Nota longa ${i + 1}`, content: 'Texto da nota.', tags: [], category: 'geral', pinned: false, created_at: iso(now - i * 60_000), updated_at: iso(now - i * 60_000) })) } }),
    hash: '#/notes',
    first: 'Nota longa 1',
  },
  {
    name: 'inventory',
    seed: (state) => ({ inventory: { [USER]: records(MANY, (i) => ({ ...state.inventory[USER][0], id: `it-long-${i}`, name: `Item longo ${i + 1}`, equipped: false })) } }),
    hash: '#/game',
    tab: /Inventário/,
    first: 'Item longo 1',
  },
  {
    name: 'board',
    seed: (state) => {
      const board = state.boards[USER];
      const demo = board.columns.flatMap((c) => c.cards)[0];
      let at = 0;
      const columns = board.columns.map((column, k) => {
        const count = [MANY / 2, MANY / 4, MANY / 4][k] ?? 0;
        const cards = records(count, (i) => ({ ...demo, id: `c-long-${at + i}`, title: `Cartão longo ${at + i + 1}`, list: column.name }));
        at += count;
        return { ...column, cards };
      });
      return { boards: { [USER]: { ...board, columns } } };
    },
    hash: '#/board',
    first: 'Cartão longo 1',
  },
  {
    name: 'memories',
    seed: (state) => ({ memories: { [USER]: records(MANY, (i) => ({ ...state.memories[USER][0], id: `m-long-${i}`, memory: `Memória longa ${i + 1}`, created_at: iso(now - i * 60_000), updated_at: iso(now - i * 60_000) })) } }),
    hash: '#/memories',
    press: 'Registros e auditoria',
    first: 'Memória longa 1',
  },
  {
    name: 'wishes',
    seed: (state) => ({ wishes: { [USER]: records(MANY, (i) => ({ ...state.wishes[USER][0], id: `w-long-${i}`, title: `Desejo longo ${i + 1}`, status: 'ACTIVE', created_at: iso(now - i * 60_000) })) } }),
    hash: '#/wishes',
    first: /Desejo longo \d+/,
  },
  {
    name: 'quests',
    seed: (state) => game(state, 'quests', records(MANY, (i) => ({ ...state.game.quests[USER][0], id: `q-long-${i}`, title: `Meta longa ${i + 1}`, status: 'ACTIVE', deadline: iso(now + (i + 1) * HOUR), expired: false }))),
    hash: '#/game',
    tab: /Metas/,
    first: /Meta longa \d+/,
  },
  {
    name: 'recurring quests',
    seed: (state) => game(state, 'recurring', records(MANY, (i) => ({ ...state.game.recurring[USER][0], id: `rq-long-${i}`, title: `Recorrente longa ${i + 1}`, status: 'ACTIVE' }))),
    hash: '#/game',
    tab: [/Metas/, /Recorrentes/],
    first: /Recorrente longa \d+/,
  },
  {
    name: 'automations',
    seed: (state) => ({
      ...game(state, 'shadows', records(MANY, (i) => ({ ...state.game.shadows[USER][0], id: `sh-long-${i}`, name: `Automação longa ${i + 1}` }))),
    }),
    hash: '#/game',
    tab: /Automações/,
    first: /Automação longa \d+/,
  },
  {
    name: 'study history',
    seed: (state) => {
      const study = state.study[USER];
      const track = study.tracks[0].id;
      const answered = study.lessons.find((l) => l.answered_at);
      const lessons = records(MANY, (i) => ({ ...answered, id: `les-long-${i}`, track_id: track, title: `Lição longa ${i + 1}`, answered_at: iso(now - (i + 1) * HOUR), lesson_date: iso(now - (i + 1) * HOUR).slice(0, 10) }));
      return { study: { [USER]: { ...study, lessons } } };
    },
    hash: '#/study',
    first: /Lição longa \d+/,
    // The service sends the newest lessons of a track only: a part, whatever the track holds.
    sentInPart: true,
  },
  {
    name: 'study sources',
    seed: (state) => {
      const study = state.study[USER];
      const sources = records(MANY, (i) => ({ ...study.sources[0], id: `src-long-${i}`, track_id: study.tracks[0].id, title: `Fonte longa ${i + 1}.pdf`, status: 'READY', error: null }));
      return { study: { [USER]: { ...study, sources } } };
    },
    hash: '#/study',
    first: /Fonte longa \d+/,
  },
];

/** Opens the page of `c` signed in, with its list seeded. */
async function openSeeded(s, c) {
  await s.service.reset({ demo: true });
  const state = await s.service.control('GET', 'state');
  await s.service.seed(c.seed(state));
  await s.startSignedInAs();
  await s.open(c.hash);
  if (c.press) await s.page.getByRole('button', { name: c.press }).click();
  for (const tab of [c.tab ?? []].flat()) await s.page.getByRole('tab', { name: tab }).click();
  await s.page.getByText(c.first).first().waitFor({ timeout: 30_000 });
}

/** How many elements hold a row's text (the text's innermost element), i.e. rows drawn. */
const drawnRows = (s, word) =>
  s.page.evaluate((w) => [...document.querySelectorAll('body *')].filter((el) => el.childElementCount === 0 && el.textContent.startsWith(w)).length, word);

/** Milliseconds the page takes to run a task after the next frame: how soon it answers. */
const answerMs = (s) => s.page.evaluate(() => new Promise((r) => { const t = performance.now(); requestAnimationFrame(() => setTimeout(() => r(performance.now() - t), 0)); }));

for (const c of PAGES) {
  scenario(`${c.name}: ${MANY} records draw a first part and the page answers`, async (s) => {
    await openSeeded(s, c);
    const word = (typeof c.first === 'string' ? c.first : c.first.source).split(' ').slice(0, 2).join(' ');
    // Generous: a page drawing every row keeps the main thread for seconds.
    assert.ok((await answerMs(s)) < 3000, 'the page answers');
    const drawn = await drawnRows(s, word);
    assert.ok(drawn > 0 && drawn <= 400, `${drawn} of ${MANY} rows drawn`);
    if (!c.sentInPart) await s.page.getByRole('button', { name: 'Mostrar mais' }).first().waitFor({ state: 'attached' });
    // The part and its end pass the accessibility engine as the short list does.
    const results = await new AxeBuilder({ page: s.page }).disableRules(RULES_LEFT_OFF).analyze();
    assert.deepEqual(results.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious').map((v) => `${v.id}: ${v.help}`), []);
  });
}

const NOTES = PAGES.find((c) => c.name === 'notes');
const BOARD = PAGES.find((c) => c.name === 'board');
const noteRows = (s) => drawnRows(s, 'Nota longa');

scenario('the wheel and the keyboard scroll on through a long list, drawing as they go', async (s) => {
  await openSeeded(s, NOTES);
  const first = await noteRows(s);
  await s.page.mouse.move(640, 500);
  for (let i = 0; i < 12; i += 1) await s.page.mouse.wheel(0, 3000);
  await waitFor('more notes after the wheel', async () => (await noteRows(s)) > first);
  const wheeled = await noteRows(s);
  assert.ok(wheeled < MANY, 'the wheel draws what it reaches, not every note');

  await s.page.locator('body').click({ position: { x: 5, y: 5 } });
  for (let i = 0; i < 10; i += 1) await s.page.keyboard.press('End');
  await waitFor('more notes after End', async () => (await noteRows(s)) > wheeled);
  for (let i = 0; i < 10; i += 1) await s.page.keyboard.press('PageDown');
  assert.ok((await answerMs(s)) < 3000, 'the page answers while it draws on');
});

scenario('Tab walks from the last drawn row into the rows drawn after it, and a focused row stays', async (s) => {
  await openSeeded(s, NOTES);
  const drawn = await noteRows(s);
  // The last drawn note's first button, then Tab on: past the end of the drawn part.
  const last = s.page.getByRole('article', { name: `Nota longa ${drawn}`, exact: true });
  await last.getByRole('button').last().focus();
  for (let i = 0; i < 3; i += 1) await s.page.keyboard.press('Tab');
  const focused = await s.page.evaluate(() => document.activeElement?.closest('[data-row-key]')?.getAttribute('aria-label') ?? document.activeElement?.textContent);
  const number = Number(/^Nota longa (\d+)$/.exec(focused)?.[1]);
  assert.ok(number > drawn, `the focus went on to a note after the first part, not to ${JSON.stringify(focused)}`);

  // Scrolled far away by wheel, the focused note stays in the document.
  await s.page.mouse.move(640, 500);
  for (let i = 0; i < 10; i += 1) await s.page.mouse.wheel(0, 4000);
  assert.equal(await s.page.evaluate(() => document.activeElement?.closest('[data-row-key]')?.getAttribute('aria-label')), focused);
});

scenario('a card moved by the keyboard into a long column keeps the focus through the read after it', async (s) => {
  await openSeeded(s, BOARD);
  const title = 'Cartão longo 1';
  await s.page.getByRole('button', { name: `Mover ${title}`, exact: true }).focus();
  await s.page.keyboard.press('ArrowRight');
  const doing = s.page.getByRole('region', { name: 'Coluna Doing' });
  await doing.getByRole('article', { name: title, exact: true }).waitFor();
  await waitFor('the move to reach the service', async () => (await s.serviceRequests()).some((r) => r.method === 'POST' && r.path.endsWith('/move')));
  // The board is read again after the move: the card keeps the focus in its new column.
  await waitFor('the board read after the move', async () => (await s.serviceRequests()).filter((r) => r.method === 'GET' && /\/board$/.test(r.path)).length >= 2);
  await s.page.waitForTimeout(500);
  const holder = await s.page.evaluate(() => document.activeElement?.closest('[data-board-card]')?.getAttribute('data-board-card'));
  assert.equal(holder, 'c-long-0');
  assert.ok((await doing.getByRole('article').count()) < MANY / 4, 'Doing still draws a part');
});
