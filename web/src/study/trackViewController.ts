// The selected track as the study page shows it, without React: its pending lesson, history,
// doubts, concepts and sources, the lesson overlay over it, and the concepts of every track for the
// overlay's tree. Every selection takes a ticket, so a read of the lesson begun under another
// selection (another track, the same one again, none) drops its answer; the concepts, the sources
// and the tree's concepts each take a ticket of their own kind as well, so a newer read of a kind
// replaces an older one.
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import type { OverlayState } from './lessonOverlay';
import { EMPTY_SOURCES, FAILED_SOURCES, LOADING_SOURCES, sourcesFromList, type SourcesState } from './studyPageState';
import {
  isPendingLesson,
  type StudyLesson,
  type StudyTrack,
} from './studyRecords';
import { sameId, type ConceptMastery, type RecordId, type StudyDoubt } from './kit/kitRecords';
import { getPendingLesson, listLessons, listOr, listTrackDoubts, type studyApi } from './studyApi';

export const HISTORY_LIMIT = 30;
export const LESSON_FAILED_TEXT = 'Falha ao carregar a lição.';
export const NEXT_LESSON_FAILED_TEXT = 'Falha ao carregar a próxima lição.';

export type TrackViewApi = Pick<
  typeof studyApi,
  'getStudyKnowledge' | 'getStudyKnowledgeAll' | 'listTrackSources' | 'getPendingLesson' | 'listStudyLessons' | 'listStudyDoubts'
>;

export interface TrackViewCollaborators {
  api: TrackViewApi;
  /** The selection moved to another track, or to none (the lesson generation follows it). */
  selected(trackId: RecordId | null): void;
}

/** The selected track and what the page shows of it; the overlay is open over it or not. */
export interface TrackView {
  kind: 'track';
  track: StudyTrack;
  pending: StudyLesson | null;
  lessonLoading: boolean;
  /** The newest read of the lesson failed: the page names it. */
  error: string | null;
  history: StudyLesson[];
  doubts: StudyDoubt[];
  concepts: ConceptMastery[];
  sources: SourcesState;
  overlay: OverlayState | null;
  immersive: boolean;
}

export type StudyView = { kind: 'none' } | TrackView;

export interface TrackViewState {
  view: StudyView;
  /** The concepts of every track, null until the tree asks for them. */
  allConcepts: ConceptMastery[] | null;
}

const NO_TRACK: StudyView = { kind: 'none' };

/** A doubt the tutor registered goes first, in place of one with its id. */
export function withDoubt(doubts: readonly StudyDoubt[], doubt: StudyDoubt | null | undefined): StudyDoubt[] {
  if (!doubt || doubt.id === undefined || doubt.id === null) return [...doubts];
  return [doubt, ...doubts.filter((d) => !sameId(d.id, doubt.id))];
}

/** A doubt saved for review keeps the item id given, else its own, else "1". */
export function withReviewItem(doubts: readonly StudyDoubt[], doubtId: RecordId, itemId: RecordId | null | undefined): StudyDoubt[] {
  return doubts.map((d) => (sameId(d.id, doubtId) ? { ...d, review_item_id: itemId ?? d.review_item_id ?? '1' } : d));
}

export class TrackViewController extends Store<TrackViewState> {
  // The check of the current selection: true until the next selection takes its ticket.
  private selection = this.ticket('selection');
  private allLoading = false;

  constructor(private readonly collaborators: TrackViewCollaborators) {
    super({ view: NO_TRACK, allConcepts: null });
  }

  /** The selected track's view, null when none is selected. */
  readonly selected = (): TrackView | null => {
    const { view } = this.getState();
    return view.kind === 'track' ? view : null;
  };

  private patchTrack(change: Partial<Omit<TrackView, 'kind'>>): void {
    const view = this.selected();
    if (view) this.patch({ view: { ...view, ...change } });
  }

  /** The selected view while the selection is the one `selection` checks, else null. */
  private still(selection: () => boolean): TrackView | null {
    return selection() ? this.selected() : null;
  }

