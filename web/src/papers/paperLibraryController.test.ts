import { fakeApi } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { makePaper, makeSection } from '../test/paperRecords';
import { PAPER_TEXTS } from './paperLibrary';
import { PaperLibraryController, type PaperDetailState, type PaperLibraryApi } from './paperLibraryController';
import type { PaperReview } from './paperRecords';

const A = makePaper({ id: 'a', title: 'Primeiro' });
const B = makePaper({ id: 'b', title: 'Segundo' });
const NEW = makePaper({ id: 'novo', title: 'Recém-chegado' });
const pdf = () => new File(['%PDF-1.4'], 'novo.pdf', { type: 'application/pdf' });

function setUp(initial: PaperReview[] = [A, B], { confirmed = true } = {}) {
  fakeApi.reset();
  const papers = [...initial];
  fakeApi.answer('listPaperReviews', () => [...papers]);
  fakeApi.answer('getPaperReview', ([id]: unknown[]) => papers.find((p) => p.id === id) ?? null);
  const alerts: string[] = [];
  const library = new PaperLibraryController({
    api: fakeApi.api as unknown as PaperLibraryApi,
    alert: (text) => alerts.push(text),
    confirm: async () => confirmed,
  });
  // What the studio hears: the id of every detail read that lands, null when the paper shown goes.
  const told: (string | null)[] = [];
  library.followReads((paper) => told.push(paper ? String(paper.id) : null));
  // Every detail the page would draw, in order.
  const seen: PaperDetailState[] = [];
  library.subscribe(() => {
    const { detail } = library.getState();
    if (seen.at(-1) !== detail) seen.push(detail);
  });
  return { papers, library, alerts, told, seen };
}

const flush = () => flushMicrotasks(20);
const shownId = (library: PaperLibraryController) => {
  const { detail } = library.getState();
  return detail.kind === 'ready' ? `ready:${detail.paper.id}` : detail.kind === 'none' ? 'none' : `${detail.kind}:${detail.id}`;
};
const titles = (library: PaperLibraryController) => library.getState().list.map((p) => p.title);
const reads = () => fakeApi.callsOf('getPaperReview').map(([id]) => id);

async function loaded(initial?: PaperReview[], options?: { confirmed?: boolean }) {
  const world = setUp(initial, options);
  await world.library.reload();
  await flush();
  world.told.length = 0;
  world.seen.length = 0;
  fakeApi.clearCalls();
  return world;
}

describe('selection', () => {
  it.each([
    ['the first load selects the first paper', async () => {}, 'a', 'ready:a', []],
    ['a pick reads the picked paper and tells the old one away', async (l: PaperLibraryController) => l.select('b'), 'b', 'ready:b', [null, 'b']],
    ['picking the selected paper again reads nothing', async (l: PaperLibraryController) => l.select('a'), 'a', 'ready:a', []],
    ['no selection empties the detail', async (l: PaperLibraryController) => l.select(null), null, 'none', [null]],
    ['a reload keeps the selection', async (l: PaperLibraryController) => {
      l.select('b');
      await flush();
      await l.reload();
    }, 'b', 'ready:b', [null, 'b']],
    ['a reload prefers the id it is given', async (l: PaperLibraryController) => l.reload('b'), 'b', 'ready:b', [null, 'b']],
  ] as const)('%s', async (_name, act, selection, detail, heard) => {
    const { library, told } = await loaded();
    await act(library);
    await flush();
    expect(library.getState().selection).toBe(selection);
    expect(shownId(library)).toBe(detail);
    expect(told).toEqual(heard);
  });

  it('a failed detail shows failed with an alert, and picking it again reads it once more', async () => {
    const { library, alerts } = await loaded();
    fakeApi.failOnce('getPaperReview', 503, 'Serviço fora do ar');
    library.select('b');
    await flush();
    expect(shownId(library)).toBe('failed:b');
    expect(alerts).toEqual(['Serviço fora do ar']);
    library.select('b');
    await flush();
    expect(shownId(library)).toBe('ready:b');
    expect(reads()).toEqual(['b', 'b']);
  });
});

