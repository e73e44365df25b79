// The lesson overlay's requests and drafts: the answers being drafted, the submission, the result
// with its concept changes, the dispute and the next lesson. The page's records and loaders are
// read at call time through `link`; answers that come after the overlay went away change nothing.
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import { answersToSend, displayedLesson, secondsToSend, type AnswerDraft, type LessonStage, type OverlayState, type TimeSpanDeps } from './lessonOverlay';
import { answeredLesson, computeConceptDeltas, disputeAlert, resultAfterDispute, resultFromLesson, type ConceptDelta } from './lessonResult';
import { isPendingLesson, type DisputeResult, type LessonAnswerResult, type StudyLesson, type StudyTrack } from './studyRecords';
import { sameId, type ConceptMastery, type RecordId } from './kit/kitRecords';
import { clearActiveSeconds, readActiveSeconds, readDrafts, writeDrafts } from './studyStorage';
import type { studyApi } from './studyApi';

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

export interface LessonFlowState {
  answers: AnswerDraft;
  qIndex: number;
  submitting: boolean;
  submitError: string | null;
  answered: LessonAnswerResult | null;
  deltas: ConceptDelta[] | null;
  contestando: number | null;
  motivo: string;
  enviandoContest: boolean;
  /** A reopened lesson's result as a dispute answered it, laid over the one from its record. */
  disputed: { lessonId: RecordId; result: LessonAnswerResult } | null;
}

export interface LessonFlowDeps {
  /** The page's newest link, read at call time. */
  link: () => LessonFlowLink;
  api: Pick<typeof studyApi, 'answerStudyLesson' | 'disputeQuestion'>;
  /** Books the active study time counted so far, before it is read for a submission. */
  flushTime: () => void;
}

export class LessonFlowController extends Store<LessonFlowState> {
  // Set synchronously when a request starts, so a second press before the next render sends nothing.
  private submittingNow = false;
  private contestingNow = false;

  constructor(private readonly deps: LessonFlowDeps) {
    const { overlay, pendingLesson } = deps.link();
    const displayed = displayedLesson(overlay, pendingLesson);
    super({
      answers: displayed ? readDrafts(displayed.id) : {},
      qIndex: 0,
      submitting: false,
      submitError: null,
      answered: null,
      deltas: null,
      contestando: null,
      motivo: '',
      enviandoContest: false,
      disputed: null,
    });
  }

  private displayed(): StudyLesson | null {
    const { overlay, pendingLesson } = this.deps.link();
    return displayedLesson(overlay, pendingLesson);
  }

  readonly setQIndex = (qIndex: number): void => this.patch({ qIndex });
  readonly setContestando = (contestando: number | null): void => this.patch({ contestando });
  readonly setMotivo = (motivo: string): void => this.patch({ motivo });

  readonly setStage = (stage: LessonStage): void => {
    const link = this.deps.link();
    link.setOverlay({ ...link.overlay, stage });
  };

  readonly close = (): void => this.deps.link().setOverlay(null);

  readonly choose = (questionIndex: number, option: number): void => {
    const lesson = this.displayed();
    if (!lesson) return;
    const answers = { ...this.getState().answers, [String(questionIndex)]: option };
    this.patch({ answers });
    writeDrafts(lesson.id, answers);
  };

  /** The tutor found a question invalid: its chosen option goes (the stored drafts follow at the next choice). */
  readonly dropAnswer = (lessonId: RecordId, index: number): void => {
    if (!sameId(this.displayed()?.id, lessonId)) return;
    const answers = { ...this.getState().answers };
    delete answers[String(index)];
    this.patch({ answers });
  };

  // The concepts before the answer against those after the reloads.
  private async conceptDeltas(before: readonly ConceptMastery[]): Promise<ConceptDelta[] | null> {
    const page = this.deps.link();
    await page.refreshTracks();
    await page.reloadHistory();
    const after = await page.reloadConcepts();
    void page.reloadStats();
    page.clearAllConcepts();
    return computeConceptDeltas(before, Array.isArray(after) ? after : []);
  }

