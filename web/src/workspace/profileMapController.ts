// The profile page's rules: the map read fresh each time (never from the read cache, only the last
// read issued applied), the chosen area and record, the consolidation job followed by polling with
// its id kept in storage so that the next visit resumes it, the automatic-refresh setting, and the
// review, correction and forgetting of records. The page renders this state through useStore.
import type { AppStorage } from '../core/appStorage';
import { Store } from '../core/Store';
import type { DialogOptions } from '../core/useDialog';
import { memoryFailure } from './memoryRecords';
import { reviewReady } from './ProfileReviewDialog';
import { claimEvidence, evidenceOf, findEvidence, firstArea, hasId, profileJobKey, profileJobStep, type ProfileAreaKey, type ProfileClaim, type ProfileEvidence, type ProfileMap } from './profileMap';
import type { teachingApi } from '../study/kit/teachingApi';
import type { workspaceApi } from './workspaceApi';

export type RecordId = string | number;
export type ProfileView = 'map' | 'journey' | 'records';

export const FORGET_TEXT = 'Esta memória deixará de ser usada no seu mapa e nas próximas respostas.';
const NO_JOB_TEXT = 'A consolidação não pôde começar. Tente novamente.';

/** The profile's endpoints, and the tutor kit's job read that follows a consolidation. */
export type ProfileMapApi = Pick<
  typeof workspaceApi,
  'getProfileMap' | 'consolidateProfile' | 'configureProfileRefresh' | 'deleteMemory' | 'updateMemory' | 'confirmProfile'
> &
  Pick<typeof teachingApi, 'getTeachingJob'>;

export interface ProfileMapDeps {
  api: ProfileMapApi;
  storage: AppStorage;
  /** The signed-in account, whose running job is kept under its own key. */
  userId: () => string | null | undefined;
  confirm: (message: string, options: DialogOptions) => Promise<boolean>;
  newKey: () => string;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

/** What the review dialog confirms: a memory to correct, or (without one) a statement of the user. */
export interface ReviewTarget {
  memoryId: RecordId | null;
}

export interface ProfileMapState {
  map: ProfileMap | null;
  area: ProfileAreaKey;
  selectedId: RecordId | null;
  error: string;
  busy: boolean;
  savingSetting: boolean;
  view: ProfileView;
  review: ReviewTarget | null;
  reviewText: string;
  reviewError: string;
  jobId: string | null;
}

export class ProfileMapController extends Store<ProfileMapState> {
  private areaChosen = false;
  // Jobs already followed to their end: a map that still names one does not start it again.
  private readonly finishedJobs = new Set<string>();
  private following: { id: string; stop: () => void } | null = null;
  private readonly setTimer: (run: () => void, ms: number) => unknown;
  private readonly clearTimer: (handle: unknown) => void;

  constructor(private readonly deps: ProfileMapDeps) {
    const key = profileJobKey(deps.userId());
    const stored = key ? deps.storage.getItem(key) : null;
    super({
      map: null,
      area: 'preferences',
      selectedId: null,
      error: '',
      busy: false,
      savingSetting: false,
      view: 'map',
      review: null,
      reviewText: '',
      reviewError: '',
      jobId: stored ? stored : null,
    });
    this.setTimer = deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
    this.clearTimer = deps.clearTimer ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  }

  /**
   * The page is shown: reads the map and resumes the job a former visit left running. The answer
   * stops following the job; the stored job is resumed by the next start.
   */
  readonly start = (): (() => void) => {
    void this.load();
    const { jobId } = this.getState();
    if (jobId !== null) this.follow(jobId);
    return () => {
      this.following?.stop();
      this.following = null;
    };
  };

  override dispose(): void {
    this.following?.stop();
    this.following = null;
    super.dispose();
  }

  readonly load = async (): Promise<void> => {
    // Only the answer of the latest read is applied.
    const issued = this.ticket('map');
    this.patch({ error: '' });
    try {
      const answer = await this.deps.api.getProfileMap();
      if (!issued()) return;
      const evidence = evidenceOf(answer);
      const { selectedId } = this.getState();
      this.patch({
        map: { ...answer, evidence },
        selectedId: selectedId !== null && findEvidence(evidence, selectedId) ? selectedId : null,
        ...(this.areaChosen ? {} : { area: firstArea(evidence) }),
      });
      this.areaChosen = true;
      const pending = answer?.pending_job?.id;
      if (hasId(pending) && this.getState().jobId === null && !this.finishedJobs.has(String(pending))) this.setJob(String(pending));
    } catch (failure) {
      if (!issued()) return;
      this.patch({ error: memoryFailure(failure) });
    }
  };

