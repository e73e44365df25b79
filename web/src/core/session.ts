// Who is signed in. The record lives in memory and, between runs, in the host's session vault
// (the credential store behind read_session / write_session / delete_session). The token never
// reaches web storage; the user part is remembered in local storage under `notes_user`.
import { invoke } from './shell';

export interface SessionUser {
  user_id: string;
  email: string;
  name: string;
}

export interface SessionRecord {
  token: string;
  user: SessionUser;
}

// The answer of sign-in and sign-up; other members are ignored.
export interface LoginResponse {
  token: string;
  user_id: string;
  email: string;
  name: string;
}

export const INVALID_SESSION_TEXT = 'Sessão inválida. Entre novamente.';
export const LOGIN_CANCELLED_TEXT = 'O login foi cancelado.';
export const USER_KEY = 'notes_user';
// An old key that held the token; only ever removed.
export const LEGACY_TOKEN_KEY = 'notes_token';

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

export function isValidSessionRecord(value: unknown): value is SessionRecord {
  return isObject(value) && nonEmptyText(value.token) && isObject(value.user) && nonEmptyText(value.user.user_id);
}

// The vault's text (or null) → a record or null. Text that is not JSON fails with the parser's
// error; anything else that is not a record with a token and a user id fails with the
// invalid-session text.
export function validateSessionRecord(stored: unknown): SessionRecord | null {
  if (stored === null || stored === undefined || stored === '') return null;
  const value: unknown = typeof stored === 'string' ? JSON.parse(stored) : stored;
  if (!isValidSessionRecord(value)) throw new Error(INVALID_SESSION_TEXT);
  return value;
}

export function isValidLoginResponse(value: unknown): value is LoginResponse {
  return isObject(value) && nonEmptyText(value.token) && nonEmptyText(value.user_id);
}

export function recordFromLogin(response: LoginResponse): SessionRecord {
  return {
    token: response.token,
    user: {
      user_id: response.user_id,
      email: typeof response.email === 'string' ? response.email : '',
      name: typeof response.name === 'string' ? response.name : '',
    },
  };
}

export interface VaultBackend {
  read(): Promise<SessionRecord | null>;
  write(record: SessionRecord): Promise<void>;
  remove(): Promise<void>;
}

export interface SessionVault {
  get(): SessionRecord | null;
  restore(): Promise<SessionRecord | null>;
  save(record: SessionRecord): Promise<SessionRecord | null>;
  clear(): Promise<void>;
}

// Every backend call joins one chain and starts after the previous one settled, so the stored
// entry follows call order. The generation decides which outcome the page keeps: the last save
// or clear called wins, not the last to finish.
export function createSessionVault(backend: VaultBackend): SessionVault {
  let record: SessionRecord | null = null;
  let generation = 0;
  let chain: Promise<unknown> = Promise.resolve();
  // The last clear while nothing was saved or read after it: a sign-out that comes again (every
  // request still in flight answers 401 after the first) joins it instead of removing again. A
  // removal that failed is tried again by the next clear.
  let clearing: { generation: number; done: Promise<void> } | null = null;

  function enqueue<T>(operation: () => Promise<T>): Promise<T> {
    const run = chain.then(operation, operation);
    chain = run.catch(() => undefined);
    return run;
  }

  return {
    get: () => record,
    async restore() {
      clearing = null;
      const noted = generation;
      const read = await enqueue(() => backend.read());
      if (generation === noted) record = read;
      return record;
    },
    async save(next) {
      generation += 1;
      const noted = generation;
      await enqueue(() => backend.write(next));
      if (generation !== noted) return null;
      record = next;
      return next;
    },
    clear() {
      if (clearing && clearing.generation === generation) return clearing.done;
      generation += 1;
      record = null;
      const done = enqueue(() => backend.remove());
      const mine = { generation, done };
      clearing = mine;
      done.catch(() => {
        if (clearing === mine) clearing = null;
      });
      return done;
    },
  };
}

export const hostVaultBackend: VaultBackend = {
  read: async () => validateSessionRecord(await invoke<unknown>('read_session')),
  write: async (record) => {
    await invoke('write_session', { value: JSON.stringify(record) });
  },
  remove: async () => {
    await invoke('delete_session');
  },
};

let vault = createSessionVault(hostVaultBackend);

export function sessionVault(): SessionVault {
  return vault;
}

// Tests start each case from a fresh vault over their own backend.
export function resetSessionVaultForTests(backend: VaultBackend = hostVaultBackend): SessionVault {
  vault = createSessionVault(backend);
  return vault;
}

export function currentSession(): SessionRecord | null {
  return vault.get();
}

// Every composer's draft (draftStore.ts), keyed by account id.
export const DRAFT_PREFIX = 'qm:draft:';

// Local storage keys that hold one account's data begin with one of these.
export const PURGE_PREFIXES: readonly string[] = [
  'sistema_cache_v1:',
  'qm:lesson-audio:',
  'qm:tutor:',
  'qm:profile-job:',
  'arquiteto_sessions',
  'arquiteto_chat',
  'arquiteto_active',
  'arquiteto_hunt',
  'arquiteto_thread',
  'study_quiz_rascunho',
  'study_active_seconds',
  'estudo-',
  'cacada_ativa',
  DRAFT_PREFIX,
];

