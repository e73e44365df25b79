// State of a panel that belongs to one track: it starts over when another track is shown, and an
// action that finishes late can tell whether its track is still the one on screen.
import { useCallback, useRef } from 'react';
import { sameId, type RecordId } from './kitRecords';

/**
 * Runs `reset` in the render where `trackId` changes (its state setters then apply to that same
 * render); answers a function that says whether a track is still the one shown.
 */
export function useTrackScope(trackId: RecordId, reset: () => void): (id: RecordId) => boolean {
  const shown = useRef(trackId);
  if (!sameId(shown.current, trackId)) {
    shown.current = trackId;
    reset();
  }
  return useCallback((id: RecordId) => sameId(shown.current, id), []);
}
