import { useCallback, useSyncExternalStore } from 'react';
import type { Store } from './Store';

/** Follows a store, or the part of it a selector picks (compared with Object.is). */
export function useStore<S>(store: Store<S>): S;
export function useStore<S, T>(store: Store<S>, selector: (state: S) => T): T;
export function useStore<S, T>(store: Store<S>, selector?: (state: S) => T): S | T {
  const pick = useCallback(() => (selector ? selector(store.getState()) : store.getState()), [store, selector]);
  return useSyncExternalStore(store.subscribe, pick, pick);
}
