// The narrated class of a lesson: asking the service for its narration, following its
// preparation, fetching each part's audio when it is selected (kept as object URLs for the life of
// the view), playing the parts in order at a chosen speed and remembering where the learner
// stopped. The React player only renders this state and forwards the audio element's events.
import { isApiError } from '../core/apiClient';
import type { AudioElement } from '../core/audioElement';
import { Store } from '../core/Store';
import type { AudioResumePoint, StoredAudioResume } from './studyStorage';
import type { LessonNarration, StudyLesson } from './studyRecords';
import type { RecordId } from './kit/kitRecords';
import { realClock, type Clock } from './lessonGeneration';
import { failureText } from '../core/failureText';

export const AUDIO_SPEEDS: readonly number[] = [0.75, 1, 1.25, 1.5, 2];
export const NARRATION_PREPARING: ReadonlySet<string> = new Set(['QUEUED', 'SCRIPTING', 'SYNTHESIZING']);

export const FOLLOW_CONNECTION_TEXT = 'A conexão foi interrompida. Estamos verificando o andamento da preparação.';
export const AUTOPLAY_REFUSED_TEXT = 'Toque em reproduzir para continuar a próxima parte.';
export const PLAYBACK_FAILED_TEXT = 'Não foi possível reproduzir este áudio. Tente carregar novamente.';
const FALLBACK_ERROR_TEXT = 'Não foi possível carregar o áudio da aula.';

const FOLLOW_MS = 2000;
const SAVE_EVERY_MS = 5000;
// The narration is gone or no longer ours: following it further cannot help.
const FINAL_STATUSES = new Set([401, 403, 404, 499]);

export const isNarrationReady = (n: LessonNarration | null | undefined): boolean => n?.status === 'READY';
export const isNarrationPreparing = (n: LessonNarration | null | undefined): boolean =>
  typeof n?.status === 'string' && NARRATION_PREPARING.has(n.status);

/** Seconds to wait before following again after `failures` failures in a row (counted already). */
export function followBackoffSeconds(failures: number): number {
  return Math.min(15, 2 * (failures + 1));
}

/** Where to seek in a part: clamped to 0 … duration − 1; nothing while the duration is unknown. */
export function seekTarget(seconds: number, duration: number): number | null {
  if (!Number.isFinite(duration)) return null;
  return Math.max(0, Math.min(seconds, duration - 1));
}

/** A stored resume point as the player uses it, or null when its part is not one of the parts. */
export function validResumePoint(
  point: StoredAudioResume | null | undefined,
  parts: number,
): { part: number; seconds: number; rate: number | null } | null {
  if (!point) return null;
  const { part, seconds, rate } = point;
  if (typeof part !== 'number' || !Number.isInteger(part) || part < 0 || part >= parts) return null;
  return {
    part,
    seconds: typeof seconds === 'number' && Number.isFinite(seconds) ? seconds : 0,
    rate: typeof rate === 'number' && AUDIO_SPEEDS.includes(rate) ? rate : null,
  };
}

export interface NarrationApi {
  getNarration(lessonId: RecordId, signal: AbortSignal): Promise<LessonNarration>;
  prepareNarration(lessonId: RecordId, signal: AbortSignal): Promise<LessonNarration>;
  getAudio(lessonId: RecordId, operationId: RecordId, part: number, signal: AbortSignal): Promise<Blob>;
}

export interface ResumeStore {
  read(lessonId: RecordId, operationId: RecordId | null | undefined): StoredAudioResume | null;
  write(lessonId: RecordId, operationId: RecordId | null | undefined, point: AudioResumePoint): void;
}

export interface ObjectUrls {
  create(blob: Blob): string;
  revoke(url: string): void;
}


export interface AudioState {
  checking: boolean;
  preparing: boolean;
  error: string | null;
  narration: LessonNarration | null;
  part: number;
  speed: number;
  source: string | null;
  partLoading: boolean;
  notice: string;
}

export interface LessonAudioDeps {
  api: NarrationApi;
  resume: ResumeStore;
  urls: ObjectUrls;
  clock?: Clock;
  now?: () => number;
}

const INITIAL: AudioState = {
  checking: true,
  preparing: false,
  error: null,
  narration: null,
  part: 0,
  speed: 1,
  source: null,
  partLoading: false,
  notice: '',
};

function isAbort(failure: unknown): boolean {
  return failure instanceof DOMException ? failure.name === 'AbortError' : (failure as { name?: string })?.name === 'AbortError';
}

export class LessonAudioController extends Store<AudioState> {
  private readonly api: NarrationApi;
  private readonly resume: ResumeStore;
  private readonly urls: ObjectUrls;
  private readonly clock: Clock;
  private readonly now: () => number;

