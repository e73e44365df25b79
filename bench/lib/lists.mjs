// The list pages at scale in the driven run. `LIST_CASES` join the scale cases (N/4 against N,
// seeded through the control API); `MEGA_CASES` give every list page an answer of 1 MB of records
// and compare the longest main-thread block while it opens with the demo answer's.

const USER = 'u-demo';
const MB = 1024 * 1024;
const iso = (at) => new Date(at).toISOString();
const now = Date.now();

/** `count` copies of the demo records, each with its own id and a numbered text in `field`. */
function copies(demo, count, field, name, extra = () => ({})) {
  return Array.from({ length: count }, (_, i) => ({ ...demo[i % demo.length], id: `scale-${i}`, [field]: `${name} ${i + 1}`, ...extra(i) }));
}

/** As many copies as make `bytes` of JSON. */
function copiesOf(bytes, demo, field, name, extra) {
  const one = JSON.stringify(copies(demo, 1, field, name, extra)[0]).length + 1;
  return copies(demo, Math.ceil(bytes / one), field, name, extra);
}

const gameFamily = (state, family, list) => ({ game: { ...state.game, [family]: { ...state.game[family], [USER]: list } } });

const wishes = (state, list) => ({ wishes: { [USER]: list } });
const lessons = (state, make) => {
  const study = state.study[USER];
  const track = study.tracks[0].id;
  const answered = study.lessons.filter((l) => l.answered_at);
  return { study: { [USER]: { ...study, lessons: make(answered, track) } } };
};
const lessonExtra = (track) => (i) => ({ track_id: track, answered_at: iso(now - (i + 1) * 3_600_000), lesson_date: iso(now - (i + 1) * 3_600_000).slice(0, 10) });

export const LIST_CASES = [
  {
    name: 'wishes',
    n: 500,
    page: 'wishes',
    seed: (state, n) => wishes(state, copies(state.wishes[USER], n, 'title', 'Desejo de escala', (i) => ({ created_at: iso(now - i * 60_000) }))),
    last: () => 'Desejo de escala 1',
    budget: 1.5,
  },
  {
    // The service sends a track's newest 30 lessons: the page's cost cannot grow with the history.
    name: 'study history',
    n: 500,
    page: 'study',
    seed: (state, n) => lessons(state, (answered, track) => copies(answered, n, 'title', 'Lição de escala', lessonExtra(track))),
    last: () => 'Lição de escala 1',
    budget: 1.5,
  },
];

// Every list page with 1 MB of records: the page, its tabs, the seed, the text that shows it drawn.
export const MEGA_CASES = [
  { name: 'notes', page: 'notes', seed: (s) => ({ notes: { [USER]: copiesOf(MB, s.notes[USER], 'title', 'Nota grande', (i) => ({ pinned: false, updated_at: iso(now - i * 60_000) })) } }), demo: (s) => s.notes[USER][0].title, last: 'Nota grande 1' },
  { name: 'inventory', page: 'game', tab: 'Inventário', seed: (s) => ({ inventory: { [USER]: copiesOf(MB, s.inventory[USER], 'name', 'Item grande', () => ({ equipped: false })) } }), demo: (s) => s.inventory[USER].find((i) => !i.equipped).name, last: 'Item grande 1' },
  {
    name: 'board',
    page: 'board',
    seed: (s) => {
      const board = s.boards[USER];
      const demo = board.columns.flatMap((c) => c.cards);
      const cards = copiesOf(MB, demo, 'title', 'Cartão grande');
      const per = Math.ceil(cards.length / board.columns.length);
      return { boards: { [USER]: { ...board, columns: board.columns.map((c, k) => ({ ...c, cards: cards.slice(k * per, (k + 1) * per).map((card) => ({ ...card, list: c.name })) })) } } };
    },
    demo: (s) => s.boards[USER].columns[0].cards[0].title,
    last: 'Cartão grande 1',
  },
  { name: 'memories', page: 'memories', tab: 'Registros e auditoria', seed: (s) => ({ memories: { [USER]: copiesOf(MB, s.memories[USER], 'memory', 'Memória grande', (i) => ({ created_at: iso(now - i * 60_000), updated_at: iso(now - i * 60_000) })) } }), demo: (s) => s.memories[USER][0].memory, last: 'Memória grande 1' },
  { name: 'wishes', page: 'wishes', seed: (s) => wishes(s, copiesOf(MB, s.wishes[USER], 'title', 'Desejo grande', (i) => ({ created_at: iso(now - i * 60_000) }))), demo: (s) => s.wishes[USER][0].title, last: 'Desejo grande' },
  { name: 'quests', page: 'game', tab: 'Metas', seed: (s) => gameFamily(s, 'quests', copiesOf(MB, s.game.quests[USER], 'title', 'Meta grande', () => ({ status: 'ACTIVE' }))), demo: (s) => s.game.quests[USER][0].title, last: 'Meta grande' },
  { name: 'recurring quests', page: 'game', tab: ['Metas', 'Recorrentes'], seed: (s) => gameFamily(s, 'recurring', copiesOf(MB, s.game.recurring[USER], 'title', 'Recorrente grande', () => ({ status: 'ACTIVE' }))), demo: (s) => s.game.recurring[USER].find((q) => q.status === 'ACTIVE').title, last: 'Recorrente grande' },
  { name: 'automations', page: 'game', tab: 'Automações', seed: (s) => gameFamily(s, 'shadows', copiesOf(MB, s.game.shadows[USER], 'name', 'Automação grande')), demo: (s) => s.game.shadows[USER][0].name, last: 'Automação grande' },
  {
    name: 'study sources',
    page: 'study',
    seed: (s) => {
      const study = s.study[USER];
      const track = study.tracks[0].id;
      return { study: { [USER]: { ...study, sources: copiesOf(MB, study.sources, 'title', 'Fonte grande', () => ({ track_id: track, status: 'READY', error: null })) } } };
    },
    demo: (s) => s.study[USER].sources.find((x) => x.track_id === s.study[USER].tracks[0].id).title,
    last: 'Fonte grande',
  },
];

