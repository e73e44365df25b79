// The study page's hook for lesson generation: a thin adapter of GenerationController to React,
// bound to the selected track, with the service calls and the stored keys of the signed-in user.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { api } from '../core/api';
import { currentUserId } from '../core/apiClient';
import { getLatestGeneration } from './studyApi';
import { clearGenerationKey, readGenerationKey, writeGenerationKey } from './studyStorage';
import { GenerationController, type GenerationApi, type GenerationKeyStore, type GenerationView } from './lessonGeneration';
import type { RecordId, StudyOperation } from './studyRecords';

export interface GenerationState extends GenerationView {
  start: (trackId?: RecordId | null) => Promise<StudyOperation>;
  refresh: () => void;
}

const generationApi: GenerationApi = {
  getLatest: (trackId, signal) => getLatestGeneration(trackId, signal),
  start: (trackId, key) => api.startLessonGeneration<StudyOperation>(trackId, key),
  getOperation: (operationId) => api.getStudyOperation<StudyOperation>(operationId),
  resume: (operationId) => api.resumeStudyOperation<StudyOperation>(operationId),
};

// Keys live under the current user; without one they stay in memory only.
const storedKeys: GenerationKeyStore = {
  read: (trackId) => {
    const userId = currentUserId();
    return userId === null ? null : readGenerationKey(userId, trackId);
  },
  write: (trackId, key) => {
    const userId = currentUserId();
    if (userId !== null) writeGenerationKey(userId, trackId, key);
  },
  clear: (trackId) => {
    const userId = currentUserId();
    if (userId !== null) clearGenerationKey(userId, trackId);
  },
};

export function LessonGenerationClient(
  trackId: RecordId | null | undefined,
  onSucceeded: (trackId: RecordId) => unknown,
): GenerationState {
  const [controller] = useState(() => new GenerationController({ api: generationApi, keys: storedKeys, onSucceeded }));
  controller.onSucceeded = onSucceeded;
  const view = useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  const bound = trackId ?? null;

  useEffect(() => {
    controller.bind(bound);
    return () => controller.stop();
  }, [controller, bound]);

  return { ...view, start: controller.start, refresh: controller.refresh };
}
