import { fakeShell, flushMicrotasks } from '../test/fakeShell';
import {
  authErrorText,
  currentSession,
  purgeAccountData,
  resetSessionVaultForTests,
  restoreSession,
  sessionVault,
  signInSession,
  signOutSession,
  validateSessionRecord,
  type LoginResponse,
  type SessionRecord,
} from './session';

vi.mock('./shell', () => import('../test/fakeShell').then((m) => m.shellModule));

const record = (userId: string, token = `tok-${userId}`): SessionRecord => ({
  token,
  user: { user_id: userId, email: `${userId}@example.com`, name: `Nome ${userId}` },
});
const login = (userId: string): LoginResponse => ({ token: `tok-${userId}`, user_id: userId, email: `${userId}@example.com`, name: `Nome ${userId}` });
const stored = (r: SessionRecord) => JSON.stringify(r);

// Account data of a previous user, plus keys that must survive a purge.
const ACCOUNT_KEYS = [
  'sistema_cache_v1:u1:board',
  'sistema_cache_v1:u1:notes',
  'qm:lesson-audio:l1',
  'qm:tutor:t1',
  'qm:profile-job:j1',
  'arquiteto_sessions_v2',
  'arquiteto_chat:abc',
  'arquiteto_active',
  'arquiteto_hunt_kickoff_v1',
  'arquiteto_thread:1',
  'study_quiz_rascunho:l1',
  'study_active_seconds:l1',
  'estudo-preferencias',
  'cacada_ativa_v1',
];
const KEPT_KEYS = ['cacada_sort_v1', 'onboarding_done_v1:u1', 'tema', 'qm:other'];

function seedStorage(rememberedUser: string | null) {
  for (const key of [...ACCOUNT_KEYS, ...KEPT_KEYS]) window.localStorage.setItem(key, 'x');
  if (rememberedUser) window.localStorage.setItem('notes_user', JSON.stringify(record(rememberedUser).user));
}

const remaining = (keys: string[]) => keys.filter((k) => window.localStorage.getItem(k) !== null);
const rememberedUser = () => JSON.parse(window.localStorage.getItem('notes_user') ?? 'null');

beforeEach(() => {
  fakeShell.reset();
  window.localStorage.clear();
  resetSessionVaultForTests();
});

describe('validateSessionRecord', () => {
  test.each([
    ['null', null],
    ['empty text', ''],
  ])('%s is no session', (_name, text) => {
    expect(validateSessionRecord(text)).toBeNull();
  });

  test('a complete record is taken unchanged', () => {
    expect(validateSessionRecord(stored(record('u1')))).toEqual(record('u1'));
  });

  test.each([
    ['JSON null', 'null'],
    ['a list', '[]'],
    ['a number', '42'],
    ['a text', '"tok"'],
    ['an empty object', '{}'],
    ['no user', '{"token":"t"}'],
    ['an empty token', '{"token":"","user":{"user_id":"u1"}}'],
    ['a user without id', '{"token":"t","user":{"email":"a@b.c"}}'],
    ['an empty user id', '{"token":"t","user":{"user_id":""}}'],
    ['a user that is a list', '{"token":"t","user":["u1"]}'],
  ])('%s fails as an invalid session', (_name, text) => {
    expect(() => validateSessionRecord(text)).toThrow('Sessão inválida. Entre novamente.');
  });

  test('text that is not JSON fails with the parser\'s error', () => {
    expect(() => validateSessionRecord('{nope')).toThrow(SyntaxError);
  });
});

