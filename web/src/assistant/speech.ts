// Spoken replies: one reply at a time, the audio of each kept for the page's life, the voice and
// its rate as the user's preferences. A plain module with its collaborators passed in; the page
// subscribes to its state.
import type { AppStorage } from '../core/appStorage';
import { failureText } from '../core/failureText';

export const VOICE_KEY = 'arquiteto_voice_v1';
export const VOICE_RATE_KEY = 'arquiteto_voice_rate_v1';
export const DEFAULT_RATE = 1.15;
export const MIN_RATE = 0.8;
export const MAX_RATE = 1.5;
export const RATE_STEP = 0.05;

export interface AudioLike {
  playbackRate: number;
  preservesPitch: boolean;
  onended: (() => void) | null;
  onerror: (() => void) | null;
  play(): Promise<void>;
  pause(): void;
}

export interface SpeechDeps {
  storage: AppStorage;
  fetchAudio: (text: string) => Promise<Blob>;
  makeAudio: (url: string) => AudioLike;
  createUrl: (blob: Blob) => string;
  revokeUrl: (url: string) => void;
  warn: (...values: unknown[]) => void;
}

export interface SpeechState {
  voiceOn: boolean;
  rate: number;
  playingId: string | null;
  warning: string | null;
}

const round2 = (n: number) => Math.round(n * 100) / 100;

export function readVoiceOn(storage: AppStorage): boolean {
  try {
    return storage.getItem(VOICE_KEY) !== '0';
  } catch {
    return true;
  }
}

export function readRate(storage: AppStorage): number {
  let text: string | null = null;
  try {
    text = storage.getItem(VOICE_RATE_KEY);
  } catch {
    text = null;
  }
  const value = text === null || text.trim() === '' ? NaN : Number(text);
  return Number.isFinite(value) ? Math.min(MAX_RATE, Math.max(MIN_RATE, value)) : DEFAULT_RATE;
}

export function steppedRate(rate: number, direction: 1 | -1): number {
  return round2(Math.min(MAX_RATE, Math.max(MIN_RATE, rate + direction * RATE_STEP)));
}

function statusOf(error: unknown): number | undefined {
  const status = (error as { status?: unknown } | null)?.status;
  return typeof status === 'number' ? status : undefined;
}

const messageOf = (error: unknown): string => failureText(error, String(error));

function store(storage: AppStorage, key: string, value: string): void {
  try {
    storage.setItem(key, value);
  } catch {
    /* a full storage keeps the preference for this page only */
  }
}

export interface SpeechPlayer {
  getState(): SpeechState;
  subscribe(listener: () => void): () => void;
  speak(messageId: string, text: string): Promise<void>;
  stop(): void;
  toggleVoice(): void;
  changeRate(direction: 1 | -1): void;
  dismissWarning(): void;
  /** Leaving the page: the fetched audio is released, the one playing once it ends. */
  dispose(): void;
}

export function createSpeechPlayer(deps: SpeechDeps): SpeechPlayer {
  const listeners = new Set<() => void>();
  const urls = new Map<string, string>();
  let state: SpeechState = { voiceOn: readVoiceOn(deps.storage), rate: readRate(deps.storage), playingId: null, warning: null };
  let current: { id: string; audio: AudioLike } | null = null;
  let attempt = 0;
  let disposed = false;

  function set(change: Partial<SpeechState>): void {
    state = { ...state, ...change };
    for (const listener of [...listeners]) listener();
  }

  function stop(): void {
    attempt += 1;
    if (current) {
      current.audio.onended = null;
      current.audio.onerror = null;
      current.audio.pause();
      current = null;
    }
    if (state.playingId !== null) set({ playingId: null });
  }

  function fail(error: unknown): void {
    deps.warn('TTS falhou:', messageOf(error));
    const status = statusOf(error);
    if (status === 402) set({ voiceOn: false });
    if (status === 403) {
      store(deps.storage, VOICE_KEY, '0');
      set({ voiceOn: false, warning: messageOf(error) });
    }
    set({ playingId: null });
  }

  async function speak(messageId: string, text: string): Promise<void> {
    if (disposed) return;
    if (state.playingId === messageId) {
      stop();
      return;
    }
    stop();
    const mine = ++attempt;
    set({ playingId: messageId });
    try {
      let url = urls.get(messageId);
      if (url === undefined) {
        const blob = await deps.fetchAudio(text);
        url = deps.createUrl(blob);
        urls.set(messageId, url);
      }
      if (mine !== attempt || disposed) return;
      const audio = deps.makeAudio(url);
      audio.preservesPitch = true;
      audio.playbackRate = state.rate;
      current = { id: messageId, audio };
      const finished = () => {
        if (current?.audio !== audio) return;
        current = null;
        set({ playingId: null });
        if (disposed) releaseAll();
      };
      audio.onended = finished;
      audio.onerror = () => {
        if (current?.audio !== audio) return;
        current = null;
        fail(new Error('falha ao tocar o áudio'));
      };
      await audio.play();
    } catch (error) {
      if (mine !== attempt) return;
      current = null;
      fail(error);
    }
  }

  function releaseAll(): void {
    for (const [id, url] of urls) {
      if (current?.id === id) continue;
      deps.revokeUrl(url);
      urls.delete(id);
    }
  }

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    speak,
    stop,
    toggleVoice() {
      const voiceOn = !state.voiceOn;
      store(deps.storage, VOICE_KEY, voiceOn ? '1' : '0');
      if (!voiceOn) stop();
      set({ voiceOn });
    },
    changeRate(direction) {
      const rate = steppedRate(state.rate, direction);
      if (rate === state.rate) return;
      store(deps.storage, VOICE_RATE_KEY, String(rate));
      if (current) current.audio.playbackRate = rate;
      set({ rate });
    },
    dismissWarning() {
      set({ warning: null });
    },
    dispose() {
      disposed = true;
      attempt += 1;
      listeners.clear();
      releaseAll();
    },
  };
}
