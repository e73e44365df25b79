// Dictation through the webview's own speech recogniser, on the device when it can.
import { recognitionEngineLabel } from './chooseDictationEngine';
import { DICTATION_LANGUAGE, ENGINE_LABELS } from './DictationState';
import { dictationError, errorName } from './dictationError';
import type { DictationSession } from './DictationSession';
import {
  RECOGNITION_FINISH_GRACE_MS,
  RECOGNITION_LIMIT_MS,
  RECOGNITION_START_TIMEOUT_MS,
} from './dictationLimits';
import { heardText, type SpeechRecognizer, type SpeechRecognizerClass } from './speechRecognizer';

// The answer to "is recognition on the device available for the language?", or nothing when the
// recogniser cannot tell, fails to, or the dictation ends before it answers.
async function onDeviceAvailability(Recognizer: SpeechRecognizerClass, session: DictationSession): Promise<string | null> {
  if (typeof Recognizer.available !== 'function') return null;
  const ended = new Promise<null>((resolve) => session.onEnd(() => resolve(null)));
  try {
    const answer = await Promise.race([Recognizer.available({ langs: [DICTATION_LANGUAGE], processLocally: true }), ended]);
    return answer === null ? null : String(answer);
  } catch {
    return null;
  }
}

function detach(recognizer: SpeechRecognizer): void {
  recognizer.onstart = null;
  recognizer.onresult = null;
  recognizer.onerror = null;
  recognizer.onend = null;
}

export async function runRecognition(session: DictationSession, Recognizer: SpeechRecognizerClass): Promise<void> {
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const later = (ms: number, run: () => void) => {
    const timer = setTimeout(() => {
      timers.delete(timer);
      run();
    }, ms);
    timers.add(timer);
    return timer;
  };
  session.onEnd(() => timers.forEach(clearTimeout));

  let recognizer: SpeechRecognizer | null = null;
  const quiet = () => {
    if (!recognizer) return;
    detach(recognizer);
    try {
      recognizer.abort();
    } catch {
      // Never started: nothing to abort.
    }
  };
  session.onEnd(quiet);

  // Armed before the on-device question, so that a recogniser that never answers it cannot hold
  // the dictation in "starting" either.
  const startTimer = later(RECOGNITION_START_TIMEOUT_MS, () => {
    quiet();
    session.fail(dictationError('timeout'));
  });

  recognizer = new Recognizer();
  recognizer.lang = DICTATION_LANGUAGE;
  recognizer.interimResults = true;
  recognizer.continuous = true;
  const engine = recognitionEngineLabel(await onDeviceAvailability(Recognizer, session));
  if (engine === ENGINE_LABELS.device) recognizer.processLocally = true;
  if (!session.alive()) return;

  const active = recognizer;
  let heard = '';
  let stopping = false;
  let limitTimer: ReturnType<typeof setTimeout> | undefined;

  const finish = () => {
    quiet();
    session.deliver(heard);
  };
  const stop = () => {
    if (stopping || !session.alive()) return;
    stopping = true;
    clearTimeout(limitTimer);
    session.report('finishing', engine, heard);
    try {
      active.stop();
    } catch {
      // Not started yet: the grace period below still finishes the dictation.
    }
    later(RECOGNITION_FINISH_GRACE_MS, finish);
  };

  active.onresult = (event) => {
    heard = heardText(event.results);
    // Words that arrive while finishing keep the phase: the stop was already asked.
    session.report(stopping ? 'finishing' : 'listening', engine, heard);
  };
  active.onstart = () => {
    clearTimeout(startTimer);
    timers.delete(startTimer);
    if (stopping) return;
    session.report('listening', engine, heard);
    limitTimer = later(RECOGNITION_LIMIT_MS, stop);
  };
  active.onend = finish;
  active.onerror = (event) => {
    quiet();
    session.emitText(heard);
    session.fail(dictationError(event.error));
  };
  session.setStop(stop);

  try {
    active.start();
  } catch (error) {
    quiet();
    session.fail(dictationError(errorName(error) === 'NotAllowedError' ? 'permission' : 'start'));
  }
}