describe('the vault over the host commands', () => {
  test('a save sends the record\'s JSON text and adopts it', async () => {
    await expect(sessionVault().save(record('u1'))).resolves.toEqual(record('u1'));
    expect(fakeShell.callsOf('write_session')).toEqual([{ cmd: 'write_session', args: { value: stored(record('u1')) } }]);
    expect(currentSession()).toEqual(record('u1'));
  });

  test('a save overtaken by a clear answers null; the commands run in call order', async () => {
    const write = fakeShell.hold('write_session');
    const signIn = signInSession(login('u1')).catch((e: Error) => e.message);
    await write.called;
    const cleared = sessionVault().clear();
    await flushMicrotasks();
    // The removal waits for the write to settle, so the stored entry ends removed.
    expect(fakeShell.commands()).toEqual(['write_session']);
    write.resolve();
    await cleared;
    expect(await signIn).toBe('O login foi cancelado.');
    expect(fakeShell.commands()).toEqual(['write_session', 'delete_session']);
    expect(currentSession()).toBeNull();
    expect(window.localStorage.getItem('notes_user')).toBeNull();
  });

  test('of two saves the later call wins, whichever finishes last', async () => {
    const first = fakeShell.hold('write_session');
    const a = sessionVault().save(record('u1'));
    const b = sessionVault().save(record('u2'));
    first.resolve();
    await expect(a).resolves.toBeNull();
    await expect(b).resolves.toEqual(record('u2'));
    expect(fakeShell.callsOf('write_session').map((c) => JSON.parse(c.args.value as string).user.user_id)).toEqual(['u1', 'u2']);
    expect(currentSession()?.user.user_id).toBe('u2');
  });

  test.each([
    ['a save', () => sessionVault().save(record('u2')), record('u2')],
    ['a clear', () => sessionVault().clear(), null],
  ])('a restore overtaken by %s does not adopt the stale read', async (_name, overtake, after) => {
    const read = fakeShell.hold('read_session');
    const restoring = sessionVault().restore();
    await read.called;
    const overtaking = overtake();
    read.resolve(stored(record('u1')));
    await expect(restoring).resolves.toBeNull();
    await overtaking;
    expect(currentSession()).toEqual(after);
  });

  test('a failed write fails the save with the host text and keeps the previous record', async () => {
    await sessionVault().save(record('u1'));
    fakeShell.failOnce('write_session', 'Could not save session');
    await expect(sessionVault().save(record('u2'))).rejects.toBe('Could not save session');
    expect(currentSession()).toEqual(record('u1'));
    // The chain goes on after a failure.
    await expect(sessionVault().save(record('u3'))).resolves.toEqual(record('u3'));
  });

  test('a clear drops the record at once, before the removal settles', async () => {
    await sessionVault().save(record('u1'));
    const removal = fakeShell.hold('delete_session');
    const cleared = sessionVault().clear();
    expect(currentSession()).toBeNull();
    removal.reject('Could not remove session');
    await expect(cleared).rejects.toBe('Could not remove session');
  });

  test('a sign-out that comes again removes once; a failed removal is tried again', async () => {
    await sessionVault().save(record('u1'));
    const removals = () => fakeShell.commands().filter((c) => c === 'delete_session').length;
    const removal = fakeShell.hold('delete_session');
    const first = sessionVault().clear();
    const again = sessionVault().clear();
    removal.reject('Could not remove session');
    await expect(first).rejects.toBe('Could not remove session');
    await expect(again).rejects.toBe('Could not remove session');
    await flushMicrotasks();
    expect(removals()).toBe(1);
    await sessionVault().clear();
    await sessionVault().clear();
    expect(removals()).toBe(2);
    // A save in between makes the next clear a new one.
    await sessionVault().save(record('u2'));
    await sessionVault().clear();
    expect(removals()).toBe(3);
  });

  test('a failed read fails the restore and changes nothing', async () => {
    await sessionVault().save(record('u1'));
    fakeShell.failOnce('read_session', 'Credential store unavailable');
    await expect(sessionVault().restore()).rejects.toBe('Credential store unavailable');
    expect(currentSession()).toEqual(record('u1'));
  });
});

describe('purgeAccountData', () => {
  test('removes every key of the purge list, even adjacent ones, and keeps the rest', () => {
    seedStorage('u1');
    purgeAccountData();
    expect(remaining(ACCOUNT_KEYS)).toEqual([]);
    expect(remaining([...KEPT_KEYS, 'notes_user'])).toEqual([...KEPT_KEYS, 'notes_user']);
  });
});

