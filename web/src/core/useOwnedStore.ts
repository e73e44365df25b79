import { useEffect, useRef, useState } from 'react';

/**
 * Makes a page's model once and disposes it when the page goes away for good. React's strict mode
 * runs an effect's cleanup and then the effect again at once; the dispose waits a microtask, so the
 * model of a page that came straight back stays alive.
 */
export function useOwnedStore<T extends { dispose(): void }>(create: () => T): T {
  const [store] = useState(create);
  const mounts = useRef(0);
  useEffect(() => {
    const mount = ++mounts.current;
    return () => {
      queueMicrotask(() => {
        if (mounts.current === mount) store.dispose();
      });
    };
  }, [store]);
  return store;
}
