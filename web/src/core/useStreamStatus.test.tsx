import { act, renderHook } from '@testing-library/react';
import { liveStream } from '../test/liveStream';
import { getEventStream } from './eventStream';
import { useStreamStatus } from './useStreamStatus';

vi.mock('./apiClient', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./apiClient')>()),
  getAuthToken: () => liveStream.token,
}));

beforeEach(() => {
  vi.useFakeTimers();
  liveStream.install();
});

afterEach(() => {
  liveStream.uninstall();
  vi.useRealTimers();
});

test('follows the window stream through its states', () => {
  const { result } = renderHook(() => useStreamStatus());
  expect(result.current).toBe('off');
  act(() => getEventStream().connect());
  expect(result.current).toBe('connecting');
  act(() => liveStream.open());
  expect(result.current).toBe('live');
  act(() => liveStream.source().fail());
  expect(result.current).toBe('reconnecting');
  act(() => vi.advanceTimersByTime(15_000));
  expect(result.current).toBe('degraded');
  act(() => {
    window.dispatchEvent(new CustomEvent('auth:unauthorized', { detail: { status: 401 } }));
  });
  expect(result.current).toBe('off');
});

test('"native:resume" reopens the window stream at once', () => {
  const { result } = renderHook(() => useStreamStatus());
  act(() => getEventStream().connect());
  act(() => liveStream.open());
  act(() => liveStream.source().fail());
  act(() => {
    window.dispatchEvent(new Event('native:resume'));
  });
  expect(result.current).toBe('connecting');
  act(() => liveStream.open());
  expect(result.current).toBe('live');
});
