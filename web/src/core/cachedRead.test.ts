import { ApiError } from './apiClient';
import { appStorage } from './appStorage';
import { cacheKey, cachedRead, readCacheEntry, writeCacheEntry } from './cachedRead';

const HOUR = 3600_000;
const NOW = Date.UTC(2026, 2, 10, 12, 0, 0);

function rememberUser(userId: string | null) {
  if (userId === null) window.localStorage.removeItem('notes_user');
  else window.localStorage.setItem('notes_user', JSON.stringify({ user_id: userId, email: `${userId}@x.com`, name: userId }));
}

function storeAt(key: string, at: unknown, data: unknown) {
  window.localStorage.setItem(key, JSON.stringify({ at, data }));
}

const outage = () => Promise.reject(new TypeError('Failed to fetch'));

beforeEach(() => {
  window.localStorage.clear();
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  rememberUser('u1');
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('cacheKey', () => {
  test.each([
    ['a remembered user', 'u1', 'board', 'sistema_cache_v1:u1:board'],
    ['no remembered user', null, 'board', 'sistema_cache_v1:anonymous:board'],
    ['a view key with colons and bars', 'u1', 'notes:abc||', 'sistema_cache_v1:u1:notes:abc||'],
  ])('%s', (_name, userId, viewKey, expected) => {
    rememberUser(userId);
    expect(cacheKey(viewKey)).toBe(expected);
  });

  test('an unreadable remembered user counts as none', () => {
    window.localStorage.setItem('notes_user', '{not json');
    expect(cacheKey('board')).toBe('sistema_cache_v1:anonymous:board');
  });
});

describe('cachedRead', () => {
  test('a successful read answers fresh data and stores it under the user and view', async () => {
    const result = await cachedRead('board', () => Promise.resolve({ cards: [1, 2] }));
    expect(result).toEqual({ data: { cards: [1, 2] }, stale: false, at: NOW });
    expect(JSON.parse(window.localStorage.getItem('sistema_cache_v1:u1:board')!)).toEqual({ at: NOW, data: { cards: [1, 2] } });
  });

  test('without a remembered user entries are keyed under "anonymous" and served from there', async () => {
    rememberUser(null);
    await cachedRead('wishes', () => Promise.resolve(['w']));
    expect(window.localStorage.getItem('sistema_cache_v1:anonymous:wishes')).not.toBeNull();
    vi.setSystemTime(NOW + HOUR);
    await expect(cachedRead('wishes', outage)).resolves.toEqual({ data: ['w'], stale: true, at: NOW });
  });

  test.each([
    ['23 hours', 23 * HOUR, true],
    ['exactly 24 hours', 24 * HOUR, true],
    ['24 hours and a millisecond', 24 * HOUR + 1, false],
    ['25 hours', 25 * HOUR, false],
  ])('an entry written %s ago is served stale on an outage: %s', async (_name, age, served) => {
    storeAt('sistema_cache_v1:u1:analytics', NOW - age, { total: 7 });
    const read = cachedRead('analytics', outage);
    if (served) await expect(read).resolves.toEqual({ data: { total: 7 }, stale: true, at: NOW - age });
    else await expect(read).rejects.toThrow('Failed to fetch');
  });

  test.each([
    ['a server error', new ApiError('Internal Server Error', 500)],
    ['a not found', new ApiError('Not Found', 404)],
    ['a network failure', new TypeError('Failed to fetch')],
    ['a plain failure without status', new Error('boom')],
  ])('%s with a fresh entry answers the entry stale', async (_name, error) => {
    storeAt('sistema_cache_v1:u1:board', NOW - HOUR, ['x']);
    await expect(cachedRead('board', () => Promise.reject(error))).resolves.toMatchObject({ stale: true, data: ['x'] });
  });

  test.each([401, 403, 499])('status %i never answers from the cache, even with a fresh entry', async (status) => {
    storeAt('sistema_cache_v1:u1:board', NOW - 1000, ['x']);
    const error = new ApiError('no', status);
    await expect(cachedRead('board', () => Promise.reject(error))).rejects.toBe(error);
  });

  test.each([
    ['missing', null],
    ['not JSON', '{oops'],
    ['without at', JSON.stringify({ data: ['x'] })],
    ['with a text at', JSON.stringify({ at: String(NOW), data: ['x'] })],
    ['a bare value', '42'],
  ])('an entry that is %s counts as absent: the fetcher’s error surfaces', async (_name, text) => {
    if (text !== null) window.localStorage.setItem('sistema_cache_v1:u1:board', text);
    const error = new ApiError('Bad Gateway', 502);
    await expect(cachedRead('board', () => Promise.reject(error))).rejects.toBe(error);
  });

  test('another user’s entry is never served', async () => {
    storeAt('sistema_cache_v1:u2:board', NOW - HOUR, ['theirs']);
    await expect(cachedRead('board', outage)).rejects.toThrow('Failed to fetch');
  });

  test('an account change while reading fails with 499 and writes nothing', async () => {
    storeAt('sistema_cache_v1:u1:board', NOW - HOUR, ['old']);
    const read = cachedRead('board', async () => {
      rememberUser('u2');
      return ['new'];
    });
    await expect(read).rejects.toMatchObject({ message: 'A conta mudou durante a leitura.', status: 499 });
    expect(JSON.parse(window.localStorage.getItem('sistema_cache_v1:u1:board')!).data).toEqual(['old']);
    expect(window.localStorage.getItem('sistema_cache_v1:u2:board')).toBeNull();
  });

  test('an account change during a failing read surfaces the error instead of either account’s entry', async () => {
    storeAt('sistema_cache_v1:u1:board', NOW - HOUR, ['u1 data']);
    storeAt('sistema_cache_v1:u2:board', NOW - HOUR, ['u2 data']);
    const error = new ApiError('Service Unavailable', 503);
    const read = cachedRead('board', async () => {
      rememberUser('u2');
      throw error;
    });
    await expect(read).rejects.toBe(error);
  });

  test('a full storage is ignored: the read still answers fresh data', async () => {
    vi.spyOn(appStorage, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    await expect(cachedRead('board', () => Promise.resolve(['x']))).resolves.toEqual({ data: ['x'], stale: false, at: NOW });
  });

  test('a newer answer replaces the stored one', async () => {
    await cachedRead('board', () => Promise.resolve(['first']));
    vi.setSystemTime(NOW + HOUR);
    await cachedRead('board', () => Promise.resolve(['second']));
    vi.setSystemTime(NOW + 2 * HOUR);
    await expect(cachedRead('board', outage)).resolves.toEqual({ data: ['second'], stale: true, at: NOW + HOUR });
  });
});

describe('writeCacheEntry and readCacheEntry', () => {
  test('round trip under the current user', () => {
    writeCacheEntry('game:profile', { level: 3 });
    expect(readCacheEntry('game:profile')).toEqual({ at: NOW, data: { level: 3 } });
    rememberUser('u2');
    expect(readCacheEntry('game:profile')).toBeNull();
  });

  test('an entry past 24 hours reads as null but stays stored', () => {
    writeCacheEntry('game:profile', { level: 3 });
    vi.setSystemTime(NOW + 25 * HOUR);
    expect(readCacheEntry('game:profile')).toBeNull();
    expect(window.localStorage.getItem('sistema_cache_v1:u1:game:profile')).not.toBeNull();
  });

  test('a failing storage write is ignored', () => {
    vi.spyOn(appStorage, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    expect(() => writeCacheEntry('board', ['x'])).not.toThrow();
  });
});
