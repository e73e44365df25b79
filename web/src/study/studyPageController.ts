// The study page's model, without React, over the three it owns: the track list, the selected
// track's view and the new-track form. It keeps the tab with the review figures, the level labels,
// the tutor and the handwriting canvas, the lesson generation of the selected track, and the calls
// between them: a list read may select a track once, a created track is listed and selected, an
// abandoned one goes from both, and a generation that succeeded or a live refresh reads both again.
import { failureText } from '../core/failureText';
import type { DialogOptions } from '../core/useDialog';
import { Store } from '../core/Store';
import type { GenerationDeps } from './lessonGeneration';
import { LessonGenerationClient } from './lessonGenerationClient';
import { buildTutorRequest, displayedLesson, lessonNumber, questionReviewChange, type TutorRequest } from './lessonOverlay';
import { DEFAULT_LEVEL_LABELS, pendingLessons, type LevelLabels } from './studyPageState';
import { isActiveTrack, type ReviewStats, type StudyTrack } from './studyRecords';
import { sameId, type RecordId } from './kit/kitRecords';
import type { studyApi } from './studyApi';
import { TrackFormController, type TrackFormClock, type TrackFormCollaborators } from './trackFormController';
import { TrackListController, type TrackListCollaborators } from './trackListController';
import { TrackViewController, type TrackViewApi } from './trackViewController';

export type StudyPageApi = TrackListCollaborators['api'] &
  TrackViewApi &
  TrackFormCollaborators['api'] &
  Pick<typeof studyApi, 'getStudyReviewStats' | 'getStudyLevels' | 'deleteStudyTrack'>;

export interface StudyPageDialog {
  alert(message: string): Promise<unknown>;
  confirm(message: string, options?: DialogOptions): Promise<boolean>;
}

export interface StudyPageDeps {
  api: StudyPageApi;
  /** The lesson generation's calls and stored keys; the page follows its successes itself. */
  generation: Omit<GenerationDeps, 'onSucceeded'>;
  clock: TrackFormClock;
  dialog: StudyPageDialog;
}

export type StudyTab = 'trilhas' | 'revisao';

/** The tutor found a question invalid: the overlay drops that answer (one report per `seq`). */
export interface InvalidQuestion {
  lessonId: RecordId;
  index: number;
  seq: number;
}

export interface StudyPageState {
  tab: StudyTab;
  labels: LevelLabels;
  stats: ReviewStats | null;
  tutor: TutorRequest | null;
  canvasOpen: boolean;
  invalidQuestion: InvalidQuestion | null;
}

const INITIAL: StudyPageState = {
  tab: 'trilhas',
  labels: DEFAULT_LEVEL_LABELS,
  stats: null,
  tutor: null,
  canvasOpen: false,
  invalidQuestion: null,
};

export class StudyPageController extends Store<StudyPageState> {
  private readonly deps: StudyPageDeps;
  private loaded = false;
  private autoSelected = false;
  /** The lesson generation of the selected track (the page's banner follows it). */
  readonly generation: LessonGenerationClient;
  readonly trackList: TrackListController;
  readonly trackView: TrackViewController;
  readonly trackForm: TrackFormController;

  constructor(deps: StudyPageDeps) {
    super(INITIAL);
    this.deps = deps;
    const { api, clock, dialog } = deps;
    this.generation = new LessonGenerationClient({ ...deps.generation, onSucceeded: (trackId) => this.generated(trackId) });
    this.trackList = new TrackListController({ api, listed: (tracks) => this.autoSelect(tracks) });
    this.trackView = new TrackViewController({ api, selected: (trackId) => this.generation.selectTrack(trackId) });
    this.trackForm = new TrackFormController({
      api,
      startLesson: (trackId) => this.generation.start(trackId),
      clock,
      alert: (message) => dialog.alert(message),
      created: (track) => this.created(track),
    });
  }

  /** The page is gone: the form's waits end, the generation stops, and nothing applies. */
  override dispose(): void {
    super.dispose();
    this.trackForm.dispose();
    this.trackView.dispose();
    this.trackList.dispose();
    this.generation.dispose();
  }

  /** The page's first reads: the tracks, the review figures and the level labels (once per page). */
  readonly load = (): void => {
    if (this.loaded || this.disposed) return;
    this.loaded = true;
    void this.trackList.load();
    void this.loadStats();
    this.deps.api.getStudyLevels().then(
      (answer) => {
        if (answer?.labels && typeof answer.labels === 'object') this.patch({ labels: answer.labels });
      },
      () => undefined,
    );
  };

  // Once per page: the first active track with lessons waiting, tried again with every new list.
  private autoSelect(tracks: StudyTrack[]): void {
    if (this.disposed || this.autoSelected || this.trackView.selected() || tracks.length === 0) return;
    const first = tracks.find((t) => isActiveTrack(t) && pendingLessons(t) > 0);
    if (!first) return;
    this.autoSelected = true;
    void this.trackView.selectTrack(first);
  }

