import { act, renderHook } from '@testing-library/react';
import { FakeEventSource } from '../test/fakeEventSource';
import { liveStream } from '../test/liveStream';
import type { LiveEvent } from './eventStream';
import { useLiveEvents } from './useLiveEvents';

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

test('hands SYNC and every event to the newest callback, over one stream for all views', () => {
  const heard: string[] = [];
  const { rerender } = renderHook(({ tag }) => useLiveEvents((e: LiveEvent) => heard.push(`${tag}:${e.event_type}`)), {
    initialProps: { tag: 'a' },
  });
  renderHook(() => useLiveEvents(() => heard.push('other')));
  expect(FakeEventSource.instances).toHaveLength(1);
  expect(FakeEventSource.latest()!.url).toMatch(/\/events\/stream\?token=test-token$/);

  act(() => liveStream.open());
  rerender({ tag: 'b' });
  act(() => liveStream.push({ event_type: 'CARD', event: 'MOVED' }));
  expect(heard).toEqual(['a:SYNC', 'other', 'b:CARD', 'other']);
  expect(FakeEventSource.instances).toHaveLength(1);
});

test('an unmounted view hears nothing more and the stream stays open for the others', () => {
  const gone = vi.fn();
  const stays = vi.fn();
  const { unmount } = renderHook(() => useLiveEvents(gone));
  renderHook(() => useLiveEvents(stays));
  act(() => liveStream.open());
  unmount();
  act(() => liveStream.push({ event_type: 'QUEST', event: 'CREATED' }));
  expect(gone).toHaveBeenCalledTimes(1);
  expect(stays).toHaveBeenCalledTimes(2);
});

test('signed out, subscribing opens nothing', () => {
  liveStream.token = null;
  renderHook(() => useLiveEvents(() => {}));
  expect(FakeEventSource.instances).toHaveLength(0);
});
