// The page's speech recogniser (the Web Speech API), typed for what dictation uses of it. The
// standard constructor comes first; older engines only offer the prefixed one.

export interface SpeechAlternativeLike {
  readonly transcript: string;
}

export interface SpeechResultLike {
  readonly length: number;
  readonly [index: number]: SpeechAlternativeLike | undefined;
}

export interface SpeechResultEventLike {
  readonly results: ArrayLike<SpeechResultLike>;
}

export interface SpeechErrorEventLike {
  readonly error: string;
}

export interface SpeechRecognizer {
  lang: string;
  interimResults: boolean;
  continuous: boolean;
  /** Where supported: recognise on the device only. */
  processLocally?: boolean;
  onstart: (() => void) | null;
  onresult: ((event: SpeechResultEventLike) => void) | null;
  onerror: ((event: SpeechErrorEventLike) => void) | null;
  onend: (() => void) | null;
  start(): void;
  stop(): void;
  abort(): void;
}

export interface SpeechAvailabilityOptions {
  langs: string[];
  processLocally: boolean;
}

export interface SpeechRecognizerClass {
  new (): SpeechRecognizer;
  /** Where supported: "unavailable", "downloadable", "downloading" or "available". */
  available?: (options: SpeechAvailabilityOptions) => Promise<string>;
}

interface RecognizerScope {
  SpeechRecognition?: unknown;
  webkitSpeechRecognition?: unknown;
}

export function findSpeechRecognizer(scope: object = globalThis): SpeechRecognizerClass | null {
  const { SpeechRecognition, webkitSpeechRecognition } = scope as RecognizerScope;
  const found = SpeechRecognition ?? webkitSpeechRecognition;
  return typeof found === 'function' ? (found as SpeechRecognizerClass) : null;
}

/** The text heard so far: the first alternative of every result, joined by blanks. */
export function heardText(results: ArrayLike<SpeechResultLike>): string {
  const pieces: string[] = [];
  for (let i = 0; i < results.length; i += 1) {
    const piece = results[i]?.[0]?.transcript.trim() ?? '';
    if (piece !== '') pieces.push(piece);
  }
  return pieces.join(' ');
}