// The user's unsent work: the lesson answer drafts and every composer's draft. A sign-out the
// service forced, or "Limpar sessão", keeps these for the same user's next sign-in.
export const KEPT_WORK_PREFIXES: readonly string[] = ['study_quiz_rascunho', DRAFT_PREFIX];
// Whose kept work waits in storage, while nobody is signed in.
export const KEPT_WORK_OWNER_KEY = 'qm:kept-work-owner';

export function isAccountKey(key: string): boolean {
  return PURGE_PREFIXES.some((prefix) => key.startsWith(prefix));
}

export function isKeptWorkKey(key: string): boolean {
  return KEPT_WORK_PREFIXES.some((prefix) => key.startsWith(prefix));
}

export function keptWorkOwner(): string | null {
  const owner = window.localStorage.getItem(KEPT_WORK_OWNER_KEY);
  return owner === null || owner === '' ? null : owner;
}

// Key names are collected first: removing while indexing would skip the key after each removal.
// With keepWork the kept-work keys stay.
export function purgeAccountData(options: { keepWork?: boolean } = {}): void {
  const storage = window.localStorage;
  const doomed: string[] = [];
  for (let i = 0; i < storage.length; i += 1) {
    const key = storage.key(i);
    if (key !== null && isAccountKey(key) && !(options.keepWork && isKeptWorkKey(key))) doomed.push(key);
  }
  for (const key of doomed) storage.removeItem(key);
  if (!options.keepWork) storage.removeItem(KEPT_WORK_OWNER_KEY);
}

export function rememberedUserId(): string | null {
  const stored = window.localStorage.getItem(USER_KEY);
  if (stored === null) return null;
  try {
    const user: unknown = JSON.parse(stored);
    return isObject(user) && nonEmptyText(user.user_id) ? user.user_id : null;
  } catch {
    return null;
  }
}

// Drafts are keyed by account: any that is not this user's goes, whoever left it.
function purgeOthersDrafts(userId: string): void {
  const own = `${DRAFT_PREFIX}${userId}:`;
  const storage = window.localStorage;
  const doomed: string[] = [];
  for (let i = 0; i < storage.length; i += 1) {
    const key = storage.key(i);
    if (key !== null && key.startsWith(DRAFT_PREFIX) && !key.startsWith(own)) doomed.push(key);
  }
  for (const key of doomed) storage.removeItem(key);
}

// Another user's data goes before the new user is remembered; the same user keeps it, and gets
// back the work a forced sign-out kept.
export function rememberUser(record: SessionRecord): void {
  const previous = rememberedUserId() ?? keptWorkOwner();
  if (previous !== null && previous !== record.user.user_id) purgeAccountData();
  purgeOthersDrafts(record.user.user_id);
  window.localStorage.removeItem(KEPT_WORK_OWNER_KEY);
  window.localStorage.setItem(USER_KEY, JSON.stringify(record.user));
}

export async function restoreSession(): Promise<SessionRecord | null> {
  window.localStorage.removeItem(LEGACY_TOKEN_KEY);
  const record = await vault.restore();
  if (record) {
    rememberUser(record);
  } else {
    // Work kept by a forced sign-out waits for its owner's next sign-in, across restarts too.
    purgeAccountData({ keepWork: keptWorkOwner() !== null });
    window.localStorage.removeItem(USER_KEY);
  }
  return record;
}

export async function signInSession(response: LoginResponse): Promise<SessionRecord> {
  const saved = await vault.save(recordFromLogin(response));
  if (saved === null) throw new Error(LOGIN_CANCELLED_TEXT);
  rememberUser(saved);
  return saved;
}

// keepWork: the service ended the session (a rejected token), or the user only clears a session
// whose removal failed ("Limpar sessão"); the unsent work stays for the same user's next sign-in,
// and everything else of the account goes. The owner is recorded by the first such sign-out: the
// ones that follow (every request in flight answers 401) find nobody signed in and keep it as it is.
// A sign-out the user chose purges the work too (its caller drops the draft writes still waiting).
export function signOutSession(options: { keepWork?: boolean } = {}): Promise<void> {
  const owner = vault.get()?.user.user_id ?? rememberedUserId() ?? keptWorkOwner();
  const cleared = vault.clear();
  window.localStorage.removeItem(LEGACY_TOKEN_KEY);
  window.localStorage.removeItem(USER_KEY);
  // Work nobody can be named for would wait for anyone: it goes.
  const keepWork = options.keepWork === true && owner !== null;
  purgeAccountData({ keepWork });
  if (keepWork) window.localStorage.setItem(KEPT_WORK_OWNER_KEY, owner);
  return cleared;
}

// The message of a refused sign-in or sign-up: the service's `detail` text, the `msg` texts of a
// validation list joined by "; ", or the fallback.
export function authErrorText(body: unknown, fallback: string): string {
  const detail = isObject(body) ? body.detail : undefined;
  if (typeof detail === 'string') return detail;
  if (Array.isArray(detail)) {
    const messages = detail
      .map((item) => (isObject(item) && typeof item.msg === 'string' ? item.msg : null))
      .filter((msg): msg is string => msg !== null && msg !== '');
    return messages.length > 0 ? messages.join('; ') : fallback;
  }
  return fallback;
}
