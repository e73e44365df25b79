// The study page's list of tracks, without React: loading until the first read answers, then the
// list, or the failure when there is no list to show. A read that failed over a shown list keeps the
// list and names the failure; only the newest read's answer counts.
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import type { StudyTrack } from './studyRecords';
import { listOr, type studyApi } from './studyApi';

export const TRACKS_FAILED_TEXT = 'Falha ao carregar as trilhas.';

export type TrackList =
  | { kind: 'loading' }
  | { kind: 'failed'; error: string }
  | {
      kind: 'ready';
      tracks: StudyTrack[];
      /** The last read failed; the tracks shown are older. */
      error: string | null;
    };

export interface TrackListCollaborators {
  api: Pick<typeof studyApi, 'listStudyTracks'>;
  /** Every list a read brought (the page's one automatic selection follows it). */
  listed(tracks: StudyTrack[]): void;
}

const NO_TRACKS: StudyTrack[] = [];

/** The tracks a list shows: none while it loads or after it failed. */
export function listedTracks(list: TrackList): StudyTrack[] {
  return list.kind === 'ready' ? list.tracks : NO_TRACKS;
}

/** The failure the list names: its own, or that of a read over the tracks shown. */
export function listError(list: TrackList): string | null {
  return list.kind === 'loading' ? null : list.error;
}

export class TrackListController extends Store<TrackList> {
  constructor(private readonly collaborators: TrackListCollaborators) {
    super({ kind: 'loading' });
  }

  readonly tracks = (): StudyTrack[] => listedTracks(this.getState());

  /** Reads the list again and answers it (none on failure); a retry after a failure shows loading. */
  readonly load = async (): Promise<StudyTrack[]> => {
    const current = this.ticket();
    if (this.getState().kind === 'failed') this.set({ kind: 'loading' });
    let tracks: StudyTrack[];
    try {
      tracks = listOr<StudyTrack>(await this.collaborators.api.listStudyTracks());
    } catch (failure) {
      if (current()) {
        const error = failureText(failure, TRACKS_FAILED_TEXT);
        const shown = this.getState();
        this.set(shown.kind === 'ready' && shown.tracks.length > 0 ? { ...shown, error } : { kind: 'failed', error });
      }
      return [];
    }
    if (current()) {
      this.set({ kind: 'ready', tracks, error: null });
      this.collaborators.listed(tracks);
    }
    return tracks;
  };
}
