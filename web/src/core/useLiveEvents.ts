import { useEffect, useRef } from 'react';
import { getEventStream, type LiveEvent } from './eventStream';

/** Hands every stream event to the newest `onEvent`, from mount to unmount. */
export function useLiveEvents(onEvent: (event: LiveEvent) => void): void {
  const latest = useRef(onEvent);
  latest.current = onEvent;
  useEffect(() => getEventStream().subscribe((event) => latest.current(event)), []);
}
