import { FocusPickerController, PICKER_RELOAD_MS } from './focusPickerController';
import { apiError } from '../test/fakeApi';
import { pending, type Pending } from '../test/pending';

function start() {
  const reads: Array<Pending<unknown>> = [];
  const readCards = vi.fn(() => {
    const read = pending<unknown>();
    reads.push(read);
    return read.promise;
  });
  return { model: new FocusPickerController({ readCards }), readCards, reads };
}

const flush = () => vi.advanceTimersByTimeAsync(0);
const lists = (name: string) => ({ doing: [], to_do: [{ id: name, name }] });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

test('start reads at once and every 30 seconds until stopped; odd answers are empty lists', async () => {
  const t = start();
  const stop = t.model.start();
  expect(t.readCards).toHaveBeenCalledTimes(1);
  t.reads[0].resolve({ doing: 'x' });
  await flush();
  expect(t.model.getState()).toEqual({ lists: { to_do: [], doing: [] }, loading: false, error: null });
  await vi.advanceTimersByTimeAsync(PICKER_RELOAD_MS);
  expect(t.readCards).toHaveBeenCalledTimes(2);
  stop();
  await vi.advanceTimersByTimeAsync(PICKER_RELOAD_MS * 3);
  expect(t.readCards).toHaveBeenCalledTimes(2);
});

test('a failed read keeps the cards with the error; the next good read clears it', async () => {
  const t = start();
  void t.model.load();
  t.reads[0].resolve(lists('a'));
  await flush();
  void t.model.load();
  t.reads[1].reject(apiError(504, 'Tempo esgotado'));
  await flush();
  expect(t.model.getState()).toEqual({ lists: lists('a'), loading: false, error: 'Tempo esgotado' });
  void t.model.load();
  expect(t.model.getState().error).toBeNull();
});

test.each([
  ['a newer read', (t: ReturnType<typeof start>) => void t.model.load()],
  ['the stop', (t: ReturnType<typeof start>) => t.model.start()()],
  ['the picker closing', (t: ReturnType<typeof start>) => t.model.dispose()],
])('after %s, a late answer changes nothing', async (_, after) => {
  const t = start();
  void t.model.load();
  after(t);
  const before = t.model.getState();
  t.reads[0].resolve(lists('old'));
  await flush();
  expect(t.model.getState()).toBe(before);
});
