// The study page's web-storage keys. Storage is a convenience here: a read that fails or finds
// something unreadable gives the default, and a write that fails is ignored.
import { currentUserId } from '../core/apiClient';
import { appStorage } from '../core/appStorage';
import type { GenerationKeyStore } from './lessonGeneration';
import type { RecordId } from './kit/kitRecords';

type Id = RecordId | null | undefined;

const present = (id: Id): id is RecordId => id !== null && id !== undefined && String(id) !== '';

function read(key: string): string | null {
  try {
    return appStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    appStorage.setItem(key, value);
  } catch {
    // full or disabled storage: the value lives on in memory only
  }
}

function remove(key: string): void {
  try {
    appStorage.removeItem(key);
  } catch {
    // nothing to do
  }
}

function readJson(key: string): unknown {
  const text = read(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// Idempotency key of a track's pending lesson generation. The user id is part of the key, so the
// account purge leaves these in place.
export const GENERATION_KEY_PREFIX = 'study-generation:';

export function generationKey(userId: RecordId, trackId: RecordId): string {
  return `${GENERATION_KEY_PREFIX}${userId}:${trackId}`;
}

export function readGenerationKey(userId: RecordId, trackId: RecordId): string | null {
  const value = read(generationKey(userId, trackId));
  return value === '' ? null : value;
}

export function writeGenerationKey(userId: RecordId, trackId: RecordId, idempotencyKey: string): void {
  write(generationKey(userId, trackId), idempotencyKey);
}

export function clearGenerationKey(userId: RecordId, trackId: RecordId): void {
  remove(generationKey(userId, trackId));
}

/** The generation keys of the signed-in user; without one they stay in the client's memory only. */
export const signedInGenerationKeys: GenerationKeyStore = {
  read: (trackId) => {
    const userId = currentUserId();
    return userId === null ? null : readGenerationKey(userId, trackId);
  },
  write: (trackId, key) => {
    const userId = currentUserId();
    if (userId !== null) writeGenerationKey(userId, trackId, key);
  },
  clear: (trackId) => {
    const userId = currentUserId();
    if (userId !== null) clearGenerationKey(userId, trackId);
  },
};

// Where a lesson's narration was left. Without a user or a narration id there is no key, so a new
// narration of the same lesson starts from the beginning.
export interface AudioResumePoint {
  part: number;
  seconds: number;
  rate: number;
}

export function audioResumeKey(userId: Id, lessonId: RecordId, operationId: Id): string | null {
  if (!present(userId) || !present(operationId)) return null;
  return `qm:lesson-audio:${userId}:${lessonId}:${operationId}`;
}

/** A stored point as stored, each member unchecked: the player keeps what of it it can use. */
export type StoredAudioResume = Partial<Record<keyof AudioResumePoint, unknown>>;

export function readAudioResume(userId: Id, lessonId: RecordId, operationId: Id): StoredAudioResume | null {
  const key = audioResumeKey(userId, lessonId, operationId);
  const value = key === null ? undefined : readJson(key);
  if (!isObject(value)) return null;
  const { part, seconds, rate } = value;
  return { part, seconds, rate };
}

export function writeAudioResume(userId: Id, lessonId: RecordId, operationId: Id, point: AudioResumePoint): void {
  const key = audioResumeKey(userId, lessonId, operationId);
  if (key !== null) write(key, JSON.stringify(point));
}

// Reading preferences of the lesson text.
export const READING_PREFS_KEY = 'estudo-leitura';

export interface ReadingPrefs {
  zoom: number;
  serif: boolean;
  sepia: boolean;
}

export const DEFAULT_READING_PREFS: Readonly<ReadingPrefs> = { zoom: 1.15, serif: true, sepia: false };

/** The stored fields laid over the defaults; a field of the wrong type keeps its default. */
export function readReadingPrefs(): ReadingPrefs {
  const stored = readJson(READING_PREFS_KEY);
  const prefs = { ...DEFAULT_READING_PREFS };
  if (!isObject(stored)) return prefs;
  if (typeof stored.zoom === 'number' && Number.isFinite(stored.zoom)) prefs.zoom = stored.zoom;
  if (typeof stored.serif === 'boolean') prefs.serif = stored.serif;
  if (typeof stored.sepia === 'boolean') prefs.sepia = stored.sepia;
  return prefs;
}

export function writeReadingPrefs(prefs: ReadingPrefs): void {
  write(READING_PREFS_KEY, JSON.stringify(prefs));
}

// Seconds of active study per lesson, kept across reloads; twelve hours at most.
export const ACTIVE_SECONDS_KEY_PREFIX = 'study_active_seconds_v1:';
export const MAX_ACTIVE_SECONDS = 43200;

export function activeSecondsKey(lessonId: RecordId): string {
  return `${ACTIVE_SECONDS_KEY_PREFIX}${lessonId}`;
}

export function readActiveSeconds(lessonId: RecordId): number {
  const text = read(activeSecondsKey(lessonId));
  const value = text === null || text.trim() === '' ? NaN : Number(text);
  return Number.isFinite(value) && value >= 0 ? value : 0;
}

export function writeActiveSeconds(lessonId: RecordId, seconds: number): void {
  if (!Number.isFinite(seconds) || seconds < 0) return;
  write(activeSecondsKey(lessonId), String(Math.min(MAX_ACTIVE_SECONDS, seconds)));
}

export function clearActiveSeconds(lessonId: RecordId): void {
  remove(activeSecondsKey(lessonId));
}

// Unsent quiz answers: lesson id → {question index → option index}.
export const QUIZ_DRAFTS_KEY = 'study_quiz_rascunho_v1';

export type QuizDraft = Record<string, number>;

// Stored text that is not an object holds no readable draft, so it reads as none.
function readAllDrafts(): Record<string, unknown> {
  const value = readJson(QUIZ_DRAFTS_KEY);
  return isObject(value) ? value : {};
}

export function readDrafts(lessonId: RecordId): QuizDraft {
  const entry = readAllDrafts()[String(lessonId)];
  if (!isObject(entry)) return {};
  const draft: QuizDraft = {};
  for (const [question, option] of Object.entries(entry)) {
    if (typeof option === 'number' && Number.isInteger(option)) draft[question] = option;
  }
  return draft;
}

/** Unreadable stored text is replaced by a fresh object, so a shown "rascunho salvo" holds. */
export function writeDrafts(lessonId: RecordId, answers: QuizDraft): void {
  const all = readAllDrafts();
  if (Object.keys(answers).length > 0) all[String(lessonId)] = answers;
  else delete all[String(lessonId)];
  write(QUIZ_DRAFTS_KEY, JSON.stringify(all));
}
