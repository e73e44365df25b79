import { useSyncExternalStore } from 'react';
import { getEventStream, type StreamStatus } from './eventStream';

function subscribe(onChange: () => void): () => void {
  return getEventStream().subscribeStatus(onChange);
}

function getSnapshot(): StreamStatus {
  return getEventStream().getStatus();
}

/** The stream's connection status; the component re-renders on every change. */
export function useStreamStatus(): StreamStatus {
  return useSyncExternalStore(subscribe, getSnapshot);
}
