// What a person is writing, kept in web storage as it is typed, under their account id: a
// composer's text survives a reload, a page restart by the host, a crash of the web process and a
// forced sign-out, and is offered back when that composer opens again for the same person.
// Sending, saving or discarding removes it; a chosen sign-out or another person's sign-in purges
// every draft (session.ts). A draft holds only typed text, never a token or a service answer.
import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { appStorage } from './appStorage';
import { currentSession, DRAFT_PREFIX } from './session';
import { useLatest } from './useLatest';

/** Typed characters a draft may hold; a longer one is not kept. */
export const DRAFT_LIMIT = 100_000;
/** The pause after the last keystroke before the draft is written. */
export const DRAFT_DELAY_MS = 300;

export function draftKey(userId: string, name: string): string {
  return `${DRAFT_PREFIX}${userId}:${name}`;
}

/** The characters of text a value holds, over its strings, however nested. */
export function typedLength(value: unknown): number {
  if (typeof value === 'string') return value.length;
  if (Array.isArray(value)) return value.reduce<number>((sum, item) => sum + typedLength(item), 0);
  if (typeof value === 'object' && value !== null) {
    return Object.values(value).reduce<number>((sum, item) => sum + typedLength(item), 0);
  }
  return 0;
}

/** The draft stored for this person and composer, as stored (the composer checks its shape). */
export function readDraft(userId: string, name: string): unknown {
  let text: string | null;
  try {
    text = appStorage.getItem(draftKey(userId, name));
  } catch {
    return null;
  }
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function removeDraft(userId: string, name: string): void {
  cancelPending(userId, name);
  try {
    appStorage.removeItem(draftKey(userId, name));
  } catch {
    // storage out of reach: nothing stored to remove either
  }
}

/**
 * Writes a draft now; null removes it. Answers whether it is stored: one over the limit is not
 * kept (and the older, shorter one goes too, since it no longer holds what was typed), and full
 * storage keeps the text in the composer only.
 */
export function writeDraft(userId: string, name: string, value: unknown): boolean {
  cancelPending(userId, name);
  if (value === null || value === undefined || typedLength(value) > DRAFT_LIMIT) {
    removeDraft(userId, name);
    return false;
  }
  try {
    appStorage.setItem(draftKey(userId, name), JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}

interface Pending {
  userId: string;
  name: string;
  value: unknown;
  timer: ReturnType<typeof setTimeout>;
}

// Writes waiting for the pause after a keystroke, by key.
const pending = new Map<string, Pending>();

function cancelPending(userId: string, name: string): void {
  const key = draftKey(userId, name);
  const waiting = pending.get(key);
  if (!waiting) return;
  clearTimeout(waiting.timer);
  pending.delete(key);
}

/** Writes the draft a short moment after the last call for the same person and composer. */
export function scheduleDraft(userId: string, name: string, value: unknown): void {
  cancelPending(userId, name);
  const key = draftKey(userId, name);
  const timer = setTimeout(() => {
    pending.delete(key);
    writeDraft(userId, name, value);
  }, DRAFT_DELAY_MS);
  pending.set(key, { userId, name, value, timer });
}

/** Writes every waiting draft now: the page is going away, or the service ended the session. */
export function flushDrafts(): void {
  for (const waiting of [...pending.values()]) writeDraft(waiting.userId, waiting.name, waiting.value);
}

/** Forgets every waiting write: a chosen sign-out, whose purge nothing may undo afterwards. */
export function dropPendingDrafts(): void {
  for (const waiting of pending.values()) clearTimeout(waiting.timer);
  pending.clear();
}

function currentUserId(): string | null {
  return currentSession()?.user.user_id ?? null;
}

export function hasDraft(name: string): boolean {
  const userId = currentUserId();
  return userId !== null && readDraft(userId, name) !== null;
}

// A page that is closed or reloaded writes what waits; a page the host ends loses at most the
// last pause.
if (typeof window !== 'undefined') window.addEventListener('pagehide', flushDrafts);

const UNREAD = Symbol('unread');

export interface DraftOptions<T> {
  /** The stored value as this composer's value, or null when it is not of its shape. */
  parse: (stored: unknown) => T | null;
  /** What of the value is worth keeping (typed text, changed fields), or null: its draft then goes. */
  keep: (value: T) => unknown;
}

export interface Draft<T> {
  value: T;
  set: Dispatch<SetStateAction<T>>;
  /** Whether the composer opened with a kept draft. */
  restored: boolean;
  /** The text was sent, saved or discarded: its draft goes now, and the value becomes `next`. */
  settle: (next: T) => void;
}

/**
 * A composer's value, kept as the draft `name` of the signed-in person. It starts from that
 * person's draft when one of the right shape is stored, or else from `initial`; each change is
 * written a short moment after the last one. Without anybody signed in nothing is written.
 */
export function useDraft<T>(name: string, initial: T | (() => T), options: DraftOptions<T>): Draft<T> {
  const latestOptions = useLatest(options);
  const [start] = useState(() => {
    const userId = currentUserId();
    const stored = userId === null ? null : readDraft(userId, name);
    const parsed = stored === null ? null : options.parse(stored);
    const value = parsed ?? (typeof initial === 'function' ? (initial as () => T)() : initial);
    return { value, restored: parsed !== null, unreadable: stored !== null && parsed === null };
  });
  const [value, set] = useState<T>(start.value);
  // The value the last write (or the start) accounted for: a render that changed nothing writes
  // nothing. A stored draft of the wrong shape counts as not accounted for, so it is replaced.
  const written = useRef<T | typeof UNREAD>(start.unreadable ? UNREAD : start.value);

  useEffect(() => {
    if (Object.is(written.current, value)) return;
    written.current = value;
    const userId = currentUserId();
    if (userId === null) return;
    const kept = latestOptions().keep(value);
    if (kept !== null && kept !== undefined) scheduleDraft(userId, name, kept);
    else removeDraft(userId, name);
  }, [name, value, latestOptions]);

  // A composer that closes writes what waits at once.
  useEffect(
    () => () => {
      const userId = currentUserId();
      if (userId === null) return;
      const waiting = pending.get(draftKey(userId, name));
      if (waiting) writeDraft(userId, name, waiting.value);
    },
    [name],
  );

  const settle = useCallback(
    (next: T) => {
      const userId = currentUserId();
      if (userId !== null) removeDraft(userId, name);
      written.current = next;
      set(next);
    },
    [name],
  );

  return { value, set, restored: start.restored, settle };
}
