// The study page's rules, without React: the track list and the review figures, the selected
// track with its lesson, history, doubts, concepts and sources, the lesson overlay, the tutor and
// the handwriting canvas, the new-track form, abandoning a track and the live refresh. One
// generation, bumped whenever the selection changes, tells a late answer that the view moved on.
import { failureText } from '../core/failureText';
import type { DialogOptions } from '../core/useDialog';
import { Store } from '../core/Store';
import type { LessonGenerationClient } from './LessonGenerationClient';
import { buildTutorRequest, displayedLesson, lessonNumber, questionReviewChange, type OverlayState, type TutorRequest } from './lessonOverlay';
import {
  DEFAULT_LEVEL_LABELS,
  DEFAULT_TRACK_FIELDS,
  EMPTY_SOURCES,
  FAILED_SOURCES,
  LOADING_SOURCES,
  pendingLessons,
  sourcesFromList,
  type LevelLabels,
  type NewTrackFields,
  type PendingSource,
  type SourcesState,
} from './studyPageState';
import {
  isActiveTrack,
  isPendingLesson,
  sameId,
  type ConceptMastery,
  type RecordId,
  type ReviewStats,
  type StudyDoubt,
  type StudyLesson,
  type StudyTrack,
} from './studyRecords';
import { CREATE_FAILED_PREFIX, createTrackWithSources, firstLessonFailedAlert, sourcesFailedAlert } from './trackCreation';
import { getPendingLesson, listLessons, listOr, listTrackDoubts, type studyApi } from './studyApi';

export const HISTORY_LIMIT = 30;
export const TRACKS_FAILED_TEXT = 'Falha ao carregar as trilhas.';
export const LESSON_FAILED_TEXT = 'Falha ao carregar a lição.';
export const NEXT_LESSON_FAILED_TEXT = 'Falha ao carregar a próxima lição.';

export type StudyPageApi = Pick<
  typeof studyApi,
  | 'listStudyTracks'
  | 'getStudyReviewStats'
  | 'getStudyLevels'
  | 'getStudyKnowledge'
  | 'getStudyKnowledgeAll'
  | 'listTrackSources'
  | 'getPendingLesson'
  | 'listStudyLessons'
  | 'listStudyDoubts'
  | 'createStudyTrack'
  | 'addTrackSourceFile'
  | 'addTrackSourceUrl'
  | 'deleteStudyTrack'
>;

export interface StudyPageClock {
  now(): number;
  /** Runs `run` after `ms`; the answer cancels it. */
  after(ms: number, run: () => void): () => void;
}

export interface StudyPageDialog {
  alert(message: string): Promise<unknown>;
  confirm(message: string, options?: DialogOptions): Promise<boolean>;
}

export interface StudyPageDeps {
  api: StudyPageApi;
  generation: LessonGenerationClient;
  clock: StudyPageClock;
  dialog: StudyPageDialog;
}

export type StudyTab = 'trilhas' | 'revisao';

/** The selected track and what the page shows of it; the overlay is open over it or not. */
export interface TrackView {
  kind: 'track';
  track: StudyTrack;
  pending: StudyLesson | null;
  lessonLoading: boolean;
  history: StudyLesson[];
  doubts: StudyDoubt[];
  concepts: ConceptMastery[];
  sources: SourcesState;
  overlay: OverlayState | null;
  immersive: boolean;
}

export type StudyView = { kind: 'none' } | TrackView;

export interface TrackFormState {
  open: boolean;
  fields: NewTrackFields;
  pendingSources: PendingSource[];
  urlDraft: string;
  creating: boolean;
  progress: string;
}

/** The tutor found a question invalid: the overlay drops that answer (one report per `seq`). */
export interface InvalidQuestion {
  lessonId: RecordId;
  index: number;
  seq: number;
}