describe('detail reads that race', () => {
  it.each([
    ['the later read answers first', ['last', 'first']],
    ['the earlier read answers first', ['first', 'last']],
  ] as const)('only the last pick shows: %s', async (_name, order) => {
    const { library, told, seen } = await loaded();
    // b, then a (answered at once), then b again: the first read of b is held, and so is the last.
    const first = fakeApi.hold('getPaperReview');
    library.select('b');
    library.select('a');
    const last = fakeApi.hold('getPaperReview');
    library.select('b');
    const answers = { first: () => first.resolve({ ...B, title: 'Segundo, velho' }), last: () => last.resolve(B) };
    for (const which of order) {
      answers[which]();
      await flush();
    }
    expect(library.paper()?.title).toBe('Segundo');
    expect(told.filter((id) => id !== null)).toEqual(['b']);
    // Nothing of "a" was ever drawn under the picks.
    expect(seen.some((d) => d.kind === 'ready' && d.paper.id === 'a')).toBe(false);
  });

  it('a read that fails after a later one landed changes nothing', async () => {
    const { library, alerts } = await loaded();
    const slow = fakeApi.hold('getPaperReview');
    library.select('b');
    library.select('a');
    await flush();
    slow.reject(new Error('tarde'));
    await flush();
    expect(shownId(library)).toBe('ready:a');
    expect(alerts).toEqual([]);
  });
});

describe('a new paper', () => {
  it.each([
    ['with the studio closed it is selected and read', false, 'novo', 'ready:novo', null],
    [
      'under an open studio it joins the list with its notice and the studio keeps its paper',
      true,
      'a',
      'ready:a',
      '“Recém-chegado” chegou à sua biblioteca e abre quando você sair do estúdio.',
    ],
  ] as const)('%s', async (_name, studioOpen, selection, detail, notice) => {
    const { library, papers, told } = await loaded();
    const before = library.getState().detail;
    if (studioOpen) library.studioShown(true);
    library.setDepth(9);
    const upload = fakeApi.hold('uploadPaperReview');
    const sending = library.upload(pdf());
    expect(library.getState().busy).toBe(true);
    papers.unshift(NEW);
    upload.resolve(NEW);
    await sending;
    await flush();
    expect(fakeApi.callsOf('uploadPaperReview')[0][1]).toEqual({ level: 9 });
    expect(titles(library)).toEqual(['Recém-chegado', 'Primeiro', 'Segundo']);
    expect(library.getState()).toMatchObject({ selection, busy: false, arrived: notice === null ? null : { id: 'novo', text: notice } });
    expect(shownId(library)).toBe(detail);
    if (studioOpen) {
      expect(library.getState().detail).toBe(before);
      expect(told).toEqual([]);
      library.studioShown(false);
      await flush();
      expect(library.getState()).toMatchObject({ selection: 'novo', arrived: null });
      expect(shownId(library)).toBe('ready:novo');
    }
    expect(told).toEqual([null, 'novo']);
  });

  it('an import under an open studio empties the field and waits for the studio too', async () => {
    const { library, papers } = await loaded();
    library.studioShown(true);
    library.setArxivText(' 1706.03762 ');
    papers.unshift(NEW);
    fakeApi.answer('importArxivPaperReview', NEW);
    await library.importArxiv();
    await flush();
    expect(fakeApi.callsOf('importArxivPaperReview')).toEqual([[{ arxiv: '1706.03762', level: 5 }]]);
    expect(library.getState()).toMatchObject({ arxivText: '', selection: 'a', arrived: { id: 'novo' } });
    library.studioShown(false);
    await flush();
    expect(shownId(library)).toBe('ready:novo');
  });

  it('a second upload while the first is on its way sends nothing; a failed one keeps the form', async () => {
    const { library, alerts } = await loaded();
    library.setArxivText('1706.03762');
    const upload = fakeApi.hold('uploadPaperReview');
    void library.upload(pdf());
    await library.upload(pdf());
    await library.importArxiv();
    upload.reject(new Error(''));
    await flush();
    expect(fakeApi.callsOf('uploadPaperReview')).toHaveLength(1);
    expect(fakeApi.callsOf('importArxivPaperReview')).toEqual([]);
    expect(alerts).toEqual([PAPER_TEXTS.uploadFailed]);
    expect(library.getState()).toMatchObject({ busy: false, arxivText: '1706.03762', selection: 'a' });
  });
});