  // A read of one kind for the current selection: its answer counts while both are the newest.
  private read(kind: 'concepts' | 'sources'): () => boolean {
    const selection = this.selection;
    const mine = this.ticket(kind);
    return () => selection() && mine();
  }

  private select(view: StudyView): void {
    const before = this.selected()?.track.id ?? null;
    const after = view.kind === 'track' ? view.track.id : null;
    this.selection = this.ticket('selection');
    this.patch({ view });
    if (!sameId(before, after) && !(before === null && after === null)) this.collaborators.selected(after);
  }

  readonly selectTrack = async (track: StudyTrack): Promise<void> => {
    if (this.disposed) return;
    this.select({
      kind: 'track',
      track,
      pending: null,
      lessonLoading: true,
      error: null,
      history: [],
      doubts: [],
      concepts: [],
      sources: EMPTY_SOURCES,
      overlay: null,
      immersive: false,
    });
    const selection = this.selection;
    void this.loadConcepts(track.id);
    void this.loadSources(track.id);
    const { api } = this.collaborators;
    try {
      const [pending, history, doubts] = await Promise.all([
        getPendingLesson(track.id, api),
        listLessons(track.id, HISTORY_LIMIT, api),
        listTrackDoubts(track.id, api).catch((): StudyDoubt[] => []),
      ]);
      if (!selection()) return;
      this.patchTrack({ pending, history: history ?? [], doubts });
    } catch (failure) {
      if (selection()) this.patchTrack({ error: failureText(failure, LESSON_FAILED_TEXT) });
    } finally {
      if (selection()) this.patchTrack({ lessonLoading: false });
    }
  };

  /** Nothing is selected any more (the track was abandoned). */
  readonly deselect = (): void => {
    if (!this.disposed) this.select(NO_TRACK);
  };

  /** The selected track becomes its record in `tracks`, when listed there. */
  readonly takeRecord = (tracks: readonly StudyTrack[]): void => {
    const id = this.selected()?.track.id;
    const fresh = id === undefined ? undefined : tracks.find((t) => sameId(t.id, id));
    if (fresh) this.patchTrack({ track: fresh });
  };

  private async loadConcepts(trackId: RecordId): Promise<ConceptMastery[]> {
    const current = this.read('concepts');
    this.patchTrack({ concepts: [] });
    try {
      const answer = await this.collaborators.api.getStudyKnowledge(trackId);
      const list = listOr<ConceptMastery>(answer?.concepts);
      if (current()) this.patchTrack({ concepts: list });
      return list;
    } catch {
      if (current()) this.patchTrack({ concepts: [] });
      return [];
    }
  }

  readonly loadSources = async (trackId: RecordId, silent = false): Promise<void> => {
    const current = this.read('sources');
    if (!silent) this.patchTrack({ sources: LOADING_SOURCES });
    try {
      const answer = await this.collaborators.api.listTrackSources(trackId);
      if (current()) this.patchTrack({ sources: sourcesFromList(answer) });
    } catch {
      if (current()) this.patchTrack({ sources: FAILED_SOURCES });
    }
  };

  /**
   * A generation of `trackId` succeeded: its lesson and history, unless the view moved on or the
   * overlay is open (its close reads them). A failure rejects, so the generation asks again.
   */
  readonly generated = async (trackId: RecordId): Promise<void> => {
    const selection = this.selection;
    const { api } = this.collaborators;
    const [pending, history] = await Promise.all([getPendingLesson(trackId, api), listLessons(trackId, HISTORY_LIMIT, api)]);
    const view = this.still(selection);
    if (!view || !sameId(view.track.id, trackId) || view.overlay) return;
    this.patchTrack({ pending, history: history ?? [], error: null });
  };

