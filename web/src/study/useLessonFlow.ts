// The lesson overlay's own state: the answers being drafted, the submission with the active study
// time, the result with its concept changes, the dispute and the next lesson. The page lends its
// records, loaders and dialog (`LessonFlowLink`, the overlay's props); the overlay mounts on every
// open, so the state starts afresh each time.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useMountSignal } from '../core/useMountSignal';
import {
  answersToSend,
  countsTime,
  displayedLesson,
  secondsToSend,
  startTimeSpan,
  type AnswerDraft,
  type LessonStage,
  type OverlayState,
  type TimeSpan,
  type TimeSpanDeps,
} from './lessonOverlay';
import { answeredLesson, computeConceptDeltas, disputeAlert, resultAfterDispute, resultFromLesson, type ConceptDelta } from './lessonResult';
import {
  sameId,
  type ConceptMastery,
  type DisputeResult,
  type LessonAnswerResult,
  type RecordId,
  type StudyLesson,
  type StudyTrack,
} from './studyRecords';
import { clearActiveSeconds, readActiveSeconds, readDrafts, writeActiveSeconds, writeDrafts } from './studyStorage';
import { failureText } from '../core/failureText';
import { studyApi } from './studyApi';

export const SUBMIT_FAILED_TEXT = 'Falha ao enviar as respostas.';
export const DISPUTE_FAILED_TEXT = 'Falha ao contestar.';