/**
 * Each 1 MB case against the demo answer: the longest main-thread block while the page opens.
 * `run(body)` runs a page script; `timeOpen` is the scale cases' opener.
 */
export async function megaRuns(run, service, timeOpen, log) {
  // No reset here: it would end the page's session. Each case puts the demo families back.
  const state = await service.control('GET', 'state');
  const out = {};
  for (const c of MEGA_CASES) {
    const seed = c.seed(state);
    const demoFamilies = Object.fromEntries(Object.keys(seed).map((key) => [key, state[key]]));
    try {
      const demo = await run(timeOpen(c.page, c.demo(state), c.tab));
      await service.seed(seed);
      const mega = await run(timeOpen(c.page, c.last, c.tab));
      out[c.name] = { demo: demo.block, mega: mega.block, open: mega.open };
      log(`1 MB list ${c.name}: longest block ${mega.block.toFixed(0)} ms (demo ${demo.block.toFixed(0)} ms), open ${mega.open.toFixed(0)} ms`);
    } catch (e) {
      out[c.name] = { error: String(e.message).split('\n')[0].slice(0, 60) };
      log(`1 MB list ${c.name}: ${e.message}`);
    } finally {
      await service.seed(demoFamilies);
    }
  }
  return out;
}

/** The table's rows: the 4,000-card board's longest block against the 500-card one's, and the 1 MB lists. */
export function addListRows(table, driven, fmt) {
  const [small, large] = [driven.scale?.board?.[500], driven.scale?.['board-4000']?.[4000]];
  const failed = small?.error ?? large?.error ?? (small && large ? null : driven.error ?? 'not measured');
  table.add({
    name: 'scale: board 4000, longest main-thread block while it opens',
    value: failed ? `n/a: ${failed}` : fmt.ms(large?.block),
    anchor: `500 cards: ${fmt.ms(small?.block)}`,
    ratio: large?.block / small?.block,
    budget: '≤ 2.00×',
    holds: !failed && large.block / small.block <= 2,
  });
  for (const c of MEGA_CASES) {
    const m = driven.mega?.[c.name];
    const missing = m?.error ?? (m ? null : driven.error ?? 'not measured');
    table.add({
      name: `1 MB list: ${c.name}, longest main-thread block while it opens`,
      value: missing ? `n/a: ${missing}` : fmt.ms(m.mega),
      anchor: `demo answer: ${missing ? 'n/a' : fmt.ms(m.demo)}`,
      ratio: m?.mega / m?.demo,
    });
  }
}
