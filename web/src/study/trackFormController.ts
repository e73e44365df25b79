// The new-track form, without React: its fields, the sources queued for the track, the URL being
// typed, and the creation with its progress. The page lists and selects the track created; the
// failures are reported here, once the track is shown. A creation waiting for its sources ends,
// without a word, when the page goes away.
import { Store } from '../core/Store';
import { DEFAULT_TRACK_FIELDS, type NewTrackFields, type PendingSource } from './studyPageState';
import type { StudyTrack } from './studyRecords';
import type { RecordId } from './kit/kitRecords';
import type { studyApi } from './studyApi';
import { CREATE_FAILED_PREFIX, createTrackWithSources, firstLessonFailedAlert, sourcesFailedAlert } from './trackCreation';

export interface TrackFormState {
  open: boolean;
  fields: NewTrackFields;
  pendingSources: PendingSource[];
  urlDraft: string;
  creating: boolean;
  progress: string;
}

export interface TrackFormClock {
  now(): number;
  /** Runs `run` after `ms`; the answer cancels it. */
  after(ms: number, run: () => void): () => void;
}

export interface TrackFormCollaborators {
  api: Pick<typeof studyApi, 'createStudyTrack' | 'addTrackSourceFile' | 'addTrackSourceUrl' | 'listTrackSources'>;
  /** Asks for the first lesson of the track created. */
  startLesson(trackId: RecordId): Promise<unknown>;
  clock: TrackFormClock;
  alert(message: string): Promise<unknown>;
  /** The track exists: the page lists and selects it. */
  created(track: StudyTrack): Promise<void>;
}

/** A value, or the change from the current one (what the form's setters hand). */
export type Change<T> = T | ((current: T) => T);

const applied = <T>(change: Change<T>, current: T): T => (typeof change === 'function' ? (change as (current: T) => T)(current) : change);

export const CLOSED_FORM: TrackFormState = { open: false, fields: DEFAULT_TRACK_FIELDS, pendingSources: [], urlDraft: '', creating: false, progress: '' };

export class TrackFormController extends Store<TrackFormState> {
  private readonly waits = new Set<() => void>();

  constructor(private readonly collaborators: TrackFormCollaborators) {
    super(CLOSED_FORM);
  }

  /** The page is gone: every wait of a creation ends and nothing applies. */
  override dispose(): void {
    super.dispose();
    for (const end of [...this.waits]) end();
    this.waits.clear();
  }

  readonly openForm = (): void => {
    this.patch({ open: true });
  };

  /** "Cancelar": the form closes and forgets its sources and the URL being typed. */
  readonly closeForm = (): void => {
    this.patch({ open: false, pendingSources: [], urlDraft: '' });
  };

  readonly setFields = (change: Change<NewTrackFields>): void => {
    this.patch({ fields: applied(change, this.getState().fields) });
  };

  readonly setPendingSources = (change: Change<PendingSource[]>): void => {
    this.patch({ pendingSources: applied(change, this.getState().pendingSources) });
  };

  readonly setUrlDraft = (urlDraft: string): void => {
    this.patch({ urlDraft });
  };

  // A wait of the creation that ends early when the page goes away.
  private sleep(ms: number): Promise<void> {
    return new Promise<void>((done) => {
      const end = () => {
        cancel();
        this.waits.delete(end);
        done();
      };
      const cancel = this.collaborators.clock.after(ms, end);
      this.waits.add(end);
    });
  }

  /** Creates the track with its sources and its first lesson, has the page show it and reports failures. */
  readonly createTrack = async (): Promise<void> => {
    const form = this.getState();
    if (!form.fields.title.trim() || form.creating || this.disposed) return;
    this.patch({ creating: true });
    const { api, startLesson, clock, alert } = this.collaborators;
    const outcome = await createTrackWithSources(form.fields, form.pendingSources, {
      createTrack: (body) => api.createStudyTrack(body),
      addFile: (trackId, file) => api.addTrackSourceFile(trackId, file),
      addUrl: (trackId, url) => api.addTrackSourceUrl(trackId, url),
      listSources: (trackId) => api.listTrackSources(trackId),
      startLesson: (trackId) => startLesson(trackId),
      sleep: (ms) => this.sleep(ms),
      now: () => clock.now(),
      progress: (progress) => this.patch({ progress }),
      cancelled: () => this.disposed,
    });
    if (outcome.kind === 'cancelled' || this.disposed) return;
    this.patch({ progress: '', creating: false });
    if (outcome.kind === 'failed') {
      await alert(`${CREATE_FAILED_PREFIX}${outcome.message}`);
      return;
    }
    this.closeForm();
    this.patch({ fields: DEFAULT_TRACK_FIELDS });
    await this.collaborators.created(outcome.track);
    if (this.disposed) return;
    if (outcome.sourceFailures.length > 0) await alert(sourcesFailedAlert(outcome.sourceFailures, outcome.sourceCount));
    if (outcome.firstLessonFailure !== null) await alert(firstLessonFailedAlert(outcome.firstLessonFailure));
  };
}
