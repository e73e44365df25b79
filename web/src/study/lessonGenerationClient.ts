// Following the service's lesson-generation operation of the selected track: one start request per
// track with an idempotency key that survives a reload, reuse or resumption of an operation that is
// already there, recovery from the service's conflict answer, and polling at the pace the service
// asks for. Only the newest poll loop (its ticket) applies answers; `onSucceeded` hears once per
// succeeded operation.
import { isApiError } from '../core/apiClient';
import { Store } from '../core/Store';
import {
  conflictOperationId,
  GENERATION_KIND,
  isOperationActive,
  newIdempotencyKey,
  NO_TRACK_TEXT,
  CONNECTION_ERROR_TEXT,
  pollDelaySeconds,
  realClock,
  type Clock,
  type GenerationApi,
  type GenerationDeps,
  type GenerationKeyStore,
  type GenerationView,
} from './lessonGeneration';
import type { StudyOperation } from './studyRecords';
import { sameId, type RecordId } from './kit/kitRecords';

const RETRY_MS = 5000;
// The session ended (401) or changed under the request (499): nothing to show, nothing to retry.
const SILENT_STATUSES = new Set([401, 499]);

const IDLE: GenerationView = { operation: null, busy: false, starting: false, connectionError: null };

export class LessonGenerationClient extends Store<GenerationView> {
  private readonly api: GenerationApi;
  private readonly keys: GenerationKeyStore;
  private readonly clock: Clock;
  private readonly newKey: () => string;
  private readonly onSucceeded: (trackId: RecordId) => unknown;

  private bound: RecordId | null = null;
  private shown: { trackId: RecordId; operation: StudyOperation } | null = null;
  private starting = false;
  private connectionError: string | null = null;
  private request: AbortController | null = null;
  private timer: unknown = null;
  private readonly starts = new Map<string, Promise<StudyOperation>>();
  private readonly memoryKeys = new Map<string, string>();
  private readonly handedOver = new Set<string>();

  constructor(deps: GenerationDeps) {
    super(IDLE);
    this.api = deps.api;
    this.keys = deps.keys;
    this.onSucceeded = deps.onSucceeded ?? (() => undefined);
    this.clock = deps.clock ?? realClock;
    this.newKey = deps.newKey ?? (() => newIdempotencyKey());
  }

  /**
   * The track the view shows (none when no track is selected): its operation is read at once and
   * followed; the loop of the track before ends.
   */
  selectTrack(trackId: RecordId | null): void {
    this.bound = trackId;
    this.poll();
  }

  /** Ends the client for good (its owner went away): the loop stops and nothing is shown any more. */
  override dispose(): void {
    this.bound = null;
    this.cancelLoop();
    super.dispose();
  }

  refresh = (): void => {
    this.poll();
  };

  start = (trackId: RecordId | null = this.bound): Promise<StudyOperation> => {
    if (trackId === null || trackId === undefined) return Promise.reject(new Error(NO_TRACK_TEXT));
    const id = String(trackId);
    const underWay = this.starts.get(id);
    if (underWay) return underWay;

    if (this.isBound(trackId)) {
      this.cancelLoop();
      this.starting = true;
      this.publish();
    }
    const last = this.shown && sameId(this.shown.trackId, trackId) ? this.shown.operation : null;
    const request = this.requestOperation(trackId, last)
      .then((operation) => {
        if (this.isBound(trackId)) {
          this.shown = { trackId, operation };
          this.publish();
        }
        return operation;
      })
      .finally(() => {
        this.starts.delete(id);
        if (this.isBound(trackId)) {
          this.starting = false;
          this.poll();
        }
      });
    this.starts.set(id, request);
    return request;
  };

  private async requestOperation(trackId: RecordId, last: StudyOperation | null): Promise<StudyOperation> {
    if (last && isOperationActive(last)) return last;
    if (last?.status === 'FAILED') return this.api.resume(last.operation_id);
    const id = String(trackId);
    const key = this.memoryKeys.get(id) ?? this.keys.read(trackId) ?? this.newKey();
    this.memoryKeys.set(id, key);
    this.keys.write(trackId, key);
    try {
      return await this.api.start(trackId, key);
    } catch (failure) {
      const running = conflictOperationId(failure);
      if (running === null) throw failure;
      const operation = await this.api.getOperation(running);
      if (operation?.kind === GENERATION_KIND && sameId(operation.track_id, trackId)) return operation;
      throw failure;
    }
  }

  private isBound(trackId: RecordId): boolean {
    return sameId(this.bound, trackId);
  }

  private poll(): void {
    this.cancelLoop();
    const epoch = this.ticket('loop');
    const trackId = this.bound;
    if (this.shown && (trackId === null || !sameId(this.shown.trackId, trackId))) this.shown = null;
    this.starting = trackId !== null && this.starts.has(String(trackId));
    this.connectionError = null;
    this.publish();
    if (trackId === null) return;
    this.ask(epoch, trackId);
  }

  private ask(epoch: () => boolean, trackId: RecordId): void {
    const request = new AbortController();
    this.request = request;
    this.timer = null;
    this.api.getLatest(trackId, request.signal).then(
      (operation) => {
        if (!epoch()) return;
        this.request = null;
        this.shown = operation ? { trackId, operation } : null;
        this.connectionError = null;
        this.publish();
        if (!operation) return;
        if (operation.status === 'SUCCEEDED') this.succeeded(epoch, trackId, operation);
        else if (isOperationActive(operation)) this.later(epoch, trackId, pollDelaySeconds(operation) * 1000);
      },
      (failure: unknown) => {
        if (!epoch()) return;
        this.request = null;
        if (isApiError(failure) && SILENT_STATUSES.has(failure.status)) return;
        this.connectionError = CONNECTION_ERROR_TEXT;
        this.publish();
        this.later(epoch, trackId, RETRY_MS);
      },
    );
  }

  private succeeded(epoch: () => boolean, trackId: RecordId, operation: StudyOperation): void {
    const id = String(trackId);
    this.memoryKeys.delete(id);
    this.keys.clear(trackId);
    const operationId = String(operation.operation_id);
    if (this.handedOver.has(operationId)) return;
    this.handedOver.add(operationId);
    let told: Promise<unknown>;
    try {
      told = Promise.resolve(this.onSucceeded(trackId));
    } catch (failure) {
      told = Promise.reject(failure);
    }
    told.catch(() => {
      this.handedOver.delete(operationId);
      if (epoch()) this.later(epoch, trackId, RETRY_MS);
    });
  }

  private later(epoch: () => boolean, trackId: RecordId, ms: number): void {
    this.timer = this.clock.setTimeout(() => {
      this.timer = null;
      if (epoch()) this.ask(epoch, trackId);
    }, ms);
  }

  // Ends the loop: its answer in flight is dropped and its request and timer released.
  private cancelLoop(): void {
    this.dropTickets('loop');
    this.request?.abort();
    this.request = null;
    if (this.timer !== null) this.clock.clearTimeout(this.timer);
    this.timer = null;
  }

  private publish(): void {
    const operation = this.shown?.operation ?? null;
    this.set({
      operation,
      starting: this.starting,
      busy: this.starting || isOperationActive(operation),
      connectionError: this.connectionError,
    });
  }
}
