import { ApiError, SESSION_CHANGED_STATUS, cacheUserId } from './apiClient';
import { appStorage } from './appStorage';

/** One stored answer of a read. */
export interface CacheEntry<T = unknown> {
  at: number;
  data: T;
}

/** What `cachedRead` answers: fresh data, or the last stored answer marked stale. */
export interface CachedResult<T> {
  data: T;
  stale: boolean;
  at: number;
}

export const CACHE_PREFIX = 'sistema_cache_v1:';
export const CACHE_MAX_AGE_MS = 1440 * 60 * 1000;
export const ACCOUNT_CHANGED_MESSAGE = 'A conta mudou durante a leitura.';

// A rejected session, a forbidden read and an answer of a changed session are never outages:
// showing stored data for them could show one account's data to another or hide a permission problem.
const NEVER_STALE = new Set([401, 403, 499]);

export function cacheKey(viewKey: string): string {
  return `${CACHE_PREFIX}${cacheUserId() ?? 'anonymous'}:${viewKey}`;
}

function storeEntry(key: string, data: unknown, at = Date.now()): void {
  try {
    appStorage.setItem(key, JSON.stringify({ at, data } satisfies CacheEntry));
  } catch {
    // A full or unavailable storage only costs the offline copy.
  }
}

function loadEntry(key: string): CacheEntry | null {
  let text: string | null;
  try {
    text = appStorage.getItem(key);
  } catch {
    return null;
  }
  if (text === null) return null;
  let entry: unknown;
  try {
    entry = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof entry !== 'object' || entry === null) return null;
  const { at } = entry as Partial<CacheEntry>;
  if (typeof at !== 'number' || !Number.isFinite(at)) return null;
  if (Date.now() - at > CACHE_MAX_AGE_MS) return null;
  return entry as CacheEntry;
}

export function writeCacheEntry(viewKey: string, data: unknown): void {
  storeEntry(cacheKey(viewKey), data);
}

/** The stored entry of a view, or null when it is missing, unreadable or older than 24 hours. */
export function readCacheEntry<T = unknown>(viewKey: string): CacheEntry<T> | null {
  return loadEntry(cacheKey(viewKey)) as CacheEntry<T> | null;
}

function statusOf(error: unknown): unknown {
  return typeof error === 'object' && error !== null ? (error as { status?: unknown }).status : undefined;
}

/**
 * Reads through `fetcher` and keeps the answer for this user and view. When the read fails like an
 * outage, the last answer of the past 24 hours is answered instead, marked stale.
 */
export async function cachedRead<T>(viewKey: string, fetcher: () => Promise<T>): Promise<CachedResult<T>> {
  const key = cacheKey(viewKey);
  let data: T;
  try {
    data = await fetcher();
  } catch (error) {
    const status = statusOf(error);
    if ((typeof status === 'number' && NEVER_STALE.has(status)) || cacheKey(viewKey) !== key) throw error;
    const entry = loadEntry(key);
    if (entry === null) throw error;
    return { data: entry.data as T, stale: true, at: entry.at };
  }
  if (cacheKey(viewKey) !== key) throw new ApiError(ACCOUNT_CHANGED_MESSAGE, SESSION_CHANGED_STATUS);
  const at = Date.now();
  storeEntry(key, data, at);
  return { data, stale: false, at };
}