describe('restoreSession', () => {
  test('nothing stored: purges the account data and forgets the user', async () => {
    seedStorage('u1');
    window.localStorage.setItem('notes_token', 'old');
    fakeShell.answer('read_session', null);
    await expect(restoreSession()).resolves.toBeNull();
    expect(remaining(ACCOUNT_KEYS)).toEqual([]);
    expect(remaining(KEPT_KEYS)).toEqual(KEPT_KEYS);
    expect(window.localStorage.getItem('notes_user')).toBeNull();
    expect(window.localStorage.getItem('notes_token')).toBeNull();
  });

  test('the same user keeps the data', async () => {
    seedStorage('u1');
    fakeShell.answer('read_session', stored(record('u1')));
    await expect(restoreSession()).resolves.toEqual(record('u1'));
    expect(remaining(ACCOUNT_KEYS)).toEqual(ACCOUNT_KEYS);
    expect(rememberedUser()).toEqual(record('u1').user);
  });

  test('another user purges the previous user\'s data and is remembered', async () => {
    seedStorage('u1');
    fakeShell.answer('read_session', stored(record('u2')));
    await restoreSession();
    expect(remaining(ACCOUNT_KEYS)).toEqual([]);
    expect(rememberedUser()).toEqual(record('u2').user);
  });

  test('an unreadable remembered user counts as absent: nothing is purged', async () => {
    seedStorage(null);
    window.localStorage.setItem('notes_user', '{broken');
    fakeShell.answer('read_session', stored(record('u2')));
    await restoreSession();
    expect(remaining(ACCOUNT_KEYS)).toEqual(ACCOUNT_KEYS);
    expect(rememberedUser()).toEqual(record('u2').user);
  });

  test.each([
    ['the host refuses', () => fakeShell.fail('read_session', 'Could not restore session'), 'Could not restore session'],
    ['a record without user id', () => fakeShell.answer('read_session', '{"token":"t","user":{}}'), 'Sessão inválida. Entre novamente.'],
    ['a stored null', () => fakeShell.answer('read_session', 'null'), 'Sessão inválida. Entre novamente.'],
  ])('%s: fails and leaves web storage but notes_token untouched', async (_name, script, message) => {
    seedStorage('u1');
    window.localStorage.setItem('notes_token', 'old');
    script();
    const failure = await restoreSession().catch((e: unknown) => (e instanceof Error ? e.message : e));
    expect(failure).toBe(message);
    expect(remaining(ACCOUNT_KEYS)).toEqual(ACCOUNT_KEYS);
    expect(rememberedUser()).toEqual(record('u1').user);
    expect(window.localStorage.getItem('notes_token')).toBeNull();
  });
});

describe('signInSession', () => {
  test('another user than the remembered one purges before the new user is stored', async () => {
    seedStorage('u1');
    await expect(signInSession(login('u2'))).resolves.toEqual(record('u2'));
    expect(remaining(ACCOUNT_KEYS)).toEqual([]);
    expect(rememberedUser()).toEqual(record('u2').user);
  });

  test('the same user keeps the data', async () => {
    seedStorage('u1');
    await signInSession(login('u1'));
    expect(remaining(ACCOUNT_KEYS)).toEqual(ACCOUNT_KEYS);
  });

  test('only the named members of the answer are kept', async () => {
    const answer = { ...login('u1'), refresh_token: 'r', role: 'admin' } as LoginResponse;
    await signInSession(answer);
    expect(JSON.parse(fakeShell.callsOf('write_session')[0].args.value as string)).toEqual(record('u1'));
  });

  test('a failed write remembers nothing', async () => {
    seedStorage('u1');
    fakeShell.fail('write_session', 'Session too large');
    await expect(signInSession(login('u2'))).rejects.toBe('Session too large');
    expect(rememberedUser()).toEqual(record('u1').user);
    expect(remaining(ACCOUNT_KEYS)).toEqual(ACCOUNT_KEYS);
    expect(currentSession()).toBeNull();
  });

  test('the token never reaches web storage', async () => {
    await signInSession(login('u1'));
    for (let i = 0; i < window.localStorage.length; i += 1) {
      expect(window.localStorage.getItem(window.localStorage.key(i)!)).not.toContain('tok-u1');
    }
  });
});