export interface StudyPageState {
  tab: StudyTab;
  tracks: StudyTrack[];
  tracksLoading: boolean;
  pageError: string;
  labels: LevelLabels;
  stats: ReviewStats | null;
  view: StudyView;
  form: TrackFormState;
  /** The concepts of every track, null until the tree asks for them. */
  allConcepts: ConceptMastery[] | null;
  tutor: TutorRequest | null;
  canvasOpen: boolean;
  invalidQuestion: InvalidQuestion | null;
}

/** A value, or the change from the current one (what the form's setters hand). */
export type Change<T> = T | ((current: T) => T);

const NO_TRACK: StudyView = { kind: 'none' };

const CLOSED_FORM: TrackFormState = { open: false, fields: DEFAULT_TRACK_FIELDS, pendingSources: [], urlDraft: '', creating: false, progress: '' };

const INITIAL: StudyPageState = {
  tab: 'trilhas',
  tracks: [],
  tracksLoading: true,
  pageError: '',
  labels: DEFAULT_LEVEL_LABELS,
  stats: null,
  view: NO_TRACK,
  form: CLOSED_FORM,
  allConcepts: null,
  tutor: null,
  canvasOpen: false,
  invalidQuestion: null,
};

const applied = <T>(change: Change<T>, current: T): T => (typeof change === 'function' ? (change as (current: T) => T)(current) : change);

/** A doubt the tutor registered goes first, in place of one with its id. */
export function withDoubt(doubts: readonly StudyDoubt[], doubt: StudyDoubt | null | undefined): StudyDoubt[] {
  if (!doubt || doubt.id === undefined || doubt.id === null) return [...doubts];
  return [doubt, ...doubts.filter((d) => !sameId(d.id, doubt.id))];
}

/** A doubt saved for review keeps the item id given, else its own, else "1". */
export function withReviewItem(doubts: readonly StudyDoubt[], doubtId: RecordId, itemId: RecordId | null | undefined): StudyDoubt[] {
  return doubts.map((d) => (sameId(d.id, doubtId) ? { ...d, review_item_id: itemId ?? d.review_item_id ?? '1' } : d));
}

export class StudyPageController extends Store<StudyPageState> {
  private readonly deps: StudyPageDeps;
  // Bumped whenever the selection changes (another track, the same one again, none).
  private generation = 0;
  // The newest read of the concepts and of the sources; an answer of a read that a newer one of its
  // kind replaced is dropped.
  private conceptsRead: object | null = null;
  private sourcesRead: object | null = null;
  private started = false;
  private autoSelected = false;
  private allLoading = false;
  // The page error a failed re-read of the lesson showed, cleared by the next read that succeeds.
  private rereadError: string | null = null;
  private readonly waits = new Set<() => void>();

  constructor(deps: StudyPageDeps) {
    super(INITIAL);
    this.deps = deps;
    deps.generation.onSucceeded = (trackId) => this.generated(trackId);
  }

  /** The lesson generation client the page's banner follows. */
  get generationClient(): LessonGenerationClient {
    return this.deps.generation;
  }

  /** The page is gone: every wait of a creation ends, the generation client stops, nothing applies. */
  override dispose(): void {
    super.dispose();
    for (const end of [...this.waits]) end();
    this.waits.clear();
    this.deps.generation.dispose();
  }

  private selected(): TrackView | null {
    const { view } = this.getState();
    return view.kind === 'track' ? view : null;
  }

  private patchTrack(change: Partial<Omit<TrackView, 'kind'>>): void {
    const view = this.selected();
    if (view) this.patch({ view: { ...view, ...change } });
  }

  /** The selected view while the selection is the one of `generation`, else null. */
  private still(generation: number): TrackView | null {
    return !this.disposed && generation === this.generation ? this.selected() : null;
  }

  private select(view: StudyView): void {
    const before = this.selected()?.track.id ?? null;
    const after = view.kind === 'track' ? view.track.id : null;
    this.generation += 1;
    this.patch({ view });
    if (!sameId(before, after) && !(before === null && after === null)) this.deps.generation.bind(after);
  }

