import { useEffect, useRef, useState } from 'react';

/**
 * Makes a page's model once and disposes it when the page goes away for good. React's strict mode
 * runs an effect's cleanup and then the effect again at once; the dispose waits a microtask, so the
 * model of a page that came straight back stays alive.
 */
export function useOwnedStore<T extends { dispose(): void }>(create: () => T): T {
  const [store] = useState(create);
  // One counter for the page's life: a cleanup compares its own mount with the latest one.
  const mounts = useRef({ count: 0 });
  useEffect(() => {
    const counter = mounts.current;
    const mount = ++counter.count;
    return () => {
      queueMicrotask(() => {
        if (counter.count === mount) store.dispose();
      });
    };
  }, [store]);
  return store;
}
