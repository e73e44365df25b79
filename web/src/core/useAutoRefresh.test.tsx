import { act, renderHook } from '@testing-library/react';
import { liveStream } from '../test/liveStream';
import type { LiveEvent } from './eventStream';
import { isRefreshEvent, useAutoRefresh } from './useAutoRefresh';

vi.mock('./apiClient', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./apiClient')>()),
  getAuthToken: () => liveStream.token,
}));

let visibility: DocumentVisibilityState;

function setVisibility(next: DocumentVisibilityState) {
  visibility = next;
  act(() => {
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

function fire(name: string) {
  act(() => {
    window.dispatchEvent(new Event(name));
  });
}

function push(event: Partial<LiveEvent> & { event_type: string }) {
  act(() => liveStream.push(event));
}

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

/** Mounts the hook and lets the stream's first SYNC refresh pass, so a test starts from quiet. */
async function mountLive(refresh: ReturnType<typeof vi.fn>, types: string[]) {
  const view = renderHook(() => useAutoRefresh(refresh, types));
  act(() => liveStream.open());
  await advance(350);
  expect(refresh).toHaveBeenCalledTimes(1);
  refresh.mockClear();
  return view;
}

/** A refresh whose calls stay running until the test settles them. */
function heldRefresh() {
  const settle: (() => void)[] = [];
  const fn = vi.fn(() => new Promise<void>((resolve) => settle.push(resolve)));
  return { fn, finish: async () => act(async () => settle.shift()?.()) };
}

beforeEach(() => {
  vi.useFakeTimers();
  visibility = 'visible';
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
  liveStream.install();
});

afterEach(() => {
  liveStream.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('isRefreshEvent', () => {
  const event = (event_type: string, name: string): LiveEvent => ({ event_type, event: name, metadata: {} });
  test.each([
    ['SYNC with no names', event('SYNC', 'REQUIRED'), [], true],
    ['SYNC with other names', event('SYNC', 'REQUIRED'), ['CARD'], true],
    ['a listed type', event('CARD', 'COMPLETED'), ['QUEST', 'CARD'], true],
    ['an unlisted type', event('QUEST', 'CREATED'), ['CARD'], false],
    ['a listed full name', event('MEMORY', 'WRITTEN'), ['MEMORY.WRITTEN'], true],
    ['another event of a listed full name’s type', event('MEMORY', 'DELETED'), ['MEMORY.WRITTEN'], false],
    ['a type listed in another case', event('CARD', 'MOVED'), ['card'], false],
    ['a prefix of the type', event('CARDS', 'MOVED'), ['CARD'], false],
    ['nothing listed', event('CARD', 'MOVED'), [], false],
  ] as const)('%s → %s', (_name, e, names, expected) => {
    expect(isRefreshEvent(e, names)).toBe(expected);
  });
});

describe('useAutoRefresh', () => {
  test('never calls on mount; the interval calls 350 ms after it fires', async () => {
    const refresh = vi.fn();
    renderHook(() => useAutoRefresh(refresh));
    await advance(30_000 + 349);
    expect(refresh).not.toHaveBeenCalled();
    await advance(1);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  test('three listed events within 100 ms make one call, 350 ms after the first', async () => {
    const refresh = vi.fn();
    await mountLive(refresh, ['CARD']);
    push({ event_type: 'CARD', event: 'COMPLETED' });
    await advance(50);
    push({ event_type: 'CARD', event: 'MOVED' });
    await advance(50);
    push({ event_type: 'CARD', event: 'CREATED' });
    await advance(249);
    expect(refresh).not.toHaveBeenCalled();
    await advance(1);
    expect(refresh).toHaveBeenCalledTimes(1);
    await advance(5_000);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  test('the stream’s SYNC refreshes every view, whatever it listed', async () => {
    const a = vi.fn();
    const b = vi.fn();
    renderHook(() => useAutoRefresh(a));
    renderHook(() => useAutoRefresh(b, ['WISH']));
    act(() => liveStream.open());
    await advance(350);
    expect(a).toHaveBeenCalledTimes(1);
    expect(b).toHaveBeenCalledTimes(1);
  });

  test('a full name matches its own event only; unlisted types do nothing', async () => {
    const refresh = vi.fn();
    await mountLive(refresh, ['MEMORY.WRITTEN']);
    push({ event_type: 'MEMORY', event: 'DELETED' });
    push({ event_type: 'CARD', event: 'WRITTEN' });
    await advance(1_000);
    expect(refresh).not.toHaveBeenCalled();
    push({ event_type: 'MEMORY', event: 'WRITTEN' });
    await advance(350);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  test('triggers during a running refresh make exactly one more call after it', async () => {
    const { fn, finish } = heldRefresh();
    renderHook(() => useAutoRefresh(fn, ['CARD']));
    fire('focus');
    await advance(350);
    expect(fn).toHaveBeenCalledTimes(1);
    for (let i = 0; i < 5; i += 1) {
      fire('focus');
      push({ event_type: 'CARD', event: 'MOVED' });
      await advance(400);
    }
    expect(fn).toHaveBeenCalledTimes(1);
    await finish();
    await advance(350);
    expect(fn).toHaveBeenCalledTimes(2);
    await finish();
    await advance(10_000);
    expect(fn).toHaveBeenCalledTimes(2);
  });

  test('while hidden the interval does nothing; gaining focus forces one call', async () => {
    const refresh = vi.fn();
    renderHook(() => useAutoRefresh(refresh));
    visibility = 'hidden';
    await advance(95_000);
    expect(refresh).not.toHaveBeenCalled();
    fire('focus');
    await advance(350);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  test.each([
    ['window focus', () => fire('focus')],
    ['coming online', () => fire('online')],
    ['"native:resume"', () => fire('native:resume')],
    ['a listed stream event', () => push({ event_type: 'CARD', event: 'MOVED' })],
  ])('%s forces a call while the page is hidden', async (_name, trigger) => {
    const refresh = vi.fn();
    await mountLive(refresh, ['CARD']);
    visibility = 'hidden';
    trigger();
    await advance(350);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  test('the page becoming visible forces a call; becoming hidden does not', async () => {
    const refresh = vi.fn();
    renderHook(() => useAutoRefresh(refresh));
    setVisibility('hidden');
    await advance(1_000);
    expect(refresh).not.toHaveBeenCalled();
    setVisibility('visible');
    await advance(350);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  test('an unforced trigger joins a pending forced one and the run still happens when hidden', async () => {
    const refresh = vi.fn();
    renderHook(() => useAutoRefresh(refresh, [], 1_000));
    await advance(1_000 - 100); // the interval fires at 1000
    fire('focus');
    visibility = 'hidden';
    await advance(350);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  test('a failing refresh is swallowed and the next trigger calls again', async () => {
    const refresh = vi.fn().mockRejectedValueOnce(new Error('offline')).mockImplementationOnce(() => {
      throw new Error('sync throw');
    });
    renderHook(() => useAutoRefresh(refresh));
    for (let i = 1; i <= 3; i += 1) {
      fire('online');
      await advance(350);
      expect(refresh).toHaveBeenCalledTimes(i);
    }
  });

  test('the newest refresh function and event list are used', async () => {
    const first = vi.fn();
    const second = vi.fn();
    const { rerender } = renderHook(({ fn, types }) => useAutoRefresh(fn, types), {
      initialProps: { fn: first, types: ['CARD'] },
    });
    act(() => liveStream.open());
    await advance(350);
    first.mockClear();
    rerender({ fn: second, types: ['QUEST'] });
    push({ event_type: 'CARD', event: 'MOVED' });
    await advance(350);
    push({ event_type: 'QUEST', event: 'CREATED' });
    await advance(350);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
  });

  test('a new interval length restarts the interval', async () => {
    const refresh = vi.fn();
    const { rerender } = renderHook(({ ms }) => useAutoRefresh(refresh, [], ms), { initialProps: { ms: 30_000 } });
    await advance(20_000);
    rerender({ ms: 5_000 });
    await advance(5_350);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  describe('after unmount', () => {
    test('a pending trigger never calls', async () => {
      const refresh = vi.fn();
      const { unmount } = renderHook(() => useAutoRefresh(refresh, ['CARD']));
      fire('focus');
      unmount();
      await advance(60_000);
      expect(refresh).not.toHaveBeenCalled();
    });

    test('window and stream events do nothing', async () => {
      const refresh = vi.fn();
      const { unmount } = renderHook(() => useAutoRefresh(refresh, ['CARD']));
      unmount();
      fire('focus');
      fire('online');
      push({ event_type: 'CARD', event: 'MOVED' });
      await advance(60_000);
      expect(refresh).not.toHaveBeenCalled();
    });

    test('a queued re-run is dropped when the view unmounts during a run', async () => {
      const { fn, finish } = heldRefresh();
      const { unmount } = renderHook(() => useAutoRefresh(fn));
      fire('focus');
      await advance(350);
      fire('focus');
      await advance(350);
      unmount();
      await finish();
      await advance(60_000);
      expect(fn).toHaveBeenCalledTimes(1);
    });
  });
});
