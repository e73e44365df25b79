// Dictation by recording the microphone and sending the audio to the service for transcription.
import { releaseMicrophone, type AudioRecorder, type RecordingSupport } from './audioRecorder';
import { pickRecordingFormat } from './chooseDictationEngine';
import { ENGINE_LABELS } from './DictationState';
import {
  dictationError,
  DictationError,
  errorName,
  NO_RECORDING_TEXT,
  noRecordingError,
  recordingFailedError,
} from './dictationError';
import { asError, type DictationSession } from './DictationSession';
import { RECORDING_LIMIT_MS, RECORDING_MAX_BYTES, RECORDING_SLICE_MS } from './dictationLimits';

const WHISPER = ENGINE_LABELS.server;

// The browser's own words for a failed microphone request are English and technical; the user gets
// the dictation's texts instead.
function microphoneFailure(error: unknown): Error {
  switch (errorName(error)) {
    case 'NotAllowedError':
      return dictationError('permission');
    case 'NotFoundError':
    case 'OverconstrainedError':
      return new DictationError('no-microphone', NO_RECORDING_TEXT);
    case 'NotReadableError':
    case 'AbortError':
    case 'SecurityError':
    case 'NotSupportedError':
    case 'InvalidStateError':
      return recordingFailedError();
    default:
      return asError(error);
  }
}

export async function runRecording(session: DictationSession, support: RecordingSupport | null): Promise<void> {
  if (!support) {
    session.fail(noRecordingError());
    return;
  }

  let stream: MediaStream;
  try {
    stream = await support.microphone.getUserMedia({ audio: true, video: false });
  } catch (error) {
    session.fail(microphoneFailure(error));
    return;
  }
  const release = () => releaseMicrophone(stream);
  if (!session.alive()) {
    release();
    return;
  }
  session.onEnd(release);

  const { Recorder } = support;
  const mimeType = pickRecordingFormat(Recorder.isTypeSupported?.bind(Recorder));
  let recorder: AudioRecorder;
  try {
    recorder = new Recorder(stream, mimeType ? { mimeType } : undefined);
  } catch {
    release();
    session.fail(recordingFailedError());
    return;
  }

  const chunks: Blob[] = [];
  let bytes = 0;
  let stopping = false;
  let limitTimer: ReturnType<typeof setTimeout> | undefined;

  session.onEnd(() => {
    clearTimeout(limitTimer);
    recorder.ondataavailable = null;
    recorder.onerror = null;
    recorder.onstop = null;
    if (recorder.state !== 'inactive') recorder.stop();
  });

  const stop = () => {
    if (stopping || !session.alive()) return;
    stopping = true;
    clearTimeout(limitTimer);
    session.report('transcribing', WHISPER);
    try {
      if (recorder.state !== 'inactive') recorder.stop();
    } catch {
      // A recorder that cannot stop has stopped: its stop event still comes, or the error does.
    }
    release();
  };

  const transcribeRecording = async () => {
    if (!session.alive()) return;
    session.report('transcribing', WHISPER);
    const type = recorder.mimeType || mimeType || chunks[0]?.type || '';
    const audio = new Blob(chunks, type ? { type } : undefined);
    // Nothing recorded is a failed recording, not a question for the service.
    if (audio.size === 0) {
      session.fail(recordingFailedError());
      return;
    }
    try {
      const answer = await session.transcribe(audio);
      session.deliver(typeof answer?.text === 'string' ? answer.text : '');
    } catch (error) {
      session.fail(asError(error));
    }
  };

  recorder.ondataavailable = (event) => {
    const data = event.data;
    if (!data || data.size === 0) return;
    chunks.push(data);
    bytes += data.size;
    if (bytes > RECORDING_MAX_BYTES) stop();
  };
  recorder.onerror = () => {
    release();
    session.fail(recordingFailedError());
  };
  recorder.onstop = () => {
    release();
    void transcribeRecording();
  };

  try {
    recorder.start(RECORDING_SLICE_MS);
  } catch {
    release();
    session.fail(recordingFailedError());
    return;
  }
  limitTimer = setTimeout(stop, RECORDING_LIMIT_MS);
  session.setStop(stop);
  session.report('listening', WHISPER);
}
