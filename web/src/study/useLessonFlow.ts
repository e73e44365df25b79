// The lesson overlay's own state for React: the page lends its records, loaders and dialog
// (`LessonFlowLink`, the overlay's props) and the overlay owns one LessonFlowController, which holds
// the drafts, the submission, the result and the dispute. The overlay mounts on every open, so the
// state starts afresh each time; the hook adds the active study time and the shown result.
import { useEffect, useMemo, useRef } from 'react';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { LessonFlowController, type LessonFlowLink } from './lessonFlowController';
import { countsTime, displayedLesson, startTimeSpan, type AnswerDraft, type LessonStage, type TimeSpan, type TimeSpanDeps } from './lessonOverlay';
import { resultFromLesson, type ConceptDelta } from './lessonResult';
import type { LessonAnswerResult, StudyLesson } from './studyRecords';
import { sameId } from './kit/kitRecords';
import { readActiveSeconds, writeActiveSeconds } from './studyStorage';
import { studyApi } from './studyApi';

export interface LessonFlow {
  /** The reopened lesson, else the pending one. */
  displayed: StudyLesson | null;
  answers: AnswerDraft;
  qIndex: number;
  setQIndex: (index: number) => void;
  submitting: boolean;
  submitError: string | null;
  result: LessonAnswerResult | null;
  deltas: ConceptDelta[] | null;
  contestando: number | null;
  setContestando: (index: number | null) => void;
  motivo: string;
  setMotivo: (reason: string) => void;
  enviandoContest: boolean;
  setStage: (stage: LessonStage) => void;
  close: () => void;
  choose: (questionIndex: number, option: number) => void;
  submit: () => Promise<void>;
  openNextLesson: () => Promise<void>;
  dispute: (index: number) => Promise<void>;
}

const browserTime: TimeSpanDeps = {
  now: () => performance.now(),
  isVisible: () => document.visibilityState !== 'hidden',
  onVisibilityChange: (listener) => {
    document.addEventListener('visibilitychange', listener);
    return () => document.removeEventListener('visibilitychange', listener);
  },
  setInterval: (fn, ms) => window.setInterval(fn, ms),
  clearInterval: (handle) => window.clearInterval(handle as number),
  read: readActiveSeconds,
  write: writeActiveSeconds,
};

export function useLessonFlow(link: LessonFlowLink): LessonFlow {
  const latest = useLatest(link);
  const { overlay } = link;
  const displayed = displayedLesson(overlay, link.pendingLesson);
  const span = useRef<TimeSpan | null>(null);
  const controller = useOwnedStore(() => new LessonFlowController({ link: latest, api: studyApi, flushTime: () => span.current?.flush() }));
  const { answers, qIndex, submitting, submitError, answered, deltas, contestando, motivo, enviandoContest, disputed } = useStore(controller);

  const revisando = overlay.revisando;
  const reopenedResult = useMemo(() => (revisando ? resultFromLesson(revisando, link.levelLabel) : null), [revisando, link.levelLabel]);
  const result = revisando
    ? disputed && sameId(disputed.lessonId, revisando.id)
      ? disputed.result
      : reopenedResult
    : answered;

  // Active study time: one span while the pending lesson is read or answered with nothing over it.
  // A shown result stops it too, so an answered lesson's time never grows again.
  const pendingId = link.pendingLesson?.id ?? null;
  const counting =
    result === null &&
    countsTime({ overlay, tutorOpen: link.tutorOpen, canvasOpen: link.handwritingOpen, submitting, lessonId: pendingId });
  const countedId = counting ? pendingId : null;
  useEffect(() => {
    if (countedId === null) return undefined;
    const current = startTimeSpan(countedId, { ...browserTime, ...latest().timeDeps });
    span.current = current;
    return () => {
      current.end();
      if (span.current === current) span.current = null;
    };
  }, [countedId, latest]);

  // The tutor found a question invalid: its chosen option goes.
  const invalid = link.invalidQuestion;
  useEffect(() => {
    if (invalid) controller.dropAnswer(invalid.lessonId, invalid.index);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- one drop per report of the tutor, not per copy of it
  }, [invalid?.seq]);

  return {
    displayed,
    answers,
    qIndex,
    setQIndex: controller.setQIndex,
    submitting,
    submitError,
    result,
    deltas,
    contestando,
    setContestando: controller.setContestando,
    motivo,
    setMotivo: controller.setMotivo,
    enviandoContest,
    setStage: controller.setStage,
    close: controller.close,
    choose: controller.choose,
    submit: controller.submit,
    openNextLesson: controller.openNextLesson,
    dispute: controller.dispute,
  };
}
