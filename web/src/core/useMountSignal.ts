import { useCallback, useEffect, useRef } from 'react';

/**
 * The signal of the component's current mount, aborted when it unmounts. Work started by a handler
 * takes the signal when it starts and drops its late answer once the signal is aborted. Strict
 * mode's second mount gets a fresh signal, so work it starts counts again.
 */
export function useMountSignal(): () => AbortSignal {
  const current = useRef<AbortController>(new AbortController());
  useEffect(() => {
    const mount = current.current.signal.aborted ? new AbortController() : current.current;
    current.current = mount;
    return () => mount.abort();
  }, []);
  return useCallback(() => current.current.signal, []);
}
