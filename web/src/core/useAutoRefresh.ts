import { useEffect, useRef } from 'react';
import { useLatest } from './useLatest';
import type { LiveEvent } from './eventStream';
import { useLiveEvents } from './useLiveEvents';

export const AUTO_REFRESH_INTERVAL_MS = 30_000;
export const AUTO_REFRESH_JOIN_MS = 350;

/**
 * Whether a stream event should refresh a view that listed `names`: SYNC always does; otherwise a
 * name matches the event's type ("CARD") or its full name ("MEMORY.WRITTEN").
 */
export function isRefreshEvent(event: LiveEvent, names: readonly string[]): boolean {
  if (event.event_type === 'SYNC') return true;
  const fullName = `${event.event_type}.${event.event}`;
  return names.some((name) => name === event.event_type || name === fullName);
}

function pageVisible(): boolean {
  return document.visibilityState !== 'hidden';
}

/**
 * Calls `refresh` every `intervalMs` while the page is visible, and at once (well, 350 ms later, so
 * that a burst of triggers makes one call) when the window regains focus, the network comes back,
 * the host resumes, the page becomes visible or the stream announces one of `eventTypes` or SYNC.
 * Never on mount: views load themselves first. One call runs at a time; triggers during a call
 * queue exactly one more. Failures are swallowed, so the view keeps what it shows.
 */
export function useAutoRefresh(
  refresh: () => unknown,
  eventTypes: readonly string[] = [],
  intervalMs: number = AUTO_REFRESH_INTERVAL_MS,
): void {
  const latestRefresh = useLatest(refresh);
  const latestTypes = useLatest(eventTypes);
  // The live trigger of the current loop; a no-op before it starts and after it ends.
  const triggerRef = useRef<(forced: boolean) => void>(() => {});

  useLiveEvents((event) => {
    if (isRefreshEvent(event, latestTypes())) triggerRef.current(true);
  });

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    let running = false;
    let queued = false;
    let disposed = false;
    let forced = false;

    async function run() {
      timer = null;
      if (disposed || (!pageVisible() && !forced)) return;
      if (running) {
        queued = true;
        return;
      }
      forced = false;
      running = true;
      try {
        await latestRefresh()();
      } catch {
        // A failed background refresh keeps what the view shows; the next trigger tries again.
      }
      running = false;
      if (queued && !disposed) {
        queued = false;
        trigger(false);
      }
    }

    function trigger(force: boolean) {
      if (disposed) return;
      if (force) forced = true;
      if (timer !== null || (!pageVisible() && !forced)) return;
      timer = setTimeout(() => void run(), AUTO_REFRESH_JOIN_MS);
    }

    const forcedTrigger = () => trigger(true);
    const onVisibility = () => {
      if (pageVisible()) trigger(true);
    };
    triggerRef.current = trigger;
    const interval = setInterval(() => trigger(false), intervalMs);
    window.addEventListener('focus', forcedTrigger);
    window.addEventListener('online', forcedTrigger);
    window.addEventListener('native:resume', forcedTrigger);
    document.addEventListener('visibilitychange', onVisibility);

    return () => {
      disposed = true;
      triggerRef.current = () => {};
      if (timer !== null) clearTimeout(timer);
      clearInterval(interval);
      window.removeEventListener('focus', forcedTrigger);
      window.removeEventListener('online', forcedTrigger);
      window.removeEventListener('native:resume', forcedTrigger);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [intervalMs, latestRefresh]);
}
