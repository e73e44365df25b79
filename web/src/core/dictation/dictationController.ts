// One field's dictation without React: a run started in the engine the page offers, its progress,
// the dictated text handed to the field at the caret (or at the end when the text changed
// meanwhile), and recording offered instead after a failure of recognition. Only the newest run of
// the field may change it, and none once the field is gone.
import { Store } from '../Store';
import { IDLE_DICTATION, type DictationHandle, type DictationState } from './DictationState';
import type { DictationOptions } from './DictationSession';
import { RECORDING_FAILED_TEXT } from './dictationError';
import { insertDictatedText, type TextSelection } from './insertDictatedText';
import { startDictation } from './startDictation';

export interface DictationFieldState {
  dictation: DictationState;
  error: string;
  /** Recognition failed here once: the next run records for the server. */
  serverOnly: boolean;
}

export interface DictationCollaborators {
  transcribe: DictationOptions['transcribe'];
  /** The value the field shows now. */
  value(): string;
  /** Hands the field its new value, with the caret after the dictated text. */
  hand(value: string, cursor: number): void;
  startDictation?: (options: DictationOptions) => Promise<DictationHandle>;
}

export class DictationController extends Store<DictationFieldState> {
  private abort: AbortController | null = null;
  private handle: DictationHandle | null = null;

  constructor(private readonly collaborators: DictationCollaborators) {
    super({ dictation: IDLE_DICTATION, error: '', serverOnly: false });
  }

  override dispose(): void {
    this.endRun();
    super.dispose();
  }

  /** Starts a run, ending the one before; `selection` is the caret the user placed, if any. */
  dictate = (selection: TextSelection | null): void => {
    this.endRun();
    const current = this.ticket('run');
    const abort = new AbortController();
    this.abort = abort;
    const startValue = this.collaborators.value();
    // What this run last handed on counts while the field still shows the value it replaced.
    let handed: { over: string; value: string } | null = null;

    this.patch({ error: '', dictation: { phase: 'starting', engine: null, partial: '' } });
    void (this.collaborators.startDictation ?? startDictation)({
      serverOnly: this.getState().serverOnly,
      signal: abort.signal,
      // The dictation's own signal also aborts when another field takes the microphone over.
      transcribe: (audio, signal) => this.collaborators.transcribe(audio, signal ?? abort.signal),
      onState: (dictation) => {
        if (current()) this.patch({ dictation });
      },
      onText: (text) => {
        if (!current()) return;
        const shown = this.collaborators.value();
        const latest = handed !== null && handed.over === shown ? handed.value : shown;
        // Text typed meanwhile moved everything: the dictation goes to the end instead.
        const inserted = insertDictatedText(latest, text, latest === startValue ? selection : null);
        handed = { over: shown, value: inserted.value };
        this.collaborators.hand(inserted.value, inserted.cursor);
      },
      onError: (failure) => {
        if (!current()) return;
        this.handle = null;
        this.patch({ error: failure.message || RECORDING_FAILED_TEXT, serverOnly: true, dictation: IDLE_DICTATION });
      },
    }).then((handle) => {
      if (current()) this.handle = handle;
      else handle.cancel();
    });
  };

  /** Finishes the run and delivers what was heard. */
  stop = (): void => this.handle?.stop();

  /** Ends the run without delivering anything. */
  cancel = (): void => {
    this.endRun();
    if (this.getState().dictation !== IDLE_DICTATION) this.patch({ dictation: IDLE_DICTATION });
  };

  private endRun(): void {
    this.dropTickets('run');
    this.abort?.abort();
    this.abort = null;
    this.handle?.cancel();
    this.handle = null;
  }
}