describe('signOutSession', () => {
  test('clears the vault, forgets the user and purges the account data', async () => {
    await signInSession(login('u1'));
    seedStorage('u1');
    window.localStorage.setItem('notes_token', 'old');
    await signOutSession();
    expect(fakeShell.commands()).toEqual(['write_session', 'delete_session']);
    expect(currentSession()).toBeNull();
    expect(remaining([...ACCOUNT_KEYS, 'notes_user', 'notes_token'])).toEqual([]);
    expect(remaining(KEPT_KEYS)).toEqual(KEPT_KEYS);
  });

  test('a failed removal still signs out in the page and reports the failure', async () => {
    await signInSession(login('u1'));
    fakeShell.fail('delete_session', 'Could not remove session');
    await expect(signOutSession()).rejects.toBe('Could not remove session');
    expect(currentSession()).toBeNull();
    expect(window.localStorage.getItem('notes_user')).toBeNull();
  });
});

describe('a sign-out the service forced', () => {
  // The unsent work: the lesson answer drafts and what composers held.
  const WORK_KEYS = ['study_quiz_rascunho_v1', 'qm:draft:u1:note-composer'];
  const OTHER_ACCOUNT_KEYS = ACCOUNT_KEYS.filter((key) => !key.startsWith('study_quiz_rascunho'));

  async function forcedSignOutOf(userId: string) {
    await signInSession(login(userId));
    seedStorage(userId);
    for (const key of WORK_KEYS) window.localStorage.setItem(key, 'work');
    await signOutSession({ keepWork: true });
  }

  test('keeps the unsent work and purges the rest of the account', async () => {
    await forcedSignOutOf('u1');
    expect(currentSession()).toBeNull();
    expect(remaining([...OTHER_ACCOUNT_KEYS, 'notes_user', 'notes_token'])).toEqual([]);
    expect(remaining(WORK_KEYS)).toEqual(WORK_KEYS);
  });

  test.each([
    { name: 'the same user finds it again', next: 'u1', kept: true },
    { name: "anyone else's sign-in purges it", next: 'u2', kept: false },
  ])('$name', async ({ next, kept }) => {
    await forcedSignOutOf('u1');
    await signInSession(login(next));
    expect(remaining(WORK_KEYS)).toEqual(kept ? WORK_KEYS : []);
    // Nothing marks the work as waiting once someone signed in.
    expect(window.localStorage.getItem('qm:kept-work-owner')).toBeNull();
  });

  test('the work waits across a restart signed out, for its owner only', async () => {
    await forcedSignOutOf('u1');
    resetSessionVaultForTests();
    await restoreSession();
    expect(remaining(WORK_KEYS)).toEqual(WORK_KEYS);
    await signInSession(login('u2'));
    expect(remaining(WORK_KEYS)).toEqual([]);
  });

  test('the sign-outs that follow the first, with nobody signed in, keep the work and its owner', async () => {
    await forcedSignOutOf('u1');
    await signOutSession({ keepWork: true });
    await signOutSession({ keepWork: true });
    expect(remaining(WORK_KEYS)).toEqual(WORK_KEYS);
    expect(window.localStorage.getItem('qm:kept-work-owner')).toBe('u1');
    resetSessionVaultForTests();
    await restoreSession();
    await signInSession(login('u1'));
    expect(remaining(WORK_KEYS)).toEqual(WORK_KEYS);
  });

  test('a sign-out the user chose after it purges the work as well', async () => {
    await forcedSignOutOf('u1');
    await signInSession(login('u1'));
    await signOutSession();
    expect(remaining(WORK_KEYS)).toEqual([]);
  });
});

describe('authErrorText', () => {
  test.each([
    ['a detail text', { detail: 'E-mail ou senha incorretos.' }, 'E-mail ou senha incorretos.'],
    ['a validation list', { detail: [{ msg: 'Campo obrigatório: email' }, { loc: ['x'] }, { msg: 'Senha curta' }] }, 'Campo obrigatório: email; Senha curta'],
    ['a list without msg', { detail: [{ loc: ['body'] }] }, 'Falha'],
    ['a detail object', { detail: { message: 'x' } }, 'Falha'],
    ['no detail', {}, 'Falha'],
    ['no body', null, 'Falha'],
  ])('%s', (_name, body, expected) => {
    expect(authErrorText(body, 'Falha')).toBe(expected);
  });
});
