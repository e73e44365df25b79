// What a running dictation tells its caller: where it is, which engine listens, and what was heard.

export type DictationPhase = 'idle' | 'starting' | 'listening' | 'finishing' | 'transcribing';

/** The engine's name as the user sees it. */
export const ENGINE_LABELS = {
  device: 'No dispositivo',
  browser: 'Reconhecimento do navegador',
  server: 'Whisper',
} as const;

export type DictationEngineLabel = (typeof ENGINE_LABELS)[keyof typeof ENGINE_LABELS];

export interface DictationState {
  phase: DictationPhase;
  /** Unknown while starting. */
  engine: DictationEngineLabel | null;
  /** The text heard so far; empty when nothing was heard (and always while recording). */
  partial: string;
}

export const IDLE_DICTATION: DictationState = { phase: 'idle', engine: null, partial: '' };

export interface DictationHandle {
  /** Finishes and delivers what was heard. */
  stop(): void;
  /** Ends without delivering anything. */
  cancel(): void;
}

/** Every engine listens for Brazilian Portuguese. */
export const DICTATION_LANGUAGE = 'pt-BR';
