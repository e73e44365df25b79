// The paper studio's rules, held by the paper review page so that closing the studio keeps the
// tab, section, mode, layout, drawer and current zoom: the cognitive zooms, the track and
// review-card requests and the verification quiz, beside the lecture player it owns. The paper
// itself stays the library's; the studio reads it there and changes it by its id, so an answer
// that comes back after the paper changed lands on its own paper and is drawn on no other.
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import { createAnnotationSaveQueue, type AnnotationSaveQueue } from './annotationSaveQueue';
import type { LecturePlayer } from './lecturePlayer';
import type { PaperId, PaperReview, PaperSection, PaperZoom, UserAnnotation } from './paperRecords';
import type { papersApi } from './papersApi';
import { answersMapOf, answersToSend, mergeGradedPaper, storedResultOf, studySeconds, type AnswersMap, type VerificationResult } from './paperVerification';
import type { ExplanationMode, StudioLayout, StudioTab } from './studioOptions';
import { isAnsweredZoom, trackLevelFor, zoomBody, type ZoomRequest } from './zoomRequest';

export const ZOOM_FAILED_TEXT = 'Falha ao executar o Zoom Cognitivo.';
export const REVIEW_CARD_FAILED_TEXT = 'Não foi possível criar o flashcard de revisão.';
export const TRACK_FAILED_TEXT = 'Não foi possível criar a trilha de estudo.';
export const ANSWER_FAILED_TEXT = 'Não foi possível enviar suas respostas.';

export interface TrackRequest {
  concept_name: string;
  why_needed?: string | null;
  domain?: string | null;
  zoom_id?: string | null;
}

export type PaperStudioApi = Pick<
  typeof papersApi,
  'askPaperCognitiveZoom' | 'paperZoomToReviewItem' | 'createTrackFromPaperConcept' | 'answerPaperReview' | 'updatePaperAnnotations'
>;

/** What the studio needs of the paper library (`PaperLibraryController`). */
export interface StudioLibrary {
  /** The paper the detail shows, else null. */
  paper(): PaperReview | null;
  /** Changes one paper where the library holds it; another paper's change never reaches the detail. */
  update(id: PaperId, change: (paper: PaperReview) => PaperReview): void;
  reload(preferred?: PaperId | null): unknown;
  /** The studio opened or closed. */
  studioShown(open: boolean): void;
  /** Follows the detail reads that land (null: the paper shown went away). */
  followReads(reader: (paper: PaperReview | null) => void): () => void;
}

export interface PaperStudioDeps {
  api: PaperStudioApi;
  player: LecturePlayer;
  library: StudioLibrary;
  alert: (message: string) => unknown;
  now: () => number;
}

const zoomsOf = (paper: PaperReview | null): PaperZoom[] => (paper && Array.isArray(paper.zooms) ? paper.zooms : []);
const holdsZoom = (paper: PaperReview | null, zoomId: string): boolean => zoomsOf(paper).some((z) => String(z.id) === zoomId);

export interface PaperStudioState {
  isOpen: boolean;
  tab: StudioTab;
  mode: ExplanationMode;
  layout: StudioLayout;
  startedAt: number | null;
  drawerOpen: boolean;
  currentZoom: PaperZoom | null;
  zoomPending: boolean;
  question: string;
  savingZoomId: string | null;
  /** The keys (zoom id, else concept name) of the tracks being created, each followed apart. */
  creatingTrackKeys: ReadonlySet<string>;
  answers: AnswersMap;
  result: VerificationResult | null;
  submitting: boolean;
}

const INITIAL: PaperStudioState = {
  isOpen: false,
  tab: 'aula',
  mode: 'professor',
  layout: 'split',
  startedAt: null,
  drawerOpen: false,
  currentZoom: null,
  zoomPending: false,
  question: '',
  savingZoomId: null,
  creatingTrackKeys: new Set(),
  answers: {},
  result: null,
  submitting: false,
};

export class PaperStudioController extends Store<PaperStudioState> {
  private loadedId: string | null = null;
  // Set synchronously when the answers go, so a second click before the next render sends nothing.
  private sending = false;
  private clearSelection: () => void = () => {};
  // saveUserAnnotations: the list is shown at once and sent in the background, latest list last.
  private readonly marksQueue: AnnotationSaveQueue<UserAnnotation>;

  constructor(private readonly deps: PaperStudioDeps) {
    super(INITIAL);
    this.marksQueue = createAnnotationSaveQueue<UserAnnotation>((paperId, list) => deps.api.updatePaperAnnotations(paperId, list));
  }

  /** The page goes away: the player stops and answers that arrive later change nothing. */
  override dispose(): void {
    this.deps.player.dispose();
    super.dispose();
  }

