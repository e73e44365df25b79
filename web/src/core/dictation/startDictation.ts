// Starts a dictation in the engine the page can offer. The page has one current dictation: starting
// another cancels it.
import { findRecordingSupport } from './audioRecorder';
import { chooseDictationEngine } from './chooseDictationEngine';
import type { DictationHandle } from './DictationState';
import { asError, DictationSession, type DictationOptions } from './DictationSession';
import { runRecognition } from './recognitionEngine';
import { runRecording } from './recordingEngine';
import { findSpeechRecognizer } from './speechRecognizer';

let current: DictationSession | null = null;

/** Never rejects: every failure reaches `onError`. */
export async function startDictation(options: DictationOptions): Promise<DictationHandle> {
  current?.cancel();
  const session = new DictationSession(
    options,
    (s) => current === s,
    (s) => {
      if (current === s) current = null;
    },
  );
  current = session;
  const handle: DictationHandle = { stop: () => session.stop(), cancel: () => session.cancel() };
  if (options.signal?.aborted) {
    session.cancel();
    return handle;
  }

  session.report('starting');
  try {
    const Recognizer = findSpeechRecognizer();
    const engine = chooseDictationEngine(options.serverOnly ?? false, Recognizer !== null);
    if (engine === 'recognition' && Recognizer) {
      await runRecognition(session, Recognizer);
    } else {
      await runRecording(session, findRecordingSupport());
    }
  } catch (error) {
    session.fail(asError(error));
  }
  return handle;
}
