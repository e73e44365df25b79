// One dictation from start to end: the alive test that guards every report, delivery, failure and
// cancel, and the clean-ups (timers, listeners, the microphone) that run once when it ends.
import { IDLE_DICTATION, type DictationEngineLabel, type DictationPhase, type DictationState } from './DictationState';

export interface DictationOptions {
  onText: (text: string) => void;
  onState: (state: DictationState) => void;
  onError: (error: Error) => void;
  /**
   * Sends a recording for transcription. The signal aborts when the dictation is cancelled or
   * replaced, so the request can be dropped with it.
   */
  transcribe: (audio: Blob, signal: AbortSignal) => Promise<{ text: string }>;
  serverOnly?: boolean;
  signal?: AbortSignal;
}

export class DictationSession {
  private ended = false;
  private stopper: (() => void) | null = null;
  private stopAsked = false;
  private readonly cleanups: Array<() => void> = [];
  private readonly controller = new AbortController();

  constructor(
    private readonly options: DictationOptions,
    private readonly isCurrent: (session: DictationSession) => boolean,
    private readonly onEnded: (session: DictationSession) => void,
  ) {
    const signal = options.signal;
    if (signal) {
      const onAbort = () => this.cancel();
      signal.addEventListener('abort', onAbort, { once: true });
      this.onEnd(() => signal.removeEventListener('abort', onAbort));
    }
  }

  /** Not finished or cancelled, its signal not aborted, and still the page's current dictation. */
  alive(): boolean {
    return !this.ended && !(this.options.signal?.aborted ?? false) && this.isCurrent(this);
  }

  report(phase: DictationPhase, engine: DictationEngineLabel | null = null, partial = ''): void {
    if (this.alive()) this.options.onState({ phase, engine, partial });
  }

  /** Hands over words heard so far without ending (a recognition error delivers them first). */
  emitText(text: string): void {
    const trimmed = text.trim();
    if (trimmed !== '' && this.alive()) this.options.onText(trimmed);
  }

  deliver(text: string): void {
    if (!this.alive()) return;
    this.emitText(text);
    this.report('idle');
    this.end();
  }

  fail(error: Error): void {
    if (!this.alive()) return;
    // The microphone and the timers go first, so nothing is held while the failure is shown.
    this.end();
    this.options.onError(error);
  }

  cancel(): void {
    if (this.ended) return;
    this.options.onState(IDLE_DICTATION);
    this.end();
  }

  transcribe(audio: Blob): Promise<{ text: string }> {
    return this.options.transcribe(audio, this.controller.signal);
  }

  /** Runs when the dictation ends, however it ends; at once when it has ended already. */
  onEnd(cleanup: () => void): void {
    if (this.ended) cleanup();
    else this.cleanups.push(cleanup);
  }

  /** The engine's stop; a stop asked before the engine was ready is applied now. */
  setStop(stop: () => void): void {
    this.stopper = stop;
    if (this.stopAsked) {
      this.stopAsked = false;
      stop();
    }
  }

  stop(): void {
    if (!this.alive()) return;
    if (this.stopper) this.stopper();
    else this.stopAsked = true;
  }

  private end(): void {
    if (this.ended) return;
    this.ended = true;
    this.controller.abort();
    for (const cleanup of this.cleanups.splice(0).reverse()) {
      try {
        cleanup();
      } catch {
        // A recogniser or track that is already gone has nothing left to release.
      }
    }
    this.onEnded(this);
  }
}

export function asError(value: unknown): Error {
  if (value instanceof Error) return value;
  return new Error(typeof value === 'string' && value !== '' ? value : String(value));
}
