// A lesson generation client bound to one track, for a view that has no page model of its own: the
// service's calls and the signed-in user's stored keys, following the track the view is given.
import { useEffect } from 'react';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { LessonGenerationClient } from './lessonGenerationClient';
import type { GenerationView } from './lessonGeneration';
import { generationApi } from './studyApi';
import { signedInGenerationKeys } from './studyStorage';
import type { StudyOperation } from './studyRecords';
import type { RecordId } from './kit/kitRecords';

export interface GenerationState extends GenerationView {
  start: (trackId?: RecordId | null) => Promise<StudyOperation>;
  refresh: () => void;
}

export function useLessonGeneration(trackId: RecordId | null | undefined, onSucceeded: (trackId: RecordId) => unknown): GenerationState {
  // The client tells the callback of the newest committed render.
  const succeeded = useLatest(onSucceeded);
  const client = useOwnedStore(
    () => new LessonGenerationClient({ api: generationApi, keys: signedInGenerationKeys, onSucceeded: (id) => succeeded()(id) }),
  );
  const view = useStore(client);
  const bound = trackId ?? null;

  // The loop ends with the client, when the view goes away for good.
  useEffect(() => client.selectTrack(bound), [client, bound]);

  return { ...view, start: client.start, refresh: client.refresh };
}