  /** Follows the library's detail reads: each one rebuilds the quiz, another paper resets the rest. */
  start(): () => void {
    const { library } = this.deps;
    const shown = library.paper();
    if (shown && String(shown.id) !== this.loadedId) this.paperLoaded(shown);
    return library.followReads(this.paperLoaded);
  }

  private alert(error: unknown, fallback: string): void {
    if (!this.disposed) this.deps.alert(failureText(error, fallback));
  }

  /** The section the lecture is at: the player's section of the paper, else its first. */
  private currentSection(): PaperSection | null {
    const sections = this.deps.library.paper()?.sections;
    if (!Array.isArray(sections) || sections.length === 0) return null;
    return sections[this.deps.player.getState().sectionIndex] ?? sections[0];
  }

  private shows(paperId: string): boolean {
    return this.loadedId === paperId;
  }

  readonly open = (sectionIndex = 0, tab: StudioTab = 'aula', autoplay = false): void => {
    const { player } = this.deps;
    player.goTo(sectionIndex, 0, { clearZoomAction: false });
    this.patch({ tab, startedAt: this.deps.now(), isOpen: true, ...(autoplay ? { drawerOpen: false } : {}) });
    this.deps.library.studioShown(true);
    if (autoplay) player.setPlaying(true);
  };

  readonly close = (): void => {
    this.deps.player.stopAll();
    this.patch({ isOpen: false });
    this.deps.library.studioShown(false);
  };

  readonly setTab = (tab: StudioTab): void => this.patch({ tab });
  readonly setMode = (mode: ExplanationMode): void => this.patch({ mode });
  readonly setLayout = (layout: StudioLayout): void => this.patch({ layout });
  readonly setQuestion = (question: string): void => this.patch({ question });
  readonly closeDrawer = (): void => this.patch({ drawerOpen: false });

  /**
   * The library read a paper: the quiz shows what it stores. Another paper resets the zoom, the
   * drawer's pending request (its answer will not be drawn here) and the player.
   */
  readonly paperLoaded = (loaded: PaperReview | null): void => {
    this.patch({ answers: answersMapOf(loaded), result: storedResultOf(loaded) });
    const id = loaded?.id != null ? String(loaded.id) : null;
    if (id !== this.loadedId) {
      this.loadedId = id;
      this.dropTickets('zoom');
      this.patch({ currentZoom: null, zoomPending: false });
      this.deps.player.stopAll();
      this.deps.player.showZoomAction(null);
    }
  };

  /**
   * Asks one zoom at a time. The answer is appended to the paper it was asked on; it becomes the
   * current zoom and moves the stage only while that paper is still the one shown.
   */
  readonly askZoom = async (request: ZoomRequest): Promise<void> => {
    const target = this.deps.library.paper();
    if (!target || this.getState().zoomPending) return;
    const paperId = String(target.id);
    const current = this.ticket('zoom');
    this.deps.player.setPlaying(false);
    this.patch({ drawerOpen: true, zoomPending: true });
    try {
      const zoom = await this.deps.api.askPaperCognitiveZoom(target.id, zoomBody(request, this.currentSection()));
      if (this.disposed) return;
      // An answer without an id is no zoom: it stays out of the paper's list.
      if (!isAnsweredZoom(zoom)) throw new Error(ZOOM_FAILED_TEXT);
      this.deps.library.update(paperId, (p) => ({ ...p, zooms: [...zoomsOf(p), zoom], zoom_count: (p.zoom_count ?? 0) + 1 }));
      if (!current()) return;
      this.patch({ currentZoom: zoom });
      if (zoom?.presentation_action) this.deps.player.showZoomAction(zoom.presentation_action);
      this.patch({ question: '' });
      this.clearSelection();
    } catch (error) {
      if (current()) this.alert(error, ZOOM_FAILED_TEXT);
    } finally {
      if (current()) this.patch({ zoomPending: false });
    }
  };

  /** Changes a zoom of one paper, and the current zoom when it is that one on that paper. */
  private updateZoom(paperId: string, zoomId: string, change: Partial<PaperZoom>): void {
    this.deps.library.update(paperId, (p) =>
      Array.isArray(p.zooms) ? { ...p, zooms: p.zooms.map((z) => (String(z.id) === zoomId ? { ...z, ...change } : z)) } : p,
    );
    const z = this.getState().currentZoom;
    if (this.shows(paperId) && z && String(z.id) === zoomId) this.patch({ currentZoom: { ...z, ...change } });
  }

