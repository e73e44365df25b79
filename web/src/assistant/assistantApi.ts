// The assistant's endpoints, one line each with its answer: the run (read as a stream), the
// reply's speech, the title of a conversation, and the learning platform's session.
import { defineApi } from '../core/api';
import { del, get, op, post, type FailureWords } from '../core/apiClient';

export interface PlatformStatus {
  configured?: boolean;
  valid?: boolean;
  user?: string | null;
}

export interface ConnectAnswer {
  user?: string | null;
  unique_name?: string | null;
}

/** The request body of a run, members in this order. */
export interface AguiRunInput {
  threadId: string;
  runId: string;
  state: Record<string, never>;
  messages: { id: string; role: 'user'; content: string }[];
  tools: never[];
  context: never[];
  forwardedProps: Record<string, never>;
}

export interface AguiRunOptions {
  mestre: boolean;
  signal: AbortSignal;
}

export const RUN_EXPIRED_TEXT = 'Sua sessão expirou. Entre novamente.';

export function runFailedText(status: number): string {
  return `Não foi possível enviar a mensagem (HTTP ${status}).`;
}

// A blank text says nothing, so it never replaces the fallback.
function detailText(detail: unknown): string | null {
  if (typeof detail === 'string') return detail.trim() !== '' ? detail : null;
  if (typeof detail === 'object' && detail !== null && !Array.isArray(detail)) {
    const message = (detail as { message?: unknown }).message;
    if (typeof message === 'string' && message.trim() !== '') return message;
  }
  return null;
}

// A run refused fails with the service's words, else its own; a 401 signs out as "expired".
const RUN_WORDS: FailureWords = {
  refused: (status, detail) => detailText(detail) ?? runFailedText(status),
  expired: RUN_EXPIRED_TEXT,
};

// A refused speech (401 included) is an ordinary error of "TTS HTTP <status>" or the detail text.
const SPEECH_WORDS: FailureWords = {
  refused: (status, detail) => (typeof detail === 'string' && detail.trim() !== '' ? detail : `TTS HTTP ${status}`),
};

export const assistantApi = defineApi({
  /** The run's event stream; the run's abort signal ends it. */
  runAgui: op((input: AguiRunInput, { mestre, signal }: AguiRunOptions) =>
    post<ReadableStream<Uint8Array>>(`/chat/agui${mestre ? '?mestre=1' : ''}`, input, { signal, responseType: 'stream', words: RUN_WORDS }),
  ),
  fetchChatSpeech: op((text: string) => post<Blob>('/chat/tts', { text }, { responseType: 'blob', signOutOn401: false, words: SPEECH_WORDS })),
  chatTitle: op((body: unknown) => post<unknown>('/chat/title', body)),
  chatStatus: op(() => get<{ online?: boolean }>('/chat/status')),
  ttsStatus: op(() => get<{ enabled?: boolean }>('/chat/tts/status')),
  brightspaceStatus: op(() => get<PlatformStatus>('/brightspace/status')),
  brightspaceConnect: op((cookie: string) => post<ConnectAnswer>('/brightspace/session', { cookie })),
  brightspaceDisconnect: op(() => del<unknown>('/brightspace/session')),
});
