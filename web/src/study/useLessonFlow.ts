// The state of the lesson overlay as the study page holds it: the open stage, the answers being
// drafted, the submission, the result with its concept changes, the dispute, reopening and the
// next lesson, and the active-time span. The page passes its loaders and setters in (`LessonFlowLink`)
// and renders `LessonOverlay` with what this returns.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../core/api';
import type { QuestionReview } from './kit/teaching';
import {
  answersToSend,
  countsTime,
  readActiveSeconds,
  secondsToSend,
  startTimeSpan,
  writeActiveSeconds,
  type AnswerDraft,
  type LessonStage,
  type OverlayState,
  type TimeSpan,
  type TimeSpanDeps,
} from './lessonOverlay';
import { computeConceptDeltas, disputeAlert, resultFromLesson, type ConceptDelta } from './lessonResult';
import {
  sameId,
  type ConceptMastery,
  type DisputeResult,
  type LessonAnswerResult,
  type RecordId,
  type StudyLesson,
  type StudyTrack,
} from './studyRecords';
import { clearActiveSeconds, readDrafts, writeDrafts } from './studyStorage';

export const HISTORY_LIMIT = 30;
export const SUBMIT_FAILED_TEXT = 'Falha ao enviar as respostas.';
export const NEXT_LESSON_FAILED_TEXT = 'Falha ao carregar a próxima lição.';
export const DISPUTE_FAILED_TEXT = 'Falha ao contestar.';

/** What the page lends the overlay's state: its records, its loaders and its dialog. */
export interface LessonFlowLink {
  /** The selected track. */
  track: StudyTrack | null;
  /** The selected track's pending lesson. */
  pendingLesson: StudyLesson | null;
  setPendingLesson: (lesson: StudyLesson | null) => void;
  /** The selected track's concepts as shown now. */
  knowledge: readonly ConceptMastery[];
  levelLabel: (level: number | null | undefined) => string;
  tutorOpen: boolean;
  canvasOpen: boolean;
  /** The page's track-list loader: reports its own failure and answers the list (empty on failure). */
  reloadTracks: () => Promise<StudyTrack[]>;
  setSelectedTrack: (track: StudyTrack) => void;
  setHistory: (lessons: StudyLesson[]) => void;
  /** The page's concept loader for a track: answers the list it applied. */
  loadKnowledge: (trackId: RecordId) => Promise<ConceptMastery[]>;
  loadReviewStats: () => unknown;
  /** Forgets the all-track concepts, so the next tree visit reloads them. */
  clearAllKnowledge: () => void;
  setLessonLoading: (loading: boolean) => void;
  setPageError: (message: string) => void;
  showAlert: (message: string) => unknown;
  /** Replaces the browser's clock, visibility and timers (tests). */
  timeDeps?: Partial<TimeSpanDeps>;
}

export interface LessonFlow {
  overlay: OverlayState | null;
  /** The reopened lesson, else the pending one. */
  displayed: StudyLesson | null;
  immersive: boolean;
  setImmersive: (on: boolean) => void;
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
  /** "Começar lição": the answer state reset for the lesson, the overlay open at "ler". */
  startLesson: (lesson: StudyLesson | null) => void;
  /** "Reabrir" in the history. */
  reopenLesson: (lesson: StudyLesson) => Promise<void>;
  /** Every "árvore" link. */
  openTree: () => void;
  setStage: (stage: LessonStage) => void;
  /** Closes the overlay and leaves immersive mode. */
  close: () => void;
  /** A new selection or an abandoned track: no overlay, no result, no concept changes. */
  reset: () => void;
  choose: (questionIndex: number, option: number) => void;
  submit: () => Promise<void>;
  openNextLesson: () => Promise<void>;
  dispute: (index: number) => Promise<void>;
  /** The tutor's review of a question: a corrected lesson takes the place of the shown one. */
  applyQuestionReview: (review: QuestionReview | null | undefined) => void;
}

const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : '');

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

function isLesson(value: unknown): value is StudyLesson {
  if (typeof value !== 'object' || value === null) return false;
  const id = (value as { id?: unknown }).id;
  return (typeof id === 'string' && id !== '') || typeof id === 'number';
}

/** The shown result after a dispute: the answer laid over it; without a lesson the question is marked annulled. */
export function resultAfterDispute(result: LessonAnswerResult, answer: DisputeResult & { lesson?: unknown }, index: number): LessonAnswerResult {
  const merged = { ...result, ...answer } as LessonAnswerResult;
  if (isLesson(answer.lesson)) return merged;
  const questions = (result.lesson?.questions ?? []).map((question, at) => (at === index ? { ...question, disputed: true } : question));
  return { ...merged, lesson: { ...result.lesson, questions } };
}