  private lessonId: RecordId | null = null;
  // The shown lesson's ticket: work begun for a lesson changes nothing once the player left it.
  private lesson: () => boolean = () => false;
  private narrationRequest: AbortController | null = null;
  private prepareRequest: AbortController | null = null;
  private partRequest: AbortController | null = null;
  private followTimer: unknown = null;
  private followFailures = 0;
  private readonly cache = new Map<string, string>();
  private pendingSeek = 0;
  private autoplay = false;
  private lastSaved = -Infinity;
  private loadedPart: number | null = null;
  private requestedKey: string | null = null;
  private element: AudioElement | null = null;

  constructor(deps: LessonAudioDeps) {
    super(INITIAL);
    this.api = deps.api;
    this.resume = deps.resume;
    this.urls = deps.urls;
    this.clock = deps.clock ?? realClock;
    this.now = deps.now ?? (() => Date.now());
  }

  setElement = (element: AudioElement | null): void => {
    this.element = element;
    this.applyRate();
  };

  /**
   * Starts from scratch for a lesson (at mount and whenever the lesson changes); the answer leaves
   * it, releasing every request, timer and object URL.
   */
  start(lesson: Pick<StudyLesson, 'id'>): () => void {
    this.leave();
    this.lessonId = lesson.id;
    const epoch = this.ticket('lesson');
    this.lesson = epoch;
    this.patch(INITIAL);
    this.fetchNarration(epoch, true);
    return () => {
      if (epoch()) this.leave();
    };
  }

  override dispose(): void {
    this.leave();
    super.dispose();
  }

  private leave(): void {
    this.dropTickets('lesson');
    this.narrationRequest?.abort();
    this.prepareRequest?.abort();
    this.partRequest?.abort();
    this.narrationRequest = this.prepareRequest = this.partRequest = null;
    this.stopFollowing();
    this.element?.pause();
    for (const url of this.cache.values()) this.urls.revoke(url);
    this.cache.clear();
    this.pendingSeek = 0;
    this.autoplay = false;
    this.loadedPart = null;
    this.requestedKey = null;
    this.lastSaved = -Infinity;
  }

  prepare = (): void => {
    if (this.lessonId === null || this.prepareRequest || this.getState().preparing || isNarrationPreparing(this.getState().narration)) return;
    const epoch = this.lesson;
    const request = new AbortController();
    this.prepareRequest = request;
    this.patch({ preparing: true, error: null });
    this.api.prepareNarration(this.lessonId, request.signal).then(
      (narration) => {
        if (!epoch()) return;
        this.prepareRequest = null;
        this.patch({ narration, preparing: false });
        this.narrationChanged(epoch);
      },
      (failure: unknown) => {
        if (!epoch()) return;
        this.prepareRequest = null;
        this.patch({ preparing: false, ...(isAbort(failure) ? {} : { error: failureText(failure, FALLBACK_ERROR_TEXT) }) });
      },
    );
  };

  /** "Carregar novamente": the narration and the current part fetched afresh. */
  reload = (): void => {
    if (this.lessonId === null) return;
    const key = this.partKey(this.getState().part);
    const url = key === null ? undefined : this.cache.get(key);
    if (url !== undefined && key !== null) {
      this.urls.revoke(url);
      this.cache.delete(key);
    }
    this.partRequest?.abort();
    this.partRequest = null;
    this.requestedKey = null;
    this.patch({ narration: null, error: null, checking: true, source: null });
    this.fetchNarration(this.lesson, false);
  };

  selectPart = (index: number, { ended = false }: { ended?: boolean } = {}): void => {
    const chapters = this.getState().narration?.chapters ?? [];
    if (index < 0 || index >= chapters.length) return;
    this.element?.pause();
    this.pendingSeek = 0;
    this.autoplay = ended;
    this.patch({ notice: '', part: index });
    this.loadPart();
  };

  setSpeed = (speed: number): void => {
    if (!AUDIO_SPEEDS.includes(speed)) return;
    this.patch({ speed });
    this.applyRate();
  };

  onLoadedMetadata = (): void => {
    const el = this.element;
    if (!el) return;
    this.loadedPart = this.getState().part;
    this.applyRate();
    const target = seekTarget(this.pendingSeek, el.duration);
    if (target !== null) el.currentTime = target;
    this.pendingSeek = 0;
    if (this.autoplay) {
      this.autoplay = false;
      try {
        Promise.resolve(el.play()).catch(() => this.patch({ notice: AUTOPLAY_REFUSED_TEXT }));
      } catch {
        this.patch({ notice: AUTOPLAY_REFUSED_TEXT });
      }
    }
  };

  onTimeUpdate = (): void => {
    if (this.now() - this.lastSaved >= SAVE_EVERY_MS) this.savePosition();
  };

  onPause = (): void => {
    this.savePosition();
  };

  onEnded = (): void => {
    this.savePosition();
    const next = this.getState().part + 1;
    if (next < (this.getState().narration?.chapters?.length ?? 0)) this.selectPart(next, { ended: true });
  };