  readonly submit = async (): Promise<void> => {
    const { pendingLesson: lesson, concepts, overlay: open } = this.deps.link();
    if (!lesson || this.submittingNow || open.revisando) return;
    const current = this.ticket('submit');
    this.deps.flushTime();
    const seconds = secondsToSend(readActiveSeconds(lesson.id));
    this.submittingNow = true;
    this.patch({ submitting: true, submitError: null });
    let answer: LessonAnswerResult;
    try {
      answer = await this.deps.api.answerStudyLesson(lesson.id, answersToSend(lesson, this.getState().answers), seconds);
    } catch (error) {
      this.submittingNow = false;
      if (!current()) return;
      this.patch({ submitError: failureText(error, SUBMIT_FAILED_TEXT), submitting: false });
      return;
    }
    // The answer is in: whatever the reloads do now, the submission is done, and the answered
    // lesson takes the pending one's place, so the page never offers it again.
    writeDrafts(lesson.id, {});
    clearActiveSeconds(lesson.id);
    // An answer without the lesson's record, or without its time, still marks it answered here.
    const fresh = answeredLesson(answer, lesson.id) ?? lesson;
    this.deps.link().setPendingLesson(isPendingLesson(fresh) ? { ...fresh, answered_at: new Date().toISOString() } : fresh);
    if (current()) this.patch({ answered: answer && typeof answer === 'object' ? answer : ({ lesson } as LessonAnswerResult) });
    let moved: ConceptDelta[] | null = null;
    try {
      moved = await this.conceptDeltas([...concepts]);
    } catch {
      moved = null;
    }
    this.submittingNow = false;
    if (!current()) return;
    this.patch({ deltas: moved, submitting: false });
    const link = this.deps.link();
    link.setOverlay({ ...link.overlay, stage: 'resultado' });
  };

  readonly openNextLesson = async (): Promise<void> => {
    const current = this.ticket('next');
    const next = await this.deps.link().loadNextLesson();
    if (!current() || !next) return;
    this.patch({ answered: null, deltas: null, answers: readDrafts(next.id), qIndex: 0, submitError: null, contestando: null, motivo: '' });
    this.deps.link().setOverlay({ stage: 'ler', revisando: null });
  };

  readonly dispute = async (index: number): Promise<void> => {
    const page = this.deps.link();
    const lesson = displayedLesson(page.overlay, page.pendingLesson);
    if (!lesson || this.contestingNow) return;
    const current = this.ticket('dispute');
    this.contestingNow = true;
    this.patch({ enviandoContest: true });
    let answer: DisputeResult & { lesson?: unknown };
    try {
      answer = (await this.deps.api.disputeQuestion(lesson.id, index, this.getState().motivo || '')) ?? {};
    } catch (error) {
      this.contestingNow = false;
      this.patch({ enviandoContest: false });
      void this.deps.link().showAlert(failureText(error, DISPUTE_FAILED_TEXT));
      return;
    }
    if (current()) {
      const { levelLabel } = page;
      const { disputed, answered } = this.getState();
      if (page.overlay.revisando) {
        const shown = resultFromLesson(page.overlay.revisando, levelLabel);
        const base = disputed && sameId(disputed.lessonId, lesson.id) ? disputed.result : shown;
        this.patch({ disputed: { lessonId: lesson.id, result: resultAfterDispute(base, answer, index, levelLabel) } });
      } else {
        this.patch({ answered: answered ? resultAfterDispute(answered, answer, index, levelLabel) : answered });
        const fresh = answeredLesson(answer, lesson.id);
        if (fresh) page.setPendingLesson(fresh);
      }
      this.patch({ contestando: null, motivo: '' });
    }
    try {
      const link = this.deps.link();
      await link.refreshTracks();
      void link.reloadConcepts();
      link.clearAllConcepts();
      const list = await link.reloadHistory();
      const after = this.deps.link();
      const reopened = after.overlay.revisando;
      const fresh = reopened ? list?.find((item) => sameId(item.id, reopened.id)) : undefined;
      if (fresh && current()) after.setOverlay({ ...after.overlay, revisando: fresh });
    } catch {
      // the page's loaders report their own failures
    }
    this.contestingNow = false;
    this.patch({ enviandoContest: false });
    void this.deps.link().showAlert(disputeAlert(answer));
  };
}
