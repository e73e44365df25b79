// The one way an endpoint table is made, and the few requests the core makes itself (voice and
// the event stream). Each feature declares its own endpoints, one line each, path and answer type
// together, in its `<feature>Api.ts` over the transport in `apiClient.ts`; every table goes
// through `defineApi`, which the test fake (src/test/fakeApi.ts) replaces.
import { API_BASE } from './config';
import { apiFetch, getAuthToken, op } from './apiClient';

/** An endpoint table: each member a call that answers its record. */
export function defineApi<T extends Record<string, (...args: never[]) => unknown>>(table: T): T {
  return table;
}

export interface VoiceTranscription {
  text: string;
}

export const api = defineApi({
  transcribeVoice: op((audio: Blob, signal?: AbortSignal) => {
    const form = new FormData();
    form.append('audio', audio, 'voice');
    return apiFetch<VoiceTranscription>('/voice/transcribe', { method: 'POST', body: form, signal });
  }),
  // The address carries the token: keep it out of logs, messages and anything shown.
  eventsStreamUrl: (): string => `${API_BASE}/events/stream?token=${encodeURIComponent(getAuthToken() ?? '')}`,
});
