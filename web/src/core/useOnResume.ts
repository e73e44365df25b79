import { useEffect, useRef } from 'react';
import { onWindowEvent } from './windowEvents';

/** Calls the newest `onResume` every time the window comes back ("native:resume"). */
export function useOnResume(onResume: () => void): void {
  const latest = useRef(onResume);
  latest.current = onResume;
  useEffect(() => {
    return onWindowEvent('native:resume', () => latest.current());
  }, []);
}