  /**
   * A live refresh, with the list `listed` brings: the selected track becomes its fresh record and,
   * with no overlay, its lesson, history, concepts and sources are read again.
   */
  readonly refresh = async (listed: Promise<StudyTrack[]>): Promise<void> => {
    const selection = this.selection;
    const id = this.selected()?.track.id ?? null;
    const list = await listed;
    if (id === null || !selection()) return;
    const fresh = list.find((t) => sameId(t.id, id));
    if (!fresh) return;
    this.patchTrack({ track: fresh });
    if (this.selected()?.overlay) return;
    const { api } = this.collaborators;
    const [pending, history] = await Promise.all([getPendingLesson(fresh.id, api), listLessons(fresh.id, HISTORY_LIMIT, api)]);
    const view = this.still(selection);
    if (!view || view.overlay) return;
    this.patchTrack({ pending, history: history ?? [], error: null });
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
    const selection = this.selection;
    const id = view.track.id;
    const shown = () => {
      const now = this.still(selection);
      return now !== null && !now.overlay;
    };
    // An answered lesson is not offered while its successor is read.
    const answered = view.pending !== null && !isPendingLesson(view.pending);
    if (answered) this.patchTrack({ lessonLoading: true });
    const { api } = this.collaborators;
    try {
      const [pending, history] = await Promise.all([getPendingLesson(id, api), listLessons(id, HISTORY_LIMIT, api).catch(() => null)]);
      if (!shown()) return;
      // The failure of an earlier read goes with it.
      this.patchTrack({ pending, ...(history ? { history } : {}), error: null });
    } catch (failure) {
      if (!shown()) return;
      this.patchTrack({ error: failureText(failure, LESSON_FAILED_TEXT) });
    } finally {
      if (answered && selection()) this.patchTrack({ lessonLoading: false });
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
    const current = this.ticket('allConcepts');
    this.collaborators.api.getStudyKnowledgeAll().then(
      (answer) => {
        if (!current()) return;
        this.allLoading = false;
        this.patch({ allConcepts: listOr<ConceptMastery>(answer?.concepts) });
      },
      () => {
        if (!current()) return;
        this.allLoading = false;
        this.patch({ allConcepts: [] });
      },
    );
  }

  /** An answer or a dispute forgets the all-track concepts (and a read of them under way), so the tree reloads them. */
  readonly clearAllConcepts = (): void => {
    this.dropTickets('allConcepts');
    this.allLoading = false;
    this.patch({ allConcepts: null });
    this.loadAllConcepts();
  };

  /** Reloads the history (limit 30), applies it to the same selection and answers it; null on failure. */
  readonly reloadHistory = async (): Promise<StudyLesson[] | null> => {
    const id = this.selected()?.track.id ?? null;
    if (id === null) return null;
    const selection = this.selection;
    try {
      const history = await listLessons(id, HISTORY_LIMIT, this.collaborators.api);
      if (!history) return null;
      if (selection()) this.patchTrack({ history });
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
    const selection = this.selection;
    this.patchTrack({ lessonLoading: true });
    try {
      const lesson = await getPendingLesson(id, this.collaborators.api);
      if (selection()) this.patchTrack({ pending: lesson, error: null });
      return lesson;
    } catch (failure) {
      if (selection()) this.patchTrack({ error: failureText(failure, NEXT_LESSON_FAILED_TEXT) });
      return null;
    } finally {
      if (selection()) this.patchTrack({ lessonLoading: false });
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

  /** A corrected lesson takes the place of the one shown with its id, pending or reopened. */
  readonly lessonCorrected = (lesson: StudyLesson): void => {
    const view = this.selected();
    if (view?.pending && sameId(view.pending.id, lesson.id)) this.patchTrack({ pending: lesson });
    const overlay = this.selected()?.overlay;
    if (overlay?.revisando && sameId(overlay.revisando.id, lesson.id)) this.setOverlay({ ...overlay, revisando: lesson });
  };

  readonly doubtRegistered = (doubt: StudyDoubt | null | undefined): void => {
    const view = this.selected();
    if (view) this.patchTrack({ doubts: withDoubt(view.doubts, doubt) });
  };

  readonly doubtSaved = (doubtId: RecordId, itemId: RecordId | null | undefined): void => {
    const view = this.selected();
    if (view) this.patchTrack({ doubts: withReviewItem(view.doubts, doubtId, itemId) });
  };
}
