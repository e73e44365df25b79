import { useCallback, useLayoutEffect, useRef } from 'react';

/**
 * A stable reader of the newest value the view rendered with. A store's collaborator that comes from
 * the view (a callback, a prop) is handed in as this reader and read at call time; the value is
 * recorded after the render commits, never during it.
 */
export function useLatest<T>(value: T): () => T {
  const box = useRef(value);
  useLayoutEffect(() => {
    box.current = value;
  });
  return useCallback(() => box.current, []);
}
