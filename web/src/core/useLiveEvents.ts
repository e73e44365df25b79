import { useEffect } from 'react';
import { getEventStream, type LiveEvent } from './eventStream';
import { useLatest } from './useLatest';

/** Hands every stream event to the newest `onEvent`, from mount to unmount. */
export function useLiveEvents(onEvent: (event: LiveEvent) => void): void {
  const latest = useLatest(onEvent);
  useEffect(() => getEventStream().subscribe((event) => latest()(event)), [latest]);
}