  /** Mount: the tracks, the review figures and the level labels (once per page). */
  readonly start = (): void => {
    if (this.started || this.disposed) return;
    this.started = true;
    void this.loadTracks();
    void this.loadStats();
    this.deps.api.getStudyLevels().then(
      (answer) => {
        if (answer?.labels && typeof answer.labels === 'object') this.patch({ labels: answer.labels });
      },
      () => undefined,
    );
  };

  readonly loadTracks = async (): Promise<StudyTrack[]> => {
    this.patch({ pageError: '' });
    try {
      const list = listOr<StudyTrack>(await this.deps.api.listStudyTracks());
      this.patch({ tracks: list });
      this.autoSelect();
      return list;
    } catch (failure) {
      this.patch({ pageError: failureText(failure, TRACKS_FAILED_TEXT) });
      return [];
    } finally {
      this.patch({ tracksLoading: false });
    }
  };

  // Once per page: the first active track with lessons waiting, tried again with every new list.
  private autoSelect(): void {
    const { tracks } = this.getState();
    if (this.disposed || this.autoSelected || this.selected() || tracks.length === 0) return;
    const first = tracks.find((t) => isActiveTrack(t) && pendingLessons(t) > 0);
    if (!first) return;
    this.autoSelected = true;
    void this.selectTrack(first);
  }

  readonly loadStats = async (): Promise<void> => {
    try {
      const answer = await this.deps.api.getStudyReviewStats();
      this.patch({ stats: answer ?? null });
    } catch {
      this.patch({ stats: null });
    }
  };

  private async loadConcepts(trackId: RecordId): Promise<ConceptMastery[]> {
    const read = {};
    this.conceptsRead = read;
    this.patchTrack({ concepts: [] });
    try {
      const answer = await this.deps.api.getStudyKnowledge(trackId);
      const list = listOr<ConceptMastery>(answer?.concepts);
      if (this.conceptsRead === read) this.patchTrack({ concepts: list });
      return list;
    } catch {
      if (this.conceptsRead === read) this.patchTrack({ concepts: [] });
      return [];
    }
  }

  readonly loadSources = async (trackId: RecordId, silent = false): Promise<void> => {
    const read = {};
    this.sourcesRead = read;
    if (!silent) this.patchTrack({ sources: LOADING_SOURCES });
    try {
      const answer = await this.deps.api.listTrackSources(trackId);
      if (this.sourcesRead === read) this.patchTrack({ sources: sourcesFromList(answer) });
    } catch {
      if (this.sourcesRead === read) this.patchTrack({ sources: FAILED_SOURCES });
    }
  };

  readonly selectTrack = async (track: StudyTrack): Promise<void> => {
    if (this.disposed) return;
    this.select({
      kind: 'track',
      track,
      pending: null,
      lessonLoading: true,
      history: [],
      doubts: [],
      concepts: [],
      sources: EMPTY_SOURCES,
      overlay: null,
      immersive: false,
    });
    const generation = this.generation;
    void this.loadConcepts(track.id);
    void this.loadSources(track.id);
    const { api } = this.deps;
    try {
      const [pending, history, doubts] = await Promise.all([
        getPendingLesson(track.id, api),
        listLessons(track.id, HISTORY_LIMIT, api),
        listTrackDoubts(track.id, api).catch((): StudyDoubt[] => []),
      ]);
      if (!this.still(generation)) return;
      this.patchTrack({ pending, history: history ?? [], doubts });
    } catch (failure) {
      if (this.still(generation)) this.patch({ pageError: failureText(failure, LESSON_FAILED_TEXT) });
    } finally {
      if (this.still(generation)) this.patchTrack({ lessonLoading: false });
    }
  };