export function useLessonFlow(link: LessonFlowLink): LessonFlow {
  const linkRef = useRef(link);
  linkRef.current = link;

  const [overlay, setOverlay] = useState<OverlayState | null>(null);
  const [immersive, setImmersive] = useState(false);
  const [answers, setAnswers] = useState<AnswerDraft>({});
  const [qIndex, setQIndex] = useState(0);
  const [submitting, setSubmitting] = useState(false);
  const [submitError, setSubmitError] = useState<string | null>(null);
  const [result, setResult] = useState<LessonAnswerResult | null>(null);
  const [deltas, setDeltas] = useState<ConceptDelta[] | null>(null);
  const [contestando, setContestando] = useState<number | null>(null);
  const [motivo, setMotivo] = useState('');
  const [enviandoContest, setEnviandoContest] = useState(false);

  const state = useRef({ overlay, answers, submitting: false, contesting: false, motivo });
  state.current.overlay = overlay;
  state.current.answers = answers;
  state.current.motivo = motivo;

  const displayed = overlay?.revisando ?? link.pendingLesson ?? null;
  const displayedRef = useRef(displayed);
  displayedRef.current = displayed;

  // Active study time: one span while the pending lesson is read or answered with nothing over it.
  // A shown result stops it too, so an answered lesson's time never grows again.
  const pendingId = link.pendingLesson?.id ?? null;
  const counting =
    result === null &&
    countsTime({ overlay, tutorOpen: link.tutorOpen, canvasOpen: link.canvasOpen, submitting, lessonId: pendingId });
  const countedId = counting ? pendingId : null;
  const span = useRef<TimeSpan | null>(null);
  useEffect(() => {
    if (countedId === null) return undefined;
    const current = startTimeSpan(countedId, { ...browserTime, ...linkRef.current.timeDeps });
    span.current = current;
    return () => {
      current.end();
      if (span.current === current) span.current = null;
    };
  }, [countedId]);

  const resetAnswers = useCallback((lesson: StudyLesson | null) => {
    setResult(null);
    setAnswers(lesson ? readDrafts(lesson.id) : {});
    setQIndex(0);
    setSubmitError(null);
    setContestando(null);
    setMotivo('');
  }, []);

  const startLesson = useCallback(
    (lesson: StudyLesson | null) => {
      resetAnswers(lesson);
      setOverlay({ stage: 'ler', revisando: null });
    },
    [resetAnswers],
  );

  const openTree = useCallback(() => {
    setOverlay((current) => (current ? { ...current, stage: 'arvore' } : { stage: 'arvore', revisando: null }));
  }, []);

  const setStage = useCallback((stage: LessonStage) => {
    setOverlay((current) => (current ? { ...current, stage } : current));
  }, []);

  const close = useCallback(() => {
    setOverlay(null);
    setImmersive(false);
  }, []);

  const reset = useCallback(() => {
    setOverlay(null);
    setImmersive(false);
    setResult(null);
    setDeltas(null);
  }, []);

  const choose = useCallback((questionIndex: number, option: number) => {
    const lesson = displayedRef.current;
    if (!lesson) return;
    const next = { ...state.current.answers, [String(questionIndex)]: option };
    state.current.answers = next;
    setAnswers(next);
    writeDrafts(lesson.id, next);
  }, []);

  const reloadHistory = useCallback(async (trackId: RecordId): Promise<StudyLesson[] | null> => {
    try {
      const list = await api.listStudyLessons<unknown>(trackId, HISTORY_LIMIT);
      if (!Array.isArray(list)) return null;
      linkRef.current.setHistory(list as StudyLesson[]);
      return list as StudyLesson[];
    } catch {
      return null;
    }
  }, []);

  const reloadSelectedTrack = useCallback(async (trackId: RecordId) => {
    const tracks = await linkRef.current.reloadTracks();
    const fresh = Array.isArray(tracks) ? tracks.find((track) => sameId(track.id, trackId)) : undefined;
    if (fresh) linkRef.current.setSelectedTrack(fresh);
  }, []);

  // The concepts before the answer against those after the reloads.
  const conceptDeltas = useCallback(
    async (trackId: RecordId, before: readonly ConceptMastery[]) => {
      await reloadSelectedTrack(trackId);
      await reloadHistory(trackId);
      const after = await linkRef.current.loadKnowledge(trackId);
      void linkRef.current.loadReviewStats();
      linkRef.current.clearAllKnowledge();
      return computeConceptDeltas(before, Array.isArray(after) ? after : []);
    },
    [reloadHistory, reloadSelectedTrack],
  );

  const submit = useCallback(async () => {
    const { track, pendingLesson: lesson, knowledge } = linkRef.current;
    if (!track || !lesson || state.current.submitting || state.current.overlay?.revisando) return;
    span.current?.flush();
    const seconds = secondsToSend(readActiveSeconds(lesson.id));
    state.current.submitting = true;
    setSubmitting(true);
    setSubmitError(null);
    let answer: LessonAnswerResult;
    try {
      answer = await api.answerStudyLesson<LessonAnswerResult>(lesson.id, answersToSend(lesson, state.current.answers), seconds);
    } catch (error) {
      setSubmitError(messageOf(error) || SUBMIT_FAILED_TEXT);
      state.current.submitting = false;
      setSubmitting(false);
      return;
    }
    // The answer is in: whatever the reloads do now, the submission is done.
    writeDrafts(lesson.id, {});
    clearActiveSeconds(lesson.id);
    setResult(answer && typeof answer === 'object' ? answer : ({ lesson } as LessonAnswerResult));
    let moved: ConceptDelta[] | null = null;
    try {
      moved = await conceptDeltas(track.id, [...knowledge]);
    } catch {
      moved = null;
    }
    setDeltas(moved);
    setOverlay((current) => (current ? { ...current, stage: 'resultado' } : current));
    state.current.submitting = false;
    setSubmitting(false);
  }, [conceptDeltas]);

  const reopenLesson = useCallback(
    async (lesson: StudyLesson) => {
      const { levelLabel, track } = linkRef.current;
      setDeltas(null);
      setResult(resultFromLesson(lesson, levelLabel));
      setOverlay({ stage: 'resultado', revisando: lesson });
      setContestando(null);
      setMotivo('');
      const list = await reloadHistory(lesson.track_id ?? track?.id ?? '');
      const fresh = list?.find((item) => sameId(item.id, lesson.id));
      if (!fresh || !sameId(state.current.overlay?.revisando?.id, lesson.id)) return;
      setOverlay((current) => (current?.revisando && sameId(current.revisando.id, lesson.id) ? { ...current, revisando: fresh } : current));
      setResult(resultFromLesson(fresh, linkRef.current.levelLabel));
    },
    [reloadHistory],
  );

  const openNextLesson = useCallback(async () => {
    const { track } = linkRef.current;
    if (!track) return;
    linkRef.current.setLessonLoading(true);
    try {
      const next = await api.getPendingLesson<StudyLesson | null>(track.id);
      const lesson = isLesson(next) ? next : null;
      linkRef.current.setPendingLesson(lesson);
      resetAnswers(lesson);
      setDeltas(null);
      setOverlay({ stage: 'ler', revisando: null });
    } catch (error) {
      linkRef.current.setPageError(messageOf(error) || NEXT_LESSON_FAILED_TEXT);
    } finally {
      linkRef.current.setLessonLoading(false);
    }
  }, [resetAnswers]);

  const dispute = useCallback(
    async (index: number) => {
      const lesson = state.current.overlay?.revisando ?? linkRef.current.pendingLesson;
      const trackId = linkRef.current.track?.id;
      if (!lesson || state.current.contesting) return;
      state.current.contesting = true;
      setEnviandoContest(true);
      let answer: DisputeResult & { lesson?: unknown };
      try {
        answer = (await api.disputeQuestion<DisputeResult>(lesson.id, index, state.current.motivo || '')) ?? {};
      } catch (error) {
        state.current.contesting = false;
        setEnviandoContest(false);
        void linkRef.current.showAlert(messageOf(error) || DISPUTE_FAILED_TEXT);
        return;
      }
      setResult((current) => (current ? resultAfterDispute(current, answer, index) : current));
      setContestando(null);
      setMotivo('');
      if (trackId !== undefined) {
        try {
          await reloadSelectedTrack(trackId);
          void linkRef.current.loadKnowledge(trackId);
          linkRef.current.clearAllKnowledge();
        } catch {
          // the page's own loaders report their failures
        }
        const list = await reloadHistory(trackId);
        const reopened = state.current.overlay?.revisando;
        const fresh = reopened ? list?.find((item) => sameId(item.id, reopened.id)) : undefined;
        if (fresh) setOverlay((current) => (current?.revisando && sameId(current.revisando.id, fresh.id) ? { ...current, revisando: fresh } : current));
      }
      state.current.contesting = false;
      setEnviandoContest(false);
      void linkRef.current.showAlert(disputeAlert(answer));
    },
    [reloadHistory, reloadSelectedTrack],
  );

  const applyQuestionReview = useCallback((review: QuestionReview | null | undefined) => {
    if (!review || (review.status !== 'invalid' && review.status !== 'changed')) return;
    const lesson = review.lesson;
    const index = typeof review.index === 'number' ? review.index : review.question_index;
    if (!isLesson(lesson) || typeof index !== 'number') return;
    const { pendingLesson } = linkRef.current;
    if (pendingLesson && sameId(pendingLesson.id, lesson.id)) linkRef.current.setPendingLesson(lesson);
    setOverlay((current) => (current?.revisando && sameId(current.revisando.id, lesson.id) ? { ...current, revisando: lesson } : current));
    if (review.status === 'invalid' && sameId(displayedRef.current?.id, lesson.id)) {
      const next = { ...state.current.answers };
      delete next[String(index)];
      state.current.answers = next;
      setAnswers(next);
    }
  }, []);

  return {
    overlay,
    displayed,
    immersive,
    setImmersive,
    answers,
    qIndex,
    setQIndex,
    submitting,
    submitError,
    result,
    deltas,
    contestando,
    setContestando,
    motivo,
    setMotivo,
    enviandoContest,
    startLesson,
    reopenLesson,
    openTree,
    setStage,
    close,
    reset,
    choose,
    submit,
    openNextLesson,
    dispute,
    applyQuestionReview,
  };
}