/** What the page lends the overlay: its records, its loaders and its dialog (the overlay's props). */
export interface LessonFlowLink {
  overlay: OverlayState;
  /** null closes the overlay; the page then also ends immersive mode. */
  setOverlay: (next: OverlayState | null) => void;
  /** The selected track. */
  track: StudyTrack;
  pendingLesson: StudyLesson | null;
  setPendingLesson: (lesson: StudyLesson | null) => void;
  /** The selected track's concepts as shown now. */
  concepts: readonly ConceptMastery[];
  levelLabel: (level: number | null | undefined) => string;
  tutorOpen: boolean;
  handwritingOpen: boolean;
  /** Reloads the track list and makes the selected track the fresh record of its id. */
  refreshTracks: () => Promise<void>;
  /** Reloads the history (limit 30) and applies a list; null on failure. */
  reloadHistory: () => Promise<StudyLesson[] | null>;
  /** Reloads, applies and answers the selected track's concepts. */
  reloadConcepts: () => Promise<ConceptMastery[]>;
  reloadStats: () => Promise<void>;
  /** Forgets the all-track concepts, so the next tree visit reloads them. */
  clearAllConcepts: () => void;
  /** The lesson-loading flag, `getPendingLesson`, the pending lesson set, the page error on failure. */
  loadNextLesson: () => Promise<StudyLesson | null>;
  showAlert: (text: string) => unknown;
  /** The tutor found a question invalid: that answer is dropped (the page already swapped the lesson). */
  invalidQuestion?: { lessonId: RecordId; index: number; seq: number } | null;
  /** Replaces the browser's clock, visibility and timers (tests). */
  timeDeps?: Partial<TimeSpanDeps>;
}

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
  const linkRef = useRef(link);
  linkRef.current = link;
  const { overlay } = link;
  const displayed = displayedLesson(overlay, link.pendingLesson);

  // The overlay mounts on every open, so its answer state starts from the displayed lesson's drafts.
  const [answers, setAnswers] = useState<AnswerDraft>(() => (displayed ? readDrafts(displayed.id) : {}));
  const [qIndex, setQIndex] = useState(0);
  const [submitting, setSubmitting] = useState(false);
  const [submitError, setSubmitError] = useState<string | null>(null);
  const [answered, setAnswered] = useState<LessonAnswerResult | null>(null);
  const [deltas, setDeltas] = useState<ConceptDelta[] | null>(null);
  const [contestando, setContestando] = useState<number | null>(null);
  const [motivo, setMotivo] = useState('');
  const [enviandoContest, setEnviandoContest] = useState(false);
  // A reopened lesson's result comes from its record, with what a dispute answered laid over it.
  const [disputed, setDisputed] = useState<{ lessonId: RecordId; result: LessonAnswerResult } | null>(null);

  const state = useRef({ answers, submitting: false, contesting: false, motivo });
  state.current.answers = answers;
  state.current.motivo = motivo;
  const displayedRef = useRef(displayed);
  displayedRef.current = displayed;

  // Answers that come after the overlay went away change nothing here.
  const mountSignal = useMountSignal();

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

  // The tutor found a question invalid: its chosen option goes (the stored drafts follow at the next choice).
  const invalid = link.invalidQuestion;
  useEffect(() => {
    if (!invalid || !sameId(displayedRef.current?.id, invalid.lessonId)) return;
    const next = { ...state.current.answers };
    delete next[String(invalid.index)];
    state.current.answers = next;
    setAnswers(next);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- one drop per report of the tutor, not per copy of it
  }, [invalid?.seq]);

  const setStage = useCallback((stage: LessonStage) => {
    linkRef.current.setOverlay({ ...linkRef.current.overlay, stage });
  }, []);

  const close = useCallback(() => linkRef.current.setOverlay(null), []);

  const choose = useCallback((questionIndex: number, option: number) => {
    const lesson = displayedRef.current;
    if (!lesson) return;
    const next = { ...state.current.answers, [String(questionIndex)]: option };
    state.current.answers = next;
    setAnswers(next);
    writeDrafts(lesson.id, next);
  }, []);

  // The concepts before the answer against those after the reloads.
  const conceptDeltas = useCallback(async (before: readonly ConceptMastery[]) => {
    const page = linkRef.current;
    await page.refreshTracks();
    await page.reloadHistory();
    const after = await page.reloadConcepts();
    void page.reloadStats();
    page.clearAllConcepts();
    return computeConceptDeltas(before, Array.isArray(after) ? after : []);
  }, []);

  const submit = useCallback(async () => {
    const { pendingLesson: lesson, concepts, overlay: open } = linkRef.current;
    if (!lesson || state.current.submitting || open.revisando) return;
    const signal = mountSignal();
    span.current?.flush();
    const seconds = secondsToSend(readActiveSeconds(lesson.id));
    state.current.submitting = true;
    setSubmitting(true);
    setSubmitError(null);
    let answer: LessonAnswerResult;
    try {
      answer = await studyApi.answerStudyLesson(lesson.id, answersToSend(lesson, state.current.answers), seconds);
    } catch (error) {
      state.current.submitting = false;
      if (signal.aborted) return;
      setSubmitError(failureText(error, SUBMIT_FAILED_TEXT));
      setSubmitting(false);
      return;
    }
    // The answer is in: whatever the reloads do now, the submission is done, and the answered
    // lesson takes the pending one's place, so the page never offers it again.
    writeDrafts(lesson.id, {});
    clearActiveSeconds(lesson.id);
    const fresh = answeredLesson(answer, lesson.id);
    if (fresh) linkRef.current.setPendingLesson(fresh);
    if (!signal.aborted) setAnswered(answer && typeof answer === 'object' ? answer : ({ lesson } as LessonAnswerResult));
    let moved: ConceptDelta[] | null = null;
    try {
      moved = await conceptDeltas([...concepts]);
    } catch {
      moved = null;
    }
    state.current.submitting = false;
    if (signal.aborted) return;
    setDeltas(moved);
    setSubmitting(false);
    linkRef.current.setOverlay({ ...linkRef.current.overlay, stage: 'resultado' });
  }, [mountSignal, conceptDeltas]);

  const openNextLesson = useCallback(async () => {
    const signal = mountSignal();
    const next = await linkRef.current.loadNextLesson();
    if (signal.aborted || !next) return;
    setAnswered(null);
    setDeltas(null);
    setAnswers(readDrafts(next.id));
    setQIndex(0);
    setSubmitError(null);
    setContestando(null);
    setMotivo('');
    linkRef.current.setOverlay({ stage: 'ler', revisando: null });
  }, [mountSignal]);

  const dispute = useCallback(async (index: number) => {
    const page = linkRef.current;
    const lesson = displayedLesson(page.overlay, page.pendingLesson);
    if (!lesson || state.current.contesting) return;
    const signal = mountSignal();
    state.current.contesting = true;
    setEnviandoContest(true);
    let answer: DisputeResult & { lesson?: unknown };
    try {
      answer = (await studyApi.disputeQuestion(lesson.id, index, state.current.motivo || '')) ?? {};
    } catch (error) {
      state.current.contesting = false;
      if (!signal.aborted) setEnviandoContest(false);
      void linkRef.current.showAlert(failureText(error, DISPUTE_FAILED_TEXT));
      return;
    }
    if (!signal.aborted) {
      const { levelLabel } = page;
      if (page.overlay.revisando) {
        const shown = resultFromLesson(page.overlay.revisando, levelLabel);
        setDisputed((current) => ({
          lessonId: lesson.id,
          result: resultAfterDispute(current && sameId(current.lessonId, lesson.id) ? current.result : shown, answer, index, levelLabel),
        }));
      } else {
        setAnswered((current) => (current ? resultAfterDispute(current, answer, index, levelLabel) : current));
        const fresh = answeredLesson(answer, lesson.id);
        if (fresh) page.setPendingLesson(fresh);
      }
      setContestando(null);
      setMotivo('');
    }
    try {
      await linkRef.current.refreshTracks();
      void linkRef.current.reloadConcepts();
      linkRef.current.clearAllConcepts();
      const list = await linkRef.current.reloadHistory();
      const reopened = linkRef.current.overlay.revisando;
      const fresh = reopened ? list?.find((item) => sameId(item.id, reopened.id)) : undefined;
      if (fresh && !signal.aborted) linkRef.current.setOverlay({ ...linkRef.current.overlay, revisando: fresh });
    } catch {
      // the page's loaders report their own failures
    }
    state.current.contesting = false;
    if (!signal.aborted) setEnviandoContest(false);
    void linkRef.current.showAlert(disputeAlert(answer));
  }, [mountSignal]);

  return {
    displayed,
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
    setStage,
    close,
    choose,
    submit,
    openNextLesson,
    dispute,
  };
}