  // A generation of `trackId` succeeded: its lesson and history, unless the view moved on. A failure
  // goes back to the generation client, which asks again.
  private async generated(trackId: RecordId): Promise<void> {
    const generation = this.generation;
    const { api } = this.deps;
    const [pending, history] = await Promise.all([
      getPendingLesson(trackId, api),
      listLessons(trackId, HISTORY_LIMIT, api),
      this.loadTracks(),
    ]);
    const view = this.still(generation);
    if (!view || !sameId(view.track.id, trackId) || view.overlay) return;
    this.patchTrack({ pending, history: history ?? [] });
  }

  /** A live refresh: the generation's polling, the list, the figures and, with no overlay, the lesson. */
  readonly refresh = async (): Promise<void> => {
    this.deps.generation.refresh();
    const generation = this.generation;
    const id = this.selected()?.track.id ?? null;
    const [list] = await Promise.all([this.loadTracks(), this.loadStats()]);
    if (id === null || !this.still(generation)) return;
    const fresh = list.find((t) => sameId(t.id, id));
    if (!fresh) return;
    this.patchTrack({ track: fresh });
    if (this.selected()?.overlay) return;
    const { api } = this.deps;
    const [pending, history] = await Promise.all([getPendingLesson(fresh.id, api), listLessons(fresh.id, HISTORY_LIMIT, api)]);
    const view = this.still(generation);
    if (!view || view.overlay) return;
    this.patchTrack({ pending, history: history ?? [] });
    await Promise.all([this.loadConcepts(fresh.id), this.loadSources(fresh.id)]);
  };

  /** Opens, moves or (null) closes the overlay; closing also ends immersive mode. */
  readonly setOverlay = (next: OverlayState | null): void => {
    this.patchTrack(next === null ? { overlay: null, immersive: false } : { overlay: next });
    this.loadAllConcepts();
  };

  /** The overlay's own close reads the lesson again, like Escape and back do. */
  readonly setOverlayFromLesson = (next: OverlayState | null): void => {
    if (next === null) void this.closeOverlay();
    else this.setOverlay(next);
  };

  /**
   * Closes the overlay and reads the pending lesson and the history again: the lesson just answered
   * is no longer pending, and a generation that finished while the overlay was open is applied now.
   */
  readonly closeOverlay = async (): Promise<void> => {
    this.setOverlay(null);
    await this.rereadLesson();
  };

  /**
   * Reads the pending lesson and the history of the selected track again. The answers apply while the
   * same track is selected and no overlay opened meanwhile. An answered lesson stays in place, shown
   * as answered, until a read succeeds: offering it again would start it with its drafts gone and a
   * second answer the service refuses.
   */
  readonly rereadLesson = async (): Promise<void> => {
    const view = this.selected();
    if (!view || view.overlay) return;
    const generation = this.generation;
    const id = view.track.id;
    const shown = () => {
      const now = this.still(generation);
      return now !== null && !now.overlay;
    };
    // An answered lesson is not offered while its successor is read.
    const answered = view.pending !== null && !isPendingLesson(view.pending);
    if (answered) this.patchTrack({ lessonLoading: true });
    const { api } = this.deps;
    try {
      const [pending, history] = await Promise.all([getPendingLesson(id, api), listLessons(id, HISTORY_LIMIT, api).catch(() => null)]);
      if (!shown()) return;
      this.patchTrack({ pending, ...(history ? { history } : {}) });
      // The failure of an earlier read goes with it.
      if (this.rereadError !== null && this.getState().pageError === this.rereadError) this.patch({ pageError: '' });
      this.rereadError = null;
    } catch (failure) {
      if (!shown()) return;
      this.rereadError = failureText(failure, LESSON_FAILED_TEXT);
      this.patch({ pageError: this.rereadError });
    } finally {
      if (answered && this.still(generation)) this.patchTrack({ lessonLoading: false });
    }
  };

  readonly setImmersive = (on: boolean): void => {
    this.patchTrack({ immersive: on });
  };

  /** The overlay's answer or dispute put the answered lesson in the pending one's place. */
  readonly setPendingLesson = (lesson: StudyLesson | null): void => {
    this.patchTrack({ pending: lesson });
  };