  onError = (): void => {
    if (this.getState().source !== null) this.patch({ error: PLAYBACK_FAILED_TEXT });
  };

  private savePosition(): void {
    const el = this.element;
    const operationId = this.getState().narration?.operation_id;
    if (!el || this.lessonId === null || this.loadedPart === null) return;
    this.lastSaved = this.now();
    const seconds = Number.isFinite(el.currentTime) ? el.currentTime : 0;
    this.resume.write(this.lessonId, operationId, { part: this.loadedPart, seconds, rate: this.getState().speed });
  }

  private applyRate(): void {
    const el = this.element;
    if (!el) return;
    el.playbackRate = this.getState().speed;
    if ('preservesPitch' in el) el.preservesPitch = true;
  }

  private fetchNarration(epoch: () => boolean, restoreResume: boolean): void {
    const lessonId = this.lessonId!;
    const request = new AbortController();
    this.narrationRequest = request;
    this.api.getNarration(lessonId, request.signal).then(
      (narration) => {
        if (!epoch()) return;
        this.narrationRequest = null;
        const patch: Partial<AudioState> = { narration, checking: false };
        if (restoreResume && isNarrationReady(narration)) {
          const point = validResumePoint(this.resume.read(lessonId, narration.operation_id), narration.chapters?.length ?? 0);
          if (point) {
            patch.part = point.part;
            this.pendingSeek = point.seconds;
            if (point.rate !== null) patch.speed = point.rate;
          }
        }
        this.patch(patch);
        this.applyRate();
        this.narrationChanged(epoch);
      },
      (failure: unknown) => {
        if (!epoch()) return;
        this.narrationRequest = null;
        this.patch({ checking: false, ...(isAbort(failure) ? {} : { error: failureText(failure, FALLBACK_ERROR_TEXT) }) });
      },
    );
  }

  private narrationChanged(epoch: () => boolean): void {
    const narration = this.getState().narration;
    if (isNarrationPreparing(narration)) {
      if (this.followTimer === null) this.follow(epoch, FOLLOW_MS);
    } else {
      this.stopFollowing();
      if (isNarrationReady(narration) && this.requestedKey !== this.partKey(this.getState().part)) this.loadPart();
    }
  }

  private follow(epoch: () => boolean, ms: number): void {
    this.followTimer = this.clock.setTimeout(() => {
      this.followTimer = null;
      if (!epoch() || this.lessonId === null) return;
      const request = new AbortController();
      this.narrationRequest = request;
      this.api.getNarration(this.lessonId, request.signal).then(
        (narration) => {
          if (!epoch()) return;
          this.narrationRequest = null;
          this.followFailures = 0;
          this.patch({ narration, error: null });
          this.narrationChanged(epoch);
        },
        (failure: unknown) => {
          if (!epoch() || isAbort(failure)) return;
          this.narrationRequest = null;
          if (isApiError(failure) && FINAL_STATUSES.has(failure.status)) {
            this.patch({ narration: null, error: failureText(failure, FALLBACK_ERROR_TEXT) });
            return;
          }
          this.followFailures += 1;
          this.patch({ error: FOLLOW_CONNECTION_TEXT });
          this.follow(epoch, followBackoffSeconds(this.followFailures) * 1000);
        },
      );
    }, ms);
  }

  private stopFollowing(): void {
    if (this.followTimer !== null) this.clock.clearTimeout(this.followTimer);
    this.followTimer = null;
    this.followFailures = 0;
  }

  private partKey(part: number): string | null {
    const operationId = this.getState().narration?.operation_id;
    return operationId === null || operationId === undefined ? null : `${operationId}/${part}`;
  }

  private loadPart(): void {
    const narration = this.getState().narration;
    const part = this.getState().part;
    const key = this.partKey(part);
    this.partRequest?.abort();
    this.partRequest = null;
    if (!isNarrationReady(narration) || key === null || this.lessonId === null) return;
    this.requestedKey = key;
    const cached = this.cache.get(key);
    if (cached !== undefined) {
      this.patch({ source: cached, partLoading: false, error: null });
      return;
    }
    this.patch({ source: null, partLoading: true, error: null });
    const epoch = this.lesson;
    const request = new AbortController();
    this.partRequest = request;
    this.api.getAudio(this.lessonId, narration!.operation_id!, part, request.signal).then(
      (blob) => {
        if (!epoch() || request.signal.aborted) return;
        this.partRequest = null;
        const url = this.urls.create(blob);
        this.cache.set(key, url);
        this.patch({ source: url, partLoading: false });
      },
      (failure: unknown) => {
        if (!epoch() || request.signal.aborted || isAbort(failure)) return;
        this.partRequest = null;
        this.patch({ partLoading: false, error: failureText(failure, FALLBACK_ERROR_TEXT) });
      },
    );
  }

}
