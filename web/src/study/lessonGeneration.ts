// The rules of lesson generation that need no state: the operation's kind and texts, when it is
// active, the poll pace, a new idempotency key and the conflict answer; and the collaborators the
// generation client is given (lessonGenerationClient.ts).
import { isApiError } from '../core/apiClient';
import type { StudyOperation } from './studyRecords';
import type { RecordId } from './kit/kitRecords';

export const GENERATION_KIND = 'GENERATE_LESSON';
export const CONNECTION_ERROR_TEXT = 'Não foi possível atualizar o andamento. Tentando novamente.';
export const NO_TRACK_TEXT = 'Escolha uma trilha para pedir a lição.';

const MIN_POLL_SECONDS = 2;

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
  /** Told once per succeeded operation. */
  onSucceeded?: (trackId: RecordId) => unknown;
  clock?: Clock;
  newKey?: () => string;
}

// The operation id that a 409 answer names as the one already running, if any.
export function conflictOperationId(failure: unknown): RecordId | null {
  if (!isApiError(failure) || failure.status !== 409) return null;
  const detail = failure.detail;
  if (typeof detail !== 'object' || detail === null) return null;
  const id = (detail as { operation_id?: unknown }).operation_id;
  return typeof id === 'string' || typeof id === 'number' ? (String(id) === '' ? null : id) : null;
}