  readonly startLesson = (): void => {
    this.setOverlay({ stage: 'ler', revisando: null });
  };

  readonly openTree = (): void => {
    const overlay = this.selected()?.overlay;
    this.setOverlay(overlay ? { ...overlay, stage: 'arvore' } : { stage: 'arvore', revisando: null });
  };

  // The tree of every track, loaded when the tree stage is open and not yet loaded.
  private loadAllConcepts(): void {
    if (this.selected()?.overlay?.stage !== 'arvore' || this.getState().allConcepts !== null || this.allLoading || this.disposed) return;
    this.allLoading = true;
    this.deps.api.getStudyKnowledgeAll().then(
      (answer) => {
        this.allLoading = false;
        this.patch({ allConcepts: listOr<ConceptMastery>(answer?.concepts) });
      },
      () => {
        this.allLoading = false;
        this.patch({ allConcepts: [] });
      },
    );
  }

  /** An answer or a dispute forgets the all-track concepts, so the tree reloads them. */
  readonly clearAllConcepts = (): void => {
    this.patch({ allConcepts: null });
    this.loadAllConcepts();
  };

  /** Reloads the track list and makes the selected track the fresh record of its id. */
  readonly refreshTracks = async (): Promise<void> => {
    const id = this.selected()?.track.id ?? null;
    const list = await this.loadTracks();
    const fresh = id === null ? undefined : list.find((t) => sameId(t.id, id));
    if (fresh && sameId(this.selected()?.track.id, id)) this.patchTrack({ track: fresh });
  };

  /** Reloads the history (limit 30), applies it to the same track and answers it; null on failure. */
  readonly reloadHistory = async (): Promise<StudyLesson[] | null> => {
    const id = this.selected()?.track.id ?? null;
    if (id === null) return null;
    try {
      const history = await listLessons(id, HISTORY_LIMIT, this.deps.api);
      if (!history) return null;
      if (sameId(this.selected()?.track.id, id)) this.patchTrack({ history });
      return history;
    } catch {
      return null;
    }
  };

  readonly reloadConcepts = async (): Promise<ConceptMastery[]> => {
    const id = this.selected()?.track.id ?? null;
    return id === null ? [] : this.loadConcepts(id);
  };

  /** The next pending lesson of the selected track, with the lesson-loading flag while it is read. */
  readonly loadNextLesson = async (): Promise<StudyLesson | null> => {
    const id = this.selected()?.track.id ?? null;
    if (id === null) return null;
    const generation = this.generation;
    this.patchTrack({ lessonLoading: true });
    try {
      const lesson = await getPendingLesson(id, this.deps.api);
      if (this.still(generation)) this.patchTrack({ pending: lesson });
      return lesson;
    } catch (failure) {
      if (this.still(generation)) this.patch({ pageError: failureText(failure, NEXT_LESSON_FAILED_TEXT) });
      return null;
    } finally {
      if (this.still(generation)) this.patchTrack({ lessonLoading: false });
    }
  };

  /** "Reabrir": the lesson's result at once, then its fresh record once the history is back. */
  readonly reopenLesson = async (lesson: StudyLesson): Promise<void> => {
    this.setOverlay({ stage: 'resultado', revisando: lesson });
    const list = await this.reloadHistory();
    const fresh = list?.find((item) => sameId(item.id, lesson.id));
    const overlay = this.selected()?.overlay;
    if (fresh && overlay?.revisando && sameId(overlay.revisando.id, lesson.id)) this.setOverlay({ ...overlay, revisando: fresh });
  };

