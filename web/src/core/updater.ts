import { invoke } from './shell';

// The self-updater's answer for an available release. The page reads `version` only; the rest is
// kept so the handle mirrors what the host sent.
export interface UpdateMetadata {
  rid: number;
  currentVersion?: string;
  version: string;
  date?: string | null;
  body?: string | null;
  rawJson?: unknown;
}

export interface UpdateHandle extends UpdateMetadata {
  downloadAndInstall(): Promise<void>;
  close(): Promise<void>;
}

export const UPDATE_CHECK_TIMEOUT_MS = 15_000;

function isMetadata(value: unknown): value is UpdateMetadata {
  if (!value || typeof value !== 'object') return false;
  const record = value as Record<string, unknown>;
  return typeof record.rid === 'number' && typeof record.version === 'string';
}

function toHandle(metadata: UpdateMetadata): UpdateHandle {
  const { rid } = metadata;
  return {
    ...metadata,
    async downloadAndInstall() {
      await invoke('updater.download_and_install', { rid });
    },
    async close() {
      await invoke('resources.close', { rid });
    },
  };
}

// Asks the host's self-updater for a newer release. Null when the feed offers none; rejects on any
// failure (unreachable or slow feed, refused address, unreadable answer).
export async function updaterCheck(options: { timeout: number } = { timeout: UPDATE_CHECK_TIMEOUT_MS }): Promise<UpdateHandle | null> {
  const answer = await invoke<unknown>('updater.check', { timeout: options.timeout });
  if (answer === null || answer === undefined) return null;
  if (!isMetadata(answer)) throw new Error('Resposta inválida do atualizador.');
  return toHandle(answer);
}

// Relaunches the program. Reached only where installing returns without ending the process.
export async function restartApp(): Promise<void> {
  await invoke('restart_app');
}