  readonly loadStats = async (): Promise<void> => {
    try {
      const answer = await this.deps.api.getStudyReviewStats();
      this.patch({ stats: answer ?? null });
    } catch {
      this.patch({ stats: null });
    }
  };

  // A generation of `trackId` succeeded: the list and, unless the view moved on, the lesson. A
  // failure goes back to the generation client, which asks again.
  private async generated(trackId: RecordId): Promise<void> {
    await Promise.all([this.trackView.generated(trackId), this.trackList.load()]);
  }

  // The form created a track: the list is read again and the track selected.
  private async created(track: StudyTrack): Promise<void> {
    const list = await this.trackList.load();
    if (this.disposed) return;
    await this.trackView.selectTrack(list.find((t) => sameId(t.id, track.id)) ?? track);
  }

  /** A live refresh: the generation's polling, the list, the figures and the selected track. */
  readonly refresh = async (): Promise<void> => {
    this.generation.refresh();
    const listed = Promise.all([this.trackList.load(), this.loadStats()]).then(([tracks]) => tracks);
    await this.trackView.refresh(listed);
  };

  /** Reloads the track list and makes the selected track the fresh record of its id. */
  readonly refreshTracks = async (): Promise<void> => {
    this.trackView.takeRecord(await this.trackList.load());
  };

  /** The track panel extended the track: its answer is the selected record. */
  readonly extended = (track: StudyTrack): void => {
    this.trackView.takeRecord([track]);
    void this.trackList.load();
  };

  /** Asks the generation client for a lesson, then selects that track; false when the request failed. */
  readonly requestLesson = async (trackId: RecordId): Promise<boolean> => {
    try {
      await this.generation.start(trackId);
      if (!sameId(this.trackView.selected()?.track.id, trackId)) {
        const listed = this.trackList.tracks().find((t) => sameId(t.id, trackId));
        if (listed) await this.trackView.selectTrack(listed);
      }
      return true;
    } catch (failure) {
      if (!this.disposed) await this.deps.dialog.alert(failureText(failure, ''));
      return false;
    }
  };

  /** TrackPanel's "abandonar": confirmed, the track goes and nothing is selected. */
  readonly abandon = async (): Promise<void> => {
    const track = this.trackView.selected()?.track;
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
    this.trackView.deselect();
    void this.trackList.load();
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

  /** Opens the tutor from the selected track and the displayed lesson, with the fields given. */
  readonly openTutor = (partial: Partial<TutorRequest>): void => {
    const view = this.trackView.selected();
    if (!view) return;
    const lesson = displayedLesson(view.overlay, view.pending);
    this.patch({ tutor: buildTutorRequest(partial, { track: view.track, lesson, lessonNumber: lessonNumber(lesson, view.track, view.history) }) });
  };

  readonly closeTutor = (): void => {
    this.patch({ tutor: null });
  };

  /** The tutor corrected a question: the fixed lesson takes the place of the one shown. */
  readonly questionReviewed = (review: Parameters<typeof questionReviewChange>[0]): void => {
    const change = questionReviewChange(review);
    if (!change) return;
    this.trackView.lessonCorrected(change.lesson);
    if (change.dropAnswer) {
      const last = this.getState().invalidQuestion;
      this.patch({ invalidQuestion: { lessonId: change.lesson.id, index: change.index, seq: (last?.seq ?? 0) + 1 } });
    }
  };

  readonly openCanvas = (): void => {
    this.patch({ canvasOpen: true });
  };

  readonly closeCanvas = (): void => {
    this.patch({ canvasOpen: false });
  };

  /** The handwritten note becomes a source of the selected track; a failure keeps the canvas open. */
  readonly saveNote = async (file: File): Promise<void> => {
    const track = this.trackView.selected()?.track;
    if (!track) return;
    try {
      await this.deps.api.addTrackSourceFile(track.id, file);
    } catch (failure) {
      await this.deps.dialog.alert(`Falha ao salvar a anotação: ${failureText(failure, '')}`);
      return;
    }
    if (this.disposed) return;
    this.closeCanvas();
    if (sameId(this.trackView.selected()?.track.id, track.id)) void this.trackView.loadSources(track.id);
  };

  /** What "native:back" does now: close the tutor, else the overlay; null when it is not ours. */
  readonly backAction = (): (() => void) | null => {
    if (this.getState().tutor) return this.closeTutor;
    if (this.trackView.selected()?.overlay) return () => void this.trackView.closeOverlay();
    return null;
  };

  /** Escape over the open overlay (the tutor handles its own): the canvas, immersive mode, the overlay. */
  readonly escape = (): void => {
    const { tutor, canvasOpen } = this.getState();
    const view = this.trackView.selected();
    if (!view?.overlay || tutor) return;
    if (canvasOpen) this.closeCanvas();
    else if (view.immersive) this.trackView.setImmersive(false);
    else void this.trackView.closeOverlay();
  };
}