  /** The tutor corrected a question: the fixed lesson takes the place of the one shown. */
  readonly questionReviewed = (review: Parameters<typeof questionReviewChange>[0]): void => {
    const change = questionReviewChange(review);
    const view = this.selected();
    if (!change) return;
    if (view?.pending && sameId(view.pending.id, change.lesson.id)) this.patchTrack({ pending: change.lesson });
    const overlay = this.selected()?.overlay;
    if (overlay?.revisando && sameId(overlay.revisando.id, change.lesson.id)) this.setOverlay({ ...overlay, revisando: change.lesson });
    if (change.dropAnswer) {
      const last = this.getState().invalidQuestion;
      this.patch({ invalidQuestion: { lessonId: change.lesson.id, index: change.index, seq: (last?.seq ?? 0) + 1 } });
    }
  };

  /** Asks the generation client for a lesson, then selects that track; false when the request failed. */
  readonly requestLesson = async (trackId: RecordId): Promise<boolean> => {
    try {
      await this.deps.generation.start(trackId);
      if (!sameId(this.selected()?.track.id, trackId)) {
        const listed = this.getState().tracks.find((t) => sameId(t.id, trackId));
        if (listed) await this.selectTrack(listed);
      }
      return true;
    } catch (failure) {
      if (!this.disposed) await this.deps.dialog.alert(failureText(failure, ''));
      return false;
    }
  };

  readonly showTab = (tab: StudyTab): void => {
    this.patch({ tab });
    if (tab === 'revisao') void this.loadStats();
  };

  /** The review session ended: back to the tracks with fresh figures. */
  readonly reviewEnded = (): void => {
    this.patch({ tab: 'trilhas' });
    void this.loadStats();
  };

  readonly openForm = (): void => {
    this.patch({ form: { ...this.getState().form, open: true } });
  };

  /** "Cancelar": the form closes and forgets its sources and the URL being typed. */
  readonly closeForm = (): void => {
    this.patch({ form: { ...this.getState().form, open: false, pendingSources: [], urlDraft: '' } });
  };

  readonly setFields = (change: Change<NewTrackFields>): void => {
    const { form } = this.getState();
    this.patch({ form: { ...form, fields: applied(change, form.fields) } });
  };

  readonly setPendingSources = (change: Change<PendingSource[]>): void => {
    const { form } = this.getState();
    this.patch({ form: { ...form, pendingSources: applied(change, form.pendingSources) } });
  };

  readonly setUrlDraft = (urlDraft: string): void => {
    this.patch({ form: { ...this.getState().form, urlDraft } });
  };

  private patchForm(change: Partial<TrackFormState>): void {
    this.patch({ form: { ...this.getState().form, ...change } });
  }

  // A wait of the creation that ends early when the page goes away.
  private sleep(ms: number): Promise<void> {
    return new Promise<void>((done) => {
      const end = () => {
        cancel();
        this.waits.delete(end);
        done();
      };
      const cancel = this.deps.clock.after(ms, end);
      this.waits.add(end);
    });
  }

  /** Creates the track with its sources and its first lesson, then selects it and reports failures. */
  readonly createTrack = async (): Promise<void> => {
    const { form } = this.getState();
    if (!form.fields.title.trim() || form.creating || this.disposed) return;
    this.patchForm({ creating: true });
    const { api, generation, clock, dialog } = this.deps;
    const outcome = await createTrackWithSources(form.fields, form.pendingSources, {
      createTrack: (body) => api.createStudyTrack(body),
      addFile: (trackId, file) => api.addTrackSourceFile(trackId, file),
      addUrl: (trackId, url) => api.addTrackSourceUrl(trackId, url),
      listSources: (trackId) => api.listTrackSources(trackId),
      startLesson: (trackId) => generation.start(trackId),
      sleep: (ms) => this.sleep(ms),
      now: () => clock.now(),
      progress: (progress) => this.patchForm({ progress }),
      cancelled: () => this.disposed,
    });
    if (outcome.kind === 'cancelled' || this.disposed) return;
    this.patchForm({ progress: '', creating: false });
    if (outcome.kind === 'failed') {
      await dialog.alert(`${CREATE_FAILED_PREFIX}${outcome.message}`);
      return;
    }
    this.closeForm();
    this.patchForm({ fields: DEFAULT_TRACK_FIELDS });
    const list = await this.loadTracks();
    if (this.disposed) return;
    await this.selectTrack(list.find((t) => sameId(t.id, outcome.track.id)) ?? outcome.track);
    if (outcome.sourceFailures.length > 0) await dialog.alert(sourcesFailedAlert(outcome.sourceFailures, outcome.sourceCount));
    if (outcome.firstLessonFailure !== null) await dialog.alert(firstLessonFailedAlert(outcome.firstLessonFailure));
  };

