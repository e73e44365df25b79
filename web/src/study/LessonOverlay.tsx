// The full-screen lesson overlay above the study page: header with the stage navigation, then the
// open stage (reading, answering, result, knowledge tree).
import type { RefObject } from 'react';
import type { TutorRequest } from './lessonOverlay';
import type { ConceptMastery, RecordId, StudyDoubt, StudyLesson, StudyTrack, TrackSource } from './studyRecords';
import type { LessonFlow } from './useLessonFlow';

export interface LessonOverlayProps {
  /** The overlay's state, held by the page through `useLessonFlow`. */
  flow: LessonFlow;
  /** The selected track. */
  track: StudyTrack;
  /** Every listed track (titles of the tree's groups). */
  tracks: readonly StudyTrack[];
  /** The selected track's history (up to 30 lessons). */
  history: readonly StudyLesson[];
  /** The selected track's doubts; the overlay shows those of the displayed lesson. */
  doubts: readonly StudyDoubt[];
  /** The selected track's concepts. */
  knowledge: readonly ConceptMastery[];
  /** The concepts of all tracks, null until loaded. */
  allKnowledge: readonly ConceptMastery[] | null;
  /** The selected track's sources. */
  sources: { sources?: readonly TrackSource[] | null };
  levelLabel: (level: number | null | undefined) => string;
  /** The track's `pendingLessons`. */
  pendingCount: number;
  /** The generation client's `busy`. */
  generationBusy: boolean;
  onOpenTutor: (request: Partial<TutorRequest>) => void;
  onOpenCanvas: () => void;
  onRequestLesson: (trackId: RecordId) => unknown;
  /** The container the page's selection hook watches: the article, or the correction list. */
  selectionRef: RefObject<HTMLDivElement>;
}

export function LessonOverlay({ flow, track }: LessonOverlayProps) {
  if (!flow.overlay) return null;
  return (
    <div role="dialog" aria-modal="true" aria-label={track.title} className="fixed inset-0 z-40 overflow-y-auto bg-[var(--bg)]">
      <button type="button" className="n-btn" onClick={flow.close}>
        ← Trilhas
      </button>
    </div>
  );
}

export default LessonOverlay;
