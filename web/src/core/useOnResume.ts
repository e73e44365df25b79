import { useEffect } from 'react';
import { useLatest } from './useLatest';
import { onWindowEvent } from './windowEvents';

/** Calls the newest `onResume` every time the window comes back ("native:resume"). */
export function useOnResume(onResume: () => void): void {
  const latest = useLatest(onResume);
  useEffect(() => onWindowEvent('native:resume', () => latest()()), [latest]);
}