  readonly makeReviewCard = async (zoom: PaperZoom): Promise<void> => {
    const zoomId = String(zoom.id);
    const target = this.deps.library.paper();
    // A zoom is saved from the paper that holds it.
    if (!target || !holdsZoom(target, zoomId)) return;
    const paperId = String(target.id);
    this.patch({ savingZoomId: zoomId });
    try {
      const answer = await this.deps.api.paperZoomToReviewItem(zoomId);
      if (!this.disposed) this.updateZoom(paperId, zoomId, { review_item_id: answer?.item_id ?? null });
    } catch (error) {
      this.alert(error, REVIEW_CARD_FAILED_TEXT);
    } finally {
      this.patch({ savingZoomId: null });
    }
  };

  private markCreating(key: string, on: boolean): void {
    const next = new Set(this.getState().creatingTrackKeys);
    if (on) next.add(key);
    else next.delete(key);
    this.patch({ creatingTrackKeys: next });
  }

  /** A track from a zoom is created on the paper that holds the zoom, never on another. */
  readonly createTrack = async ({ concept_name, why_needed = '', domain = '', zoom_id = null }: TrackRequest): Promise<void> => {
    const target = this.deps.library.paper();
    if (!target || !concept_name) return;
    if (zoom_id !== null && !holdsZoom(target, String(zoom_id))) return;
    const paperId = String(target.id);
    const key = zoom_id ?? concept_name;
    if (this.getState().creatingTrackKeys.has(key)) return;
    this.markCreating(key, true);
    try {
      const answer = await this.deps.api.createTrackFromPaperConcept(target.id, {
        concept_name,
        why_needed: why_needed ?? '',
        domain: domain ?? '',
        zoom_id,
        level: trackLevelFor(target),
      });
      if (this.disposed) return;
      const trackId = answer?.track?.id;
      this.deps.library.update(paperId, (p) => ({ ...p, linked_track_id: trackId ?? p.linked_track_id }));
      if (zoom_id && trackId) this.updateZoom(paperId, String(zoom_id), { spawned_track_id: trackId });
    } catch (error) {
      this.alert(error, TRACK_FAILED_TEXT);
    } finally {
      this.markCreating(key, false);
    }
  };

  /** The quiz locks once a result exists, even when the service's answer carried no paper. */
  quizLocked(paper: PaperReview | null): boolean {
    return Boolean(paper?.answered_at) || this.getState().result !== null;
  }

  readonly chooseAnswer = (questionIndex: number, optionIndex: number): void => {
    if (this.quizLocked(this.deps.library.paper())) return;
    this.patch({ answers: { ...this.getState().answers, [questionIndex]: optionIndex } });
  };

  readonly submit = async (): Promise<void> => {
    const target = this.deps.library.paper();
    // Answered once: a result locks the quiz, and a second click waits for the first.
    if (!target || this.quizLocked(target) || this.sending) return;
    this.sending = true;
    this.patch({ submitting: true });
    const questions = Array.isArray(target.questions) ? target.questions : [];
    const { answers, startedAt } = this.getState();
    try {
      const answer = await this.deps.api.answerPaperReview(
        target.id,
        answersToSend(questions.length, answers),
        studySeconds(this.deps.now(), startedAt),
      );
      if (this.disposed) return;
      const paperId = String(target.id);
      const graded = answer?.paper;
      if (graded) this.deps.library.update(paperId, (p) => mergeGradedPaper(p, graded));
      // The result is drawn only on the paper it grades.
      if (this.shows(paperId)) this.patch({ result: answer ?? { score: { correct: 0, total: 0 }, exp_awarded: 0 }, tab: 'sintese' });
      void Promise.resolve(this.deps.library.reload(paperId)).catch(() => {});
    } catch (error) {
      this.alert(error, ANSWER_FAILED_TEXT);
    } finally {
      this.sending = false;
      this.patch({ submitting: false });
    }
  };

  readonly saveMarks = (list: UserAnnotation[]): void => {
    const target = this.deps.library.paper();
    if (!target) return;
    this.deps.library.update(String(target.id), (p) => ({ ...p, user_annotations: list }));
    this.marksQueue.save(String(target.id), list);
  };

  readonly openDrawer = (): void => {
    let { currentZoom } = this.getState();
    if (!currentZoom) {
      const zooms = zoomsOf(this.deps.library.paper());
      currentZoom = zooms.length > 0 ? zooms[zooms.length - 1] : null;
    }
    this.patch({ drawerOpen: true, currentZoom });
  };

  readonly showZoom = (zoom: PaperZoom): void => {
    this.patch({ currentZoom: zoom });
    if (zoom.presentation_action) this.deps.player.showZoomAction(zoom.presentation_action);
  };

  /** The text panel registers how to clear its selection, so a zoom's answer can. */
  readonly registerSelectionClear = (clear: () => void): void => {
    this.clearSelection = clear;
  };
}
