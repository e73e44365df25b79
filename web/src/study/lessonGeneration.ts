// Following the service's lesson-generation operation of the selected track: one start request per
// track with an idempotency key that survives a reload, reuse or resumption of an operation that is
// already there, recovery from the service's conflict answer, and polling at the pace the service
// asks for. Only the newest poll loop (its epoch) applies answers; `onSucceeded` hears once per
// succeeded operation.
import { isApiError } from '../core/apiClient';
import { sameId, type RecordId, type StudyOperation } from './studyRecords';

export const GENERATION_KIND = 'GENERATE_LESSON';
export const CONNECTION_ERROR_TEXT = 'Não foi possível atualizar o andamento. Tentando novamente.';
export const NO_TRACK_TEXT = 'Escolha uma trilha para pedir a lição.';

const MIN_POLL_SECONDS = 2;
const RETRY_MS = 5000;
// The session ended (401) or changed under the request (499): nothing to show, nothing to retry.
const SILENT_STATUSES = new Set([401, 499]);

export const GENERATION_STAGE_TEXTS: Readonly<Record<string, string>> = {
  PREPARING: 'Consultando fontes e preparando a lição',
  GENERATING: 'Escrevendo a aula',
  VERIFYING: 'Conferindo as questões',
  SAVING: 'Salvando a lição',
};

export function isOperationActive(operation: Pick<StudyOperation, 'status'> | null | undefined): boolean {
  return operation?.status === 'QUEUED' || operation?.status === 'RUNNING';
}

/** Seconds until the next poll of an active operation: what the service asks, never under 2. */
export function pollDelaySeconds(operation: Pick<StudyOperation, 'poll_after_seconds'>): number {
  const asked = Number(operation.poll_after_seconds);
  return Number.isFinite(asked) ? Math.max(MIN_POLL_SECONDS, asked) : MIN_POLL_SECONDS;
}

type RandomSource = Partial<Pick<Crypto, 'randomUUID' | 'getRandomValues'>>;

/** A random UUID, or 16 random bytes as 32 lower-case hex digits where UUIDs are not offered. */
export function newIdempotencyKey(random: RandomSource = globalThis.crypto): string {
  if (typeof random.randomUUID === 'function') return random.randomUUID();
  const bytes = new Uint8Array(16);
  random.getRandomValues!(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export interface GenerationApi {
  getLatest(trackId: RecordId, signal: AbortSignal): Promise<StudyOperation | null>;
  start(trackId: RecordId, idempotencyKey: string): Promise<StudyOperation>;
  getOperation(operationId: RecordId): Promise<StudyOperation>;
  resume(operationId: RecordId): Promise<StudyOperation>;
}

/** Where a track's pending key is kept across reloads; failures are the store's to swallow. */
export interface GenerationKeyStore {
  read(trackId: RecordId): string | null;
  write(trackId: RecordId, key: string): void;
  clear(trackId: RecordId): void;
}

export interface Clock {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const realClock: Clock = {
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export interface GenerationView {
  operation: StudyOperation | null;
  busy: boolean;
  starting: boolean;
  connectionError: string | null;
}

export interface GenerationDeps {
  api: GenerationApi;
  keys: GenerationKeyStore;
  onSucceeded: (trackId: RecordId) => unknown;
  clock?: Clock;
  newKey?: () => string;
}

const IDLE: GenerationView = { operation: null, busy: false, starting: false, connectionError: null };

export class GenerationController {
  private readonly api: GenerationApi;
  private readonly keys: GenerationKeyStore;
  private readonly clock: Clock;
  private readonly newKey: () => string;
  /** Read at the time of use, so the page may hand a new callback on every render. */
  onSucceeded: (trackId: RecordId) => unknown;

  private bound: RecordId | null = null;
  private shown: { trackId: RecordId; operation: StudyOperation } | null = null;
  private starting = false;
  private connectionError: string | null = null;
  private epoch = 0;
  private request: AbortController | null = null;
  private timer: unknown = null;
  private readonly starts = new Map<string, Promise<StudyOperation>>();
  private readonly memoryKeys = new Map<string, string>();
  private readonly handedOver = new Set<string>();
  private view: GenerationView = IDLE;
  private readonly listeners = new Set<() => void>();

  constructor(deps: GenerationDeps) {
    this.api = deps.api;
    this.keys = deps.keys;
    this.onSucceeded = deps.onSucceeded;
    this.clock = deps.clock ?? realClock;
    this.newKey = deps.newKey ?? (() => newIdempotencyKey());
  }

  getSnapshot = (): GenerationView => this.view;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Binds the controller to a track (or none) and polls it at once. */
  bind(trackId: RecordId | null): void {
    this.bound = trackId;
    this.poll();
  }

  /** Ends the running loop and unbinds (the view went away). */
  stop(): void {
    this.bound = null;
    this.cancelLoop();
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
    const epoch = this.epoch;
    const trackId = this.bound;
    if (this.shown && (trackId === null || !sameId(this.shown.trackId, trackId))) this.shown = null;
    this.starting = trackId !== null && this.starts.has(String(trackId));
    this.connectionError = null;
    this.publish();
    if (trackId === null) return;
    this.ask(epoch, trackId);
  }

  private alive(epoch: number): boolean {
    return epoch === this.epoch;
  }

  private ask(epoch: number, trackId: RecordId): void {
    const request = new AbortController();
    this.request = request;
    this.timer = null;
    this.api.getLatest(trackId, request.signal).then(
      (operation) => {
        if (!this.alive(epoch)) return;
        this.request = null;
        this.shown = operation ? { trackId, operation } : null;
        this.connectionError = null;
        this.publish();
        if (!operation) return;
        if (operation.status === 'SUCCEEDED') this.succeeded(epoch, trackId, operation);
        else if (isOperationActive(operation)) this.later(epoch, trackId, pollDelaySeconds(operation) * 1000);
      },
      (failure: unknown) => {
        if (!this.alive(epoch)) return;
        this.request = null;
        if (isApiError(failure) && SILENT_STATUSES.has(failure.status)) return;
        this.connectionError = CONNECTION_ERROR_TEXT;
        this.publish();
        this.later(epoch, trackId, RETRY_MS);
      },
    );
  }

  private succeeded(epoch: number, trackId: RecordId, operation: StudyOperation): void {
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
      if (this.alive(epoch)) this.later(epoch, trackId, RETRY_MS);
    });
  }

  private later(epoch: number, trackId: RecordId, ms: number): void {
    this.timer = this.clock.setTimeout(() => {
      this.timer = null;
      if (this.alive(epoch)) this.ask(epoch, trackId);
    }, ms);
  }

  // A new epoch ends the loop: its answer in flight is dropped and its request and timer released.
  private cancelLoop(): void {
    this.epoch += 1;
    this.request?.abort();
    this.request = null;
    if (this.timer !== null) this.clock.clearTimeout(this.timer);
    this.timer = null;
  }

  private publish(): void {
    const operation = this.shown?.operation ?? null;
    this.view = {
      operation,
      starting: this.starting,
      busy: this.starting || isOperationActive(operation),
      connectionError: this.connectionError,
    };
    for (const listener of this.listeners) listener();
  }
}

// The operation id that a 409 answer names as the one already running, if any.
function conflictOperationId(failure: unknown): RecordId | null {
  if (!isApiError(failure) || failure.status !== 409) return null;
  const detail = failure.detail;
  if (typeof detail !== 'object' || detail === null) return null;
  const id = (detail as { operation_id?: unknown }).operation_id;
  return typeof id === 'string' || typeof id === 'number' ? (String(id) === '' ? null : id) : null;
}
