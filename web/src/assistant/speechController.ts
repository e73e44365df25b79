// Spoken replies: one reply at a time, the audio of each kept for the page's life, the voice and
// its rate as the user's preferences. A plain module with its collaborators passed in; the page
// subscribes to its state.
import type { AppStorage } from '../core/appStorage';
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';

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

function store(storage: AppStorage, key: string, value: string): void {
  try {
    storage.setItem(key, value);
  } catch {
    /* a full storage keeps the preference for this page only */
  }
}

export class SpeechController extends Store<SpeechState> {
  private readonly urls = new Map<string, string>();
  private current: { id: string; audio: AudioLike } | null = null;

  constructor(private readonly deps: SpeechDeps) {
    super({ voiceOn: readVoiceOn(deps.storage), rate: readRate(deps.storage), playingId: null, warning: null });
  }

  readonly stop = (): void => {
    this.dropTickets('play');
    if (this.current) {
      this.current.audio.onended = null;
      this.current.audio.onerror = null;
      this.current.audio.pause();
      this.current = null;
    }
    if (this.getState().playingId !== null) this.patch({ playingId: null });
  };

  private fail(error: unknown): void {
    this.deps.warn('TTS falhou:', failureText(error, String(error)));
    const status = statusOf(error);
    if (status === 402) this.patch({ voiceOn: false });
    if (status === 403) {
      store(this.deps.storage, VOICE_KEY, '0');
      this.patch({ voiceOn: false, warning: failureText(error, String(error)) });
    }
    this.patch({ playingId: null });
  }

  readonly speak = async (messageId: string, text: string): Promise<void> => {
    if (this.disposed) return;
    if (this.getState().playingId === messageId) {
      this.stop();
      return;
    }
    this.stop();
    // Only the newest reply asked for plays; stopping drops every one asked before.
    const mine = this.ticket('play');
    this.patch({ playingId: messageId });
    let audio: AudioLike | null = null;
    try {
      let url = this.urls.get(messageId);
      if (url === undefined) {
        const blob = await this.deps.fetchAudio(text);
        // Audio that comes after leaving gets no address: nothing would release it.
        if (this.disposed) return;
        url = this.deps.createUrl(blob);
        this.urls.set(messageId, url);
      }
      if (!mine()) return;
      const playing = this.deps.makeAudio(url);
      audio = playing;
      playing.preservesPitch = true;
      playing.playbackRate = this.getState().rate;
      this.current = { id: messageId, audio: playing };
      const finished = () => {
        if (this.current?.audio !== playing) return;
        this.current = null;
        this.patch({ playingId: null });
        if (this.disposed) this.releaseAll();
      };
      playing.onended = finished;
      playing.onerror = () => {
        if (this.current?.audio !== playing) return;
        this.current = null;
        // After leaving, a failed reply ends like a finished one: its address goes too.
        if (this.disposed) this.releaseAll();
        else this.fail(new Error('falha ao tocar o áudio'));
      };
      await playing.play();
    } catch (error) {
      if (this.disposed) {
        if (audio && this.current?.audio === audio) this.current = null;
        this.releaseAll();
        return;
      }
      if (!mine()) return;
      this.current = null;
      this.fail(error);
    }
  };

  private releaseAll(): void {
    for (const [id, url] of this.urls) {
      if (this.current?.id === id) continue;
      this.deps.revokeUrl(url);
      this.urls.delete(id);
    }
  }

  readonly toggleVoice = (): void => {
    const voiceOn = !this.getState().voiceOn;
    store(this.deps.storage, VOICE_KEY, voiceOn ? '1' : '0');
    if (!voiceOn) this.stop();
    this.patch({ voiceOn });
  };

  readonly changeRate = (direction: 1 | -1): void => {
    const { rate: before } = this.getState();
    const rate = steppedRate(before, direction);
    if (rate === before) return;
    store(this.deps.storage, VOICE_RATE_KEY, String(rate));
    if (this.current) this.current.audio.playbackRate = rate;
    this.patch({ rate });
  };

  readonly dismissWarning = (): void => {
    this.patch({ warning: null });
  };

  /** Leaving the page: the fetched audio is released, the one playing once it ends. */
  override dispose(): void {
    super.dispose();
    this.releaseAll();
  }
}
