// A scripted speech recogniser installed as the page's `SpeechRecognition`. The test plays the
// recogniser's side: `begin()` (recognition started), `hear(...)` (the results so far), `fail(code)`,
// `end()`. Remove it with `vi.unstubAllGlobals()`.
//
//   const speech = installFakeRecognizer({ availability: 'available' });
//   ... start a dictation ...
//   speech.latest().begin();
//   speech.latest().hear('olá', 'mundo');
import { vi } from 'vitest';
import type {
  SpeechAvailabilityOptions,
  SpeechErrorEventLike,
  SpeechRecognizer,
  SpeechResultEventLike,
} from '../core/dictation/speechRecognizer';

export class FakeRecognizer implements SpeechRecognizer {
  lang = '';
  interimResults = false;
  continuous = false;
  processLocally?: boolean;
  onstart: (() => void) | null = null;
  onresult: ((event: SpeechResultEventLike) => void) | null = null;
  onerror: ((event: SpeechErrorEventLike) => void) | null = null;
  onend: (() => void) | null = null;
  startCalls = 0;
  stopCalls = 0;
  abortCalls = 0;
  /** When set, `start()` throws it. */
  startError: Error | null = null;

  start(): void {
    this.startCalls += 1;
    if (this.startError) throw this.startError;
  }
  stop(): void {
    this.stopCalls += 1;
  }
  abort(): void {
    this.abortCalls += 1;
  }

  begin(): void {
    this.onstart?.();
  }
  hear(...transcripts: string[]): void {
    this.onresult?.({ results: transcripts.map((transcript) => [{ transcript }]) });
  }
  fail(code: string): void {
    this.onerror?.({ error: code });
  }
  end(): void {
    this.onend?.();
  }
  /** Whether the page still listens to this recogniser at all. */
  get attached(): boolean {
    return this.onstart !== null || this.onresult !== null || this.onerror !== null || this.onend !== null;
  }
}

export interface FakeRecognizerOptions {
  /**
   * What `SpeechRecognition.available()` answers; an Error rejects; "never" stays pending.
   * Left out, the recogniser has no `available()` at all.
   */
  availability?: string | Error;
  /** Install under the prefixed name only, as older engines do. */
  prefixed?: boolean;
}

export interface InstalledRecognizer {
  readonly created: FakeRecognizer[];
  latest(): FakeRecognizer;
  readonly availabilityQueries: SpeechAvailabilityOptions[];
}

export function installFakeRecognizer(options: FakeRecognizerOptions = {}): InstalledRecognizer {
  const created: FakeRecognizer[] = [];
  const availabilityQueries: SpeechAvailabilityOptions[] = [];
  class Recognizer extends FakeRecognizer {
    constructor() {
      super();
      created.push(this);
    }
  }
  if (options.availability !== undefined) {
    const answer = options.availability;
    Object.assign(Recognizer, {
      available: (query: SpeechAvailabilityOptions) => {
        availabilityQueries.push(query);
        if (answer instanceof Error) return Promise.reject(answer);
        if (answer === 'never') return new Promise<string>(() => {});
        return Promise.resolve(answer);
      },
    });
  }
  vi.stubGlobal(options.prefixed ? 'webkitSpeechRecognition' : 'SpeechRecognition', Recognizer);
  return {
    created,
    availabilityQueries,
    latest() {
      const last = created[created.length - 1];
      if (!last) throw new Error('no recogniser was created');
      return last;
    },
  };
}
