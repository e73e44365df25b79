// Texts a composer holds when the service ends the session: written to web storage under the
// user's id at that sign-out, and handed back to the same composer after the same user signs in
// again. A sign-out the user chose, or another user's sign-in, purges them (session.ts).
import { useEffect, useRef } from 'react';
import { appStorage } from './appStorage';
import { cacheUserId } from './apiClient';

const KEPT_WORK_PREFIX = 'qm:kept-work:';

// The composers on screen: their name and how to read what they hold (null: nothing worth keeping).
const holders = new Map<string, () => unknown>();

function keyOf(userId: string, name: string): string {
  return `${KEPT_WORK_PREFIX}${userId}:${name}`;
}

/** Writes what every composer on screen holds, for userId; called as a forced sign-out starts. */
export function storeWorkInProgress(userId: string): void {
  for (const [name, read] of holders) {
    const value = read();
    if (value === null || value === undefined) continue;
    try {
      appStorage.setItem(keyOf(userId, name), JSON.stringify(value));
    } catch {
      // A full storage keeps the rest of the sign-out going.
    }
  }
}

/** Whether work of this composer waits for the signed-in user (a page then shows the composer). */
export function hasKeptWork(name: string): boolean {
  const userId = cacheUserId();
  return userId !== null && appStorage.getItem(keyOf(userId, name)) !== null;
}

/** The work kept for this composer and the signed-in user, taken out of storage (once). */
export function takeKeptWork(name: string): unknown {
  const userId = cacheUserId();
  if (userId === null) return null;
  const key = keyOf(userId, name);
  const stored = appStorage.getItem(key);
  if (stored === null) return null;
  appStorage.removeItem(key);
  try {
    return JSON.parse(stored) as unknown;
  } catch {
    return null;
  }
}

/**
 * A composer's part: `read` answers what it holds (null when empty); `restore` gets back, once on
 * mount, what a forced sign-out kept of it (as stored: the composer checks its shape).
 */
export function useKeptWork(name: string, read: () => unknown, restore: (kept: unknown) => void): void {
  const reader = useRef(read);
  reader.current = read;
  const restorer = useRef(restore);
  restorer.current = restore;
  useEffect(() => {
    const kept = takeKeptWork(name);
    if (kept !== null) restorer.current(kept);
    const current = () => reader.current();
    holders.set(name, current);
    return () => {
      if (holders.get(name) === current) holders.delete(name);
    };
  }, [name]);
}