  /** TrackPanel's "abandonar": confirmed, the track goes and nothing is selected. */
  readonly abandon = async (): Promise<void> => {
    const track = this.selected()?.track;
    if (!track) return;
    const { api, dialog } = this.deps;
    const confirmed = await dialog.confirm(`Abandonar "${track.title}"? A trilha sai da rotação diária, mas o histórico é preservado.`, {
      destructive: true,
      confirmLabel: 'Abandonar',
    });
    if (!confirmed) return;
    try {
      await api.deleteStudyTrack(track.id);
    } catch (failure) {
      await dialog.alert(`Falha ao abandonar: ${failureText(failure, '')}`);
      return;
    }
    if (this.disposed) return;
    this.select(NO_TRACK);
    void this.loadTracks();
  };

  /** The track panel extended the track: its answer is the selected record. */
  readonly extended = (track: StudyTrack): void => {
    if (sameId(this.selected()?.track.id, track.id)) this.patchTrack({ track });
    void this.loadTracks();
  };

  /** Opens the tutor from the selected track and the displayed lesson, with the fields given. */
  readonly openTutor = (partial: Partial<TutorRequest>): void => {
    const view = this.selected();
    if (!view) return;
    const lesson = displayedLesson(view.overlay, view.pending);
    this.patch({ tutor: buildTutorRequest(partial, { track: view.track, lesson, lessonNumber: lessonNumber(lesson, view.track, view.history) }) });
  };

  readonly closeTutor = (): void => {
    this.patch({ tutor: null });
  };

  readonly doubtRegistered = (doubt: StudyDoubt | null | undefined): void => {
    const view = this.selected();
    if (view) this.patchTrack({ doubts: withDoubt(view.doubts, doubt) });
  };

  readonly doubtSaved = (doubtId: RecordId, itemId: RecordId | null | undefined): void => {
    const view = this.selected();
    if (view) this.patchTrack({ doubts: withReviewItem(view.doubts, doubtId, itemId) });
  };

  readonly openCanvas = (): void => {
    this.patch({ canvasOpen: true });
  };

  readonly closeCanvas = (): void => {
    this.patch({ canvasOpen: false });
  };

  /** The handwritten note becomes a source of the selected track; a failure keeps the canvas open. */
  readonly saveNote = async (file: File): Promise<void> => {
    const track = this.selected()?.track;
    if (!track) return;
    try {
      await this.deps.api.addTrackSourceFile(track.id, file);
    } catch (failure) {
      await this.deps.dialog.alert(`Falha ao salvar a anotação: ${failureText(failure, '')}`);
      return;
    }
    if (this.disposed) return;
    this.closeCanvas();
    void this.loadSources(track.id);
  };

  /** What "native:back" does now: close the tutor, else the overlay; null when it is not ours. */
  readonly backAction = (): (() => void) | null => {
    if (this.getState().tutor) return this.closeTutor;
    if (this.selected()?.overlay) return () => void this.closeOverlay();
    return null;
  };

  /** Escape over the open overlay (the tutor handles its own): the canvas, immersive mode, the overlay. */
  readonly escape = (): void => {
    const { tutor, canvasOpen } = this.getState();
    const view = this.selected();
    if (!view?.overlay || tutor) return;
    if (canvasOpen) this.closeCanvas();
    else if (view.immersive) this.setImmersive(false);
    else void this.closeOverlay();
  };
}
