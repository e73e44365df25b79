import { makeMemory } from '../test/memoryRecords';
import { MemoryListController } from './memoryListController';

interface Pending {
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

function setUp() {
  const reads: Pending[] = [];
  const deps = {
    listMemories: vi.fn(() => new Promise<unknown>((resolve, reject) => reads.push({ resolve, reject }))),
    searchMemories: vi.fn(async () => ({ results: [] })),
    deleteMemory: vi.fn(async () => ({})),
    cachedRead: async <T,>(_key: string, fetcher: () => Promise<T>) => ({ data: await fetcher(), stale: false, at: 1 }),
    writeCacheEntry: vi.fn(),
  };
  return { reads, deps, controller: new MemoryListController(deps) };
}

const flush = () => new Promise((r) => setTimeout(r, 0));
const listOf = (...texts: string[]) => ({ results: texts.map((memory, i) => makeMemory({ id: `m${i}`, memory })) });
const shown = (c: MemoryListController) => c.getState().memories.map((m) => m.memory);

test.each([
  ['the later read answers last', [1, 0]],
  ['the earlier read answers last', [0, 1]],
] as const)('of two reads in flight only the later one shows: %s', async (_name, order) => {
  const { reads, controller } = setUp();
  void controller.load();
  void controller.load();
  const answers = [listOf('antiga'), listOf('nova')];
  for (const index of order) {
    reads[index].resolve(answers[index]);
    await flush();
  }
  expect(shown(controller)).toEqual(['nova']);
  expect(controller.getState().loading).toBe(false);
});

test('an earlier read that fails after the later one answered changes nothing', async () => {
  const { reads, controller } = setUp();
  void controller.load();
  void controller.load();
  reads[1].resolve(listOf('nova'));
  await flush();
  reads[0].reject(new Error('Falha ao listar'));
  await flush();
  expect(controller.getState()).toMatchObject({ error: null, loading: false });
});

test('after dispose a late answer and a late deletion change nothing', async () => {
  const { reads, deps, controller } = setUp();
  void controller.load();
  const removed = controller.remove('m0');
  controller.dispose();
  reads[0].resolve(listOf('tarde'));
  await removed;
  await flush();
  expect(controller.getState()).toMatchObject({ memories: [], loading: true });
  expect(deps.writeCacheEntry).not.toHaveBeenCalled();
});

test.each([
  ['the later search answers last', [1, 0]],
  ['the earlier search answers last', [0, 1]],
] as const)('of two searches in flight only the later one shows: %s', async (_name, order) => {
  const { deps, controller } = setUp();
  const searches: Pending[] = [];
  deps.searchMemories.mockImplementation(() => new Promise<never>((resolve, reject) => searches.push({ resolve, reject })));
  controller.setQuery('sono');
  void controller.search();
  controller.setQuery('escuro');
  void controller.search();
  const answers = [listOf('antiga'), listOf('nova')];
  for (const index of order) {
    searches[index].resolve(answers[index]);
    await flush();
  }
  expect(controller.getState().searchResults?.map((m) => m.memory)).toEqual(['nova']);
  expect(controller.getState().searching).toBe(false);
});

test('a search that fails after a blank submit hid the results shows no error', async () => {
  const { deps, controller } = setUp();
  let fail: (error: unknown) => void = () => {};
  deps.searchMemories.mockImplementation(() => new Promise<never>((_resolve, reject) => (fail = reject)));
  controller.setQuery('sono');
  void controller.search();
  controller.setQuery('  ');
  await controller.search();
  fail(new Error('Falha ao buscar'));
  await flush();
  expect(controller.getState()).toMatchObject({ searchResults: null, searching: false, error: null });
});