describe('regenerate', () => {
  it('rereads the paper without hiding it, replaces the list and keeps the selection', async () => {
    const failed = makePaper({ id: 'a', title: 'Primeiro', status: 'LESSON_FAILED', sections: [] });
    const { library, papers, seen, told } = await loaded([failed, B]);
    const held = fakeApi.hold('regeneratePaperReview');
    const running = library.regenerate('a');
    void library.regenerate('a');
    expect([...library.getState().regenerating]).toEqual(['a']);
    papers[0] = makePaper({ id: 'a', title: 'Primeiro', sections: [makeSection()] });
    held.resolve({});
    await running;
    expect(fakeApi.callsOf('regeneratePaperReview')).toEqual([['a']]);
    expect(seen.some((d) => d.kind === 'loading')).toBe(false);
    expect(library.paper()?.sections).toHaveLength(1);
    expect(library.getState().list[0].sections).toHaveLength(1);
    expect(library.getState()).toMatchObject({ selection: 'a', regenerating: new Set() });
    expect(told).toEqual(['a']);
  });

  it.each([
    ['a paper that is not selected does nothing', async (l: PaperLibraryController) => l.regenerate('b'), [], ['a']],
    [
      'a regeneration that ends after another pick reads only the pick',
      async (l: PaperLibraryController) => {
        const held = fakeApi.hold('regeneratePaperReview');
        const running = l.regenerate('a');
        l.select('b');
        held.resolve({});
        await running;
      },
      [['a']],
      ['b'],
    ],
  ] as const)('%s', async (_name, act, regenerated, detailReads) => {
    const { library } = await loaded();
    await act(library);
    await flush();
    expect(fakeApi.callsOf('regeneratePaperReview')).toEqual(regenerated);
    expect(reads()).toEqual(detailReads.filter((id) => id !== 'a'));
    expect(shownId(library)).toBe(`ready:${library.getState().selection}`);
  });
});

describe('delete', () => {
  it.each([
    ['a cancelled confirmation keeps everything', { confirmed: false }, null, ['Primeiro', 'Segundo'], 'ready:b', []],
    ['a failed deletion keeps everything', { confirmed: true }, 'fail', ['Primeiro', 'Segundo'], 'ready:b', [PAPER_TEXTS.deleteFailed]],
    ['a deletion selects the first remaining paper', { confirmed: true }, null, ['Primeiro'], 'ready:a', []],
  ] as const)('%s', async (_name, options, outcome, list, detail, alerted) => {
    const { library, alerts } = await loaded([A, B], options);
    library.select('b');
    await flush();
    if (outcome === 'fail') fakeApi.fail('deletePaperReview', new Error(''));
    await library.remove('b');
    await flush();
    expect(titles(library)).toEqual(list);
    expect(shownId(library)).toBe(detail);
    expect(alerts).toEqual(alerted);
  });

  it('deleting the only paper leaves no selection, and a list read begun before cannot bring it back', async () => {
    const { library, papers } = await loaded([A]);
    const listRead = fakeApi.hold('listPaperReviews');
    void library.reload();
    await library.remove('a');
    papers.length = 0;
    listRead.resolve([A]);
    await flush();
    expect(library.getState()).toMatchObject({ list: [], selection: null, listLoading: false });
    expect(shownId(library)).toBe('none');
  });
});

it('a change of another paper never reaches the detail, only its entry in the list', async () => {
  const { library } = await loaded();
  const shown = library.getState().detail;
  library.update('b', (p) => ({ ...p, zoom_count: 7 }));
  expect(library.getState().detail).toBe(shown);
  expect(library.getState().list.find((p) => p.id === 'b')?.zoom_count).toBe(7);
});
