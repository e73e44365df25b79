import { AnalyticsController, NOT_FETCHED, type AnalyticsCollaborators } from './analyticsController';
import type { AnalyticsSummary } from './analyticsCharts';
import { apiError } from '../test/fakeApi';
import { pending, type Pending } from '../test/pending';

type Read = { data: AnalyticsSummary | null; stale: boolean; at: number };

function start() {
  const summaries: Array<Pending<Read>> = [];
  const collaborators: AnalyticsCollaborators = {
    readSummary: vi.fn(() => {
      const read = pending<Read>();
      summaries.push(read);
      return read.promise;
    }),
    readProfile: vi.fn(async () => ({ attributes: { INT: 18 } })),
    readExpLog: vi.fn(async () => [{ id: 1, amount: 35 }]),
  };
  return { model: new AnalyticsController(collaborators), collaborators, summaries };
}

const flush = () => new Promise((r) => setTimeout(r, 0));
const summary = (total: number): AnalyticsSummary => ({ notes: { total } });

test('a read shows the summary, then the attributes and the history beside it', async () => {
  const t = start();
  const read = t.model.load();
  expect(t.model.getState()).toMatchObject({ summary: null, loading: true });
  t.summaries[0].resolve({ data: summary(3), stale: true, at: 42 });
  await read;
  expect(t.model.getState()).toEqual({
    summary: summary(3),
    loading: false,
    error: null,
    staleAt: 42,
    attributes: { fetched: true, value: { INT: 18 } },
    logs: { fetched: true, value: [{ id: 1, amount: 35 }] },
  });
});

test('a failed summary keeps the one shown with the error; a failed side read is not fetched', async () => {
  const t = start();
  const first = t.model.load();
  t.summaries[0].resolve({ data: null, stale: false, at: 1 });
  await first;
  vi.mocked(t.collaborators.readExpLog).mockRejectedValueOnce(apiError(500, 'fora do ar'));
  const second = t.model.load();
  t.summaries[1].reject(apiError(503, 'Resumo indisponível'));
  await second;
  expect(t.model.getState()).toMatchObject({ summary: {}, loading: false, error: 'Resumo indisponível', logs: NOT_FETCHED });
});

test.each([
  ['a newer read', (t: ReturnType<typeof start>) => void t.model.load()],
  ['the page leaving', (t: ReturnType<typeof start>) => t.model.dispose()],
])('after %s, a late answer changes nothing', async (_, after) => {
  const t = start();
  const late = t.model.load();
  after(t);
  const before = t.model.getState();
  t.summaries[0].resolve({ data: summary(9), stale: false, at: 1 });
  await late;
  await flush();
  expect(t.model.getState()).toBe(before);
});

test('side reads that answer after a newer read began are dropped', async () => {
  const t = start();
  const side = pending<{ attributes: Record<string, number> }>();
  vi.mocked(t.collaborators.readProfile).mockReturnValueOnce(side.promise);
  const first = t.model.load();
  t.summaries[0].resolve({ data: summary(1), stale: false, at: 1 });
  await flush();
  void t.model.load();
  side.resolve({ attributes: { FOR: 1 } });
  await first;
  expect(t.model.getState()).toMatchObject({ attributes: NOT_FETCHED, loading: true });
});