  private setJob(id: string | null): void {
    this.patch({ jobId: id });
    if (id !== null) this.follow(id);
    else {
      this.following?.stop();
      this.following = null;
    }
  }

  // Polls one job until it ends; following it again while it is followed changes nothing.
  private follow(jobId: string): void {
    if (this.disposed || this.following?.id === jobId) return;
    this.following?.stop();
    const key = profileJobKey(this.deps.userId());
    if (key) this.deps.storage.setItem(key, jobId);
    this.patch({ busy: true });
    let stopped = false;
    let timer: unknown;
    this.following = {
      id: jobId,
      stop: () => {
        stopped = true;
        if (timer !== undefined) this.clearTimer(timer);
      },
    };

    const forget = () => {
      this.finishedJobs.add(jobId);
      if (key && this.deps.storage.getItem(key) === jobId) this.deps.storage.removeItem(key);
      if (this.getState().jobId === jobId) this.setJob(null);
      this.patch({ busy: false });
    };

    const poll = async () => {
      let step;
      try {
        step = profileJobStep({ job: await this.deps.api.getTeachingJob(jobId) });
      } catch (failure) {
        step = profileJobStep({ failure });
      }
      if (stopped) return;
      if (step.error !== undefined) this.patch({ error: step.error });
      if (step.forget) forget();
      if (step.reload) void this.load();
      if (step.next !== null && !stopped) timer = this.setTimer(() => void poll(), step.next);
    };

    void poll();
  }

  readonly consolidate = async (): Promise<void> => {
    this.patch({ busy: true, error: '' });
    try {
      const answer = await this.deps.api.consolidateProfile({ idempotency_key: this.deps.newKey() });
      if (this.disposed) return;
      if (!hasId(answer?.id)) throw new Error(NO_JOB_TEXT);
      this.setJob(String(answer.id));
    } catch (failure) {
      this.patch({ error: memoryFailure(failure), busy: false });
    }
  };

  readonly changeAutomatic = async (automatic: boolean): Promise<void> => {
    this.patch({ savingSetting: true });
    try {
      await this.deps.api.configureProfileRefresh(automatic);
      const { map } = this.getState();
      this.patch({ map: map ? { ...map, automatic } : map });
    } catch (failure) {
      this.patch({ error: memoryFailure(failure) });
    } finally {
      this.patch({ savingSetting: false });
    }
  };

  readonly forgetItem = async (item: ProfileEvidence): Promise<void> => {
    if (!hasId(item.memory_id)) return;
    const confirmed = await this.deps.confirm(FORGET_TEXT, { title: 'Esquecer este registro?', confirmLabel: 'Esquecer', destructive: true });
    if (!confirmed || this.disposed) return;
    try {
      await this.deps.api.deleteMemory(item.memory_id);
      if (!this.disposed) await this.load();
    } catch (failure) {
      this.patch({ error: memoryFailure(failure) });
    }
  };

  readonly openReview = (memoryId: RecordId | null, text: string): void => {
    this.patch({ error: '', reviewError: '', reviewText: text, review: { memoryId } });
  };

  readonly setReviewText = (reviewText: string): void => {
    this.patch({ reviewText });
  };

  readonly closeReview = (): void => {
    this.patch({ review: null });
  };

  readonly confirmReview = async (): Promise<void> => {
    const { review, busy, reviewText } = this.getState();
    if (!review || busy || !reviewReady(reviewText)) return;
    this.patch({ busy: true, error: '', reviewError: '' });
    try {
      if (review.memoryId !== null) await this.deps.api.updateMemory(review.memoryId, { data: reviewText, metadata: { user_confirmed: true } });
      else await this.deps.api.confirmProfile({ text: reviewText });
      if (this.disposed) return;
      this.patch({ review: null });
      void this.load();
    } catch (failure) {
      this.patch({ error: memoryFailure(failure), reviewError: memoryFailure(failure) });
    } finally {
      this.patch({ busy: false });
    }
  };

  readonly showClaimEvidence = (claim: ProfileClaim): void => {
    const found = claimEvidence(claim, evidenceOf(this.getState().map));
    if (!found) return;
    this.patch({ area: found.area, selectedId: found.item.id, view: 'map' });
  };

  readonly chooseArea = (area: ProfileAreaKey): void => {
    this.patch({ area, selectedId: null });
  };

  readonly select = (selectedId: RecordId): void => {
    this.patch({ selectedId });
  };

  readonly setView = (view: ProfileView): void => {
    this.patch({ view });
  };
}
