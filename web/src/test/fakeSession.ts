// Starts a test signed in (or out) without the host: a fresh session vault over an in-memory
// backend. `signInAs` also remembers the user under `notes_user`, as a real sign-in does.
import {
  resetSessionVaultForTests,
  sessionVault,
  type SessionRecord,
  type VaultBackend,
} from '../core/session';

export function memoryVaultBackend(initial: SessionRecord | null = null): VaultBackend & { stored: SessionRecord | null } {
  const backend = {
    stored: initial,
    read: async () => backend.stored,
    write: async (record: SessionRecord) => {
      backend.stored = record;
    },
    remove: async () => {
      backend.stored = null;
    },
  };
  return backend;
}

export function sessionFor(userId: string, token = `token-${userId}`): SessionRecord {
  return { token, user: { user_id: userId, email: `${userId}@example.com`, name: `User ${userId}` } };
}

export async function signInAs(userId: string, token?: string): Promise<SessionRecord> {
  const record = sessionFor(userId, token);
  resetSessionVaultForTests(memoryVaultBackend());
  await sessionVault().save(record);
  window.localStorage.setItem('notes_user', JSON.stringify(record.user));
  return record;
}

export function signedOut(): void {
  resetSessionVaultForTests(memoryVaultBackend());
}
