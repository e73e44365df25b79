import { fakeApi } from '../test/fakeApi';
import { dayText, downloadFigures, DownloadsController, READ_EVERY_MS, type DownloadMetricsRow } from './downloadsController';

const row = (over: Partial<DownloadMetricsRow>): DownloadMetricsRow => ({
  day: '2026-12-14',
  platform: 'linux-x86_64',
  version: '1.0.11',
  channel: 'site',
  automated: false,
  started: 0,
  completed: 0,
  requests: 0,
  ...over,
});

describe('downloadFigures', () => {
  it('keeps updates, visitors and automated clients apart', () => {
    const figures = downloadFigures({
      rows: [
        row({ started: '12', completed: 10, requests: 15 }),
        row({ day: '2026-12-15', started: 3, completed: 3, requests: 3 }),
        row({ channel: 'direct', platform: 'windows-x86_64', started: 2, completed: 1, requests: 2 }),
        row({ channel: 'updater', started: 40, completed: 38, requests: 41 }),
        row({ automated: true, started: 500, completed: 500 }),
      ],
      page_views: [{ views: 90 }, { views: '10' }, { views: 1000, automated: true }],
    });
    expect(figures).toMatchObject({
      pageViews: 100,
      started: 17,
      completed: 14,
      updatesStarted: 40,
      partial: 3,
      extraRequests: 3,
      updatesCompleted: 38,
      automatedStarted: 500,
    });
    expect(figures.groups.map((g) => [g.platform, g.channel, g.started])).toEqual([
      ['linux-x86_64', 'site', 15],
      ['windows-x86_64', 'direct', 2],
      ['linux-x86_64', 'updater', 40],
    ]);
    expect(figures.days).toEqual([
      { day: '2026-12-15', started: 3, completed: 3 },
      { day: '2026-12-14', started: 14, completed: 11 },
    ]);
    expect(dayText('2026-12-14')).toBe('14/12/2026');
  });
});

describe('DownloadsController', () => {
  function setUp() {
    fakeApi.reset();
    let hidden = false;
    let visible: () => void = () => undefined;
    const reader = new DownloadsController({
      read: (days) => fakeApi.api.getDownloadMetrics(days) as Promise<unknown>,
      isHidden: () => hidden,
      onVisible: (fn) => {
        visible = fn;
        return () => (visible = () => undefined);
      },
    });
    return { reader, hide: (h: boolean) => (hidden = h), becomeVisible: () => visible() };
  }

  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('reads at once, every minute while visible, and on becoming visible', async () => {
    const { reader, hide, becomeVisible } = setUp();
    fakeApi.answer('getDownloadMetrics', { rows: [] });
    const stop = reader.start(30);
    await vi.advanceTimersByTimeAsync(0);
    expect(fakeApi.callsOf('getDownloadMetrics')).toEqual([[30]]);
    hide(true);
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS * 2);
    expect(fakeApi.callsOf('getDownloadMetrics')).toHaveLength(1);
    hide(false);
    becomeVisible();
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS);
    expect(fakeApi.callsOf('getDownloadMetrics')).toHaveLength(3);
    stop();
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS * 3);
    expect(fakeApi.callsOf('getDownloadMetrics')).toHaveLength(3);
  });

  it('a refusal after a success hides and forgets; a later success shows again; other failures keep the figures', async () => {
    const { reader } = setUp();
    fakeApi.answerOnce('getDownloadMetrics', { rows: [row({ started: 1 })] });
    fakeApi.failOnce('getDownloadMetrics', 403, 'Acesso negado');
    fakeApi.failOnce('getDownloadMetrics', 500, 'fora do ar');
    fakeApi.answerOnce('getDownloadMetrics', { rows: [] });
    fakeApi.failOnce('getDownloadMetrics', 502, 'gateway');
    reader.start(30);
    await vi.advanceTimersByTimeAsync(0);
    expect(reader.getState()).toMatchObject({ hidden: false, loading: false });
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS);
    expect(reader.getState()).toMatchObject({ hidden: true, metrics: null, error: '' });
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS);
    expect(reader.getState()).toMatchObject({ hidden: true, error: 'fora do ar' });
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS);
    expect(reader.getState()).toMatchObject({ hidden: false, metrics: { rows: [] }, error: '' });
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS);
    expect(reader.getState()).toMatchObject({ metrics: { rows: [] }, error: 'gateway' });
  });

  it('a new period drops the figures at once and ignores the old set-up\'s answer', async () => {
    const { reader } = setUp();
    fakeApi.answerOnce('getDownloadMetrics', { rows: [row({ started: 1 })] });
    const stop30 = reader.start(30);
    await vi.advanceTimersByTimeAsync(0);
    const late = fakeApi.hold('getDownloadMetrics');
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS);
    stop30();
    const fresh = fakeApi.hold('getDownloadMetrics');
    reader.start(7);
    expect(reader.getState()).toMatchObject({ metrics: null, loading: true });
    late.resolve({ rows: [row({ started: 99 })] });
    await vi.advanceTimersByTimeAsync(0);
    expect(reader.getState().metrics).toBeNull();
    fresh.resolve({ rows: [row({ started: 7 })] });
    await vi.advanceTimersByTimeAsync(0);
    expect(reader.getState()).toMatchObject({ metricsPeriod: 7, loading: false });
    expect(fakeApi.callsOf('getDownloadMetrics').map((a) => a[0])).toEqual([30, 30, 7]);
  });

  it('skips a read while another one of the same set-up runs', async () => {
    const { reader } = setUp();
    fakeApi.hold('getDownloadMetrics');
    reader.start(30);
    await vi.advanceTimersByTimeAsync(READ_EVERY_MS * 3);
    expect(fakeApi.callsOf('getDownloadMetrics')).toHaveLength(1);
  });
});
