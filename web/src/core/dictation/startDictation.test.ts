import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeRecognizer } from '../../test/fakeRecognizer';
import { installFakeRecorder, type InstalledRecorder } from '../../test/fakeRecorder';
import type { DictationHandle, DictationState } from './DictationState';
import {
  MICROPHONE_PERMISSION_TEXT,
  NO_RECORDING_TEXT,
  RECOGNITION_STOPPED_TEXT,
  RECORDING_FAILED_TEXT,
  type DictationError,
} from './dictationError';
import type { DictationOptions } from './DictationSession';
import { startDictation } from './startDictation';

const MiB = 1024 * 1024;

interface Run {
  texts: string[];
  states: DictationState[];
  errors: Error[];
  /** Everything the caller heard, in order. */
  log: string[];
  transcribe: ReturnType<typeof vi.fn<DictationOptions['transcribe']>>;
  handle: Promise<DictationHandle>;
  phase(): string | undefined;
}

const started: Run[] = [];

function dictate(
  options: Partial<DictationOptions> = {},
  answer: (audio: Blob, signal: AbortSignal) => Promise<{ text: string }> = () => Promise.resolve({ text: ' transcrito ' }),
): Run {
  const log: string[] = [];
  const run = {
    texts: [] as string[],
    states: [] as DictationState[],
    errors: [] as Error[],
    log,
    transcribe: vi.fn(answer),
  } as Omit<Run, 'handle' | 'phase'>;
  const handle = startDictation({
    onText: (text) => {
      run.texts.push(text);
      log.push(`text:${text}`);
    },
    onState: (state) => {
      run.states.push(state);
      log.push(`state:${state.phase}`);
    },
    onError: (error) => {
      run.errors.push(error);
      log.push(`error:${error.message}`);
    },
    transcribe: run.transcribe,
    ...options,
  });
  const full: Run = { ...run, handle, phase: () => run.states[run.states.length - 1]?.phase } as Run;
  started.push(full);
  return full;
}

// Lets pending promise callbacks run; timers move only when a test advances them.
const settle = () => vi.advanceTimersByTimeAsync(0);

let recorder: InstalledRecorder | null = null;

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(async () => {
  for (const run of started.splice(0)) (await run.handle).cancel();
  recorder?.uninstall();
  recorder = null;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('startDictation with the webview recogniser', () => {
  it.each([
    { availability: 'available', engine: 'No dispositivo', local: true },
    { availability: 'downloadable', engine: 'Reconhecimento do navegador', local: undefined },
    { availability: 'unavailable', engine: 'Reconhecimento do navegador', local: undefined },
    { availability: new Error('blocked by policy'), engine: 'Reconhecimento do navegador', local: undefined },
    { availability: undefined, engine: 'Reconhecimento do navegador', local: undefined },
  ])('availability $availability gives the engine "$engine"', async ({ availability, engine, local }) => {
    const speech = installFakeRecognizer({ availability });
    const run = dictate();
    await settle();
    const recognizer = speech.latest();
    expect(recognizer).toMatchObject({ lang: 'pt-BR', interimResults: true, continuous: true, startCalls: 1 });
    expect(recognizer.processLocally).toBe(local);
    if (availability !== undefined) expect(speech.availabilityQueries).toEqual([{ langs: ['pt-BR'], processLocally: true }]);

    recognizer.begin();
    expect(run.states).toEqual([
      { phase: 'starting', engine: null, partial: '' },
      { phase: 'listening', engine, partial: '' },
    ]);
  });

  it('uses the prefixed recogniser of older engines', async () => {
    const speech = installFakeRecognizer({ prefixed: true });
    dictate();
    await settle();
    expect(speech.created).toHaveLength(1);
  });

  it('reports every result as the text heard so far and delivers it when recognition ends', async () => {
    const speech = installFakeRecognizer();
    const run = dictate();
    await settle();
    const recognizer = speech.latest();
    recognizer.begin();
    recognizer.hear('olá');
    recognizer.hear(' olá', ' mundo bonito ');
    expect(run.states.at(-1)).toEqual({ phase: 'listening', engine: 'Reconhecimento do navegador', partial: 'olá mundo bonito' });

    recognizer.end();
    expect(run.texts).toEqual(['olá mundo bonito']);
    expect(run.phase()).toBe('idle');
    expect(run.errors).toEqual([]);
    expect(recognizer.attached).toBe(false);
  });

  it('fails with the time-out when recognition has not started within 8 seconds', async () => {
    const speech = installFakeRecognizer();
    const run = dictate();
    await vi.advanceTimersByTimeAsync(7999);
    expect(run.errors).toEqual([]);

    await vi.advanceTimersByTimeAsync(1);
    expect(run.errors).toHaveLength(1);
    expect(run.errors[0]).toMatchObject({ code: 'timeout', message: RECOGNITION_STOPPED_TEXT });
    expect(speech.latest().abortCalls).toBeGreaterThan(0);
    expect(speech.latest().attached).toBe(false);

    // A start that comes too late changes nothing.
    speech.latest().begin();
    expect(run.states.map((s) => s.phase)).toEqual(['starting']);
  });

  it('times out as well when the on-device question is never answered', async () => {
    installFakeRecognizer({ availability: 'never' });
    const run = dictate();
    await vi.advanceTimersByTimeAsync(8000);
    expect((run.errors[0] as DictationError | undefined)?.code).toBe('timeout');
    // The handle still arrives, so a caller is never left waiting for it.
    await expect(run.handle).resolves.toBeDefined();
  });

  it('delivers the words heard before an error, then the error', async () => {
    const speech = installFakeRecognizer();
    const run = dictate();
    await settle();
    const recognizer = speech.latest();
    recognizer.begin();
    recognizer.hear('estudar', 'química');
    recognizer.fail('network');
    recognizer.fail('network');
    recognizer.end();

    expect(run.log.slice(-2)).toEqual(['text:estudar química', `error:${RECOGNITION_STOPPED_TEXT}`]);
    expect(run.texts).toEqual(['estudar química']);
    expect(run.errors).toHaveLength(1);
    expect(recognizer.abortCalls).toBeGreaterThan(0);
  });

  it.each([
    ['not-allowed', MICROPHONE_PERMISSION_TEXT],
    ['service-not-allowed', MICROPHONE_PERMISSION_TEXT],
    ['no-speech', RECOGNITION_STOPPED_TEXT],
    ['audio-capture', RECOGNITION_STOPPED_TEXT],
    ['network', RECOGNITION_STOPPED_TEXT],
  ])('the error "%s" reads "%s" and delivers nothing when nothing was heard', async (code, message) => {
    const speech = installFakeRecognizer();
    const run = dictate();
    await settle();
    speech.latest().fail(code);
    expect(run.errors[0]).toMatchObject({ code, message });
    expect(run.texts).toEqual([]);
  });

  it('a start that throws fails the dictation', async () => {
    const speech = installFakeRecognizer({ availability: 'unavailable' });
    // The recogniser exists only once created; make the next one refuse to start.
    const original = (globalThis as { SpeechRecognition?: unknown }).SpeechRecognition;
    vi.stubGlobal(
      'SpeechRecognition',
      class extends (original as new () => { startError: Error | null }) {
        constructor() {
          super();
          this.startError = new DOMException('refused', 'NotAllowedError');
        }
      },
    );
    const run = dictate();
    await settle();
    expect(run.errors[0]?.message).toBe(MICROPHONE_PERMISSION_TEXT);
    expect(speech.latest().attached).toBe(false);
  });

  it('stop reports "finishing" with the words, asks the recogniser to stop and delivers when it ends', async () => {
    const speech = installFakeRecognizer({ availability: 'available' });
    const run = dictate();
    const handle = await run.handle;
    const recognizer = speech.latest();
    recognizer.begin();
    recognizer.hear('fazer exercícios');

    handle.stop();
    expect(run.states.at(-1)).toEqual({ phase: 'finishing', engine: 'No dispositivo', partial: 'fazer exercícios' });
    expect(recognizer.stopCalls).toBe(1);
    // Last words still come in while finishing, without going back to listening.
    recognizer.hear('fazer exercícios hoje');
    expect(run.phase()).toBe('finishing');

    recognizer.end();
    expect(run.texts).toEqual(['fazer exercícios hoje']);
    expect(run.phase()).toBe('idle');
  });

  it('a recogniser that does not end after a stop is finished 2.5 seconds later', async () => {
    const speech = installFakeRecognizer();
    const run = dictate();
    const handle = await run.handle;
    const recognizer = speech.latest();
    recognizer.begin();
    recognizer.hear('resumo');
    handle.stop();

    await vi.advanceTimersByTimeAsync(2499);
    expect(run.texts).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(run.texts).toEqual(['resumo']);
    expect(run.phase()).toBe('idle');
    expect(recognizer.abortCalls).toBeGreaterThan(0);
  });

  it('listening stops by itself after 120 seconds', async () => {
    const speech = installFakeRecognizer();
    const run = dictate();
    await settle();
    const recognizer = speech.latest();
    recognizer.begin();
    recognizer.hear('longo');

    await vi.advanceTimersByTimeAsync(119999);
    expect(run.phase()).toBe('listening');
    await vi.advanceTimersByTimeAsync(1);
    expect(run.phase()).toBe('finishing');
    expect(recognizer.stopCalls).toBe(1);
    await vi.advanceTimersByTimeAsync(2500);
    expect(run.texts).toEqual(['longo']);
  });

  it('cancel reports idle, delivers nothing and leaves the recogniser', async () => {
    const speech = installFakeRecognizer();
    const run = dictate();
    const handle = await run.handle;
    const recognizer = speech.latest();
    recognizer.begin();
    recognizer.hear('rascunho');

    handle.cancel();
    expect(run.phase()).toBe('idle');
    expect(recognizer.abortCalls).toBeGreaterThan(0);
    expect(recognizer.attached).toBe(false);
    await vi.advanceTimersByTimeAsync(200000);
    expect(run.texts).toEqual([]);
    expect(run.errors).toEqual([]);
  });

  it('an aborted signal cancels, and a signal aborted before the start never starts anything', async () => {
    const speech = installFakeRecognizer();
    const controller = new AbortController();
    const run = dictate({ signal: controller.signal });
    await settle();
    speech.latest().begin();
    controller.abort();
    expect(run.phase()).toBe('idle');
    speech.latest().end();
    expect(run.texts).toEqual([]);

    const early = new AbortController();
    early.abort();
    const never = dictate({ signal: early.signal });
    await settle();
    expect(speech.created).toHaveLength(1);
    expect(never.states.map((s) => s.phase)).toEqual(['idle']);
  });

  it('a second dictation cancels the first, whose late events change nothing', async () => {
    const speech = installFakeRecognizer();
    const first = dictate();
    await settle();
    const firstRecognizer = speech.latest();
    firstRecognizer.begin();
    firstRecognizer.hear('primeiro');

    const second = dictate();
    expect(first.phase()).toBe('idle');
    firstRecognizer.hear('primeiro campo');
    firstRecognizer.end();
    await settle();
    speech.latest().begin();
    speech.latest().hear('segundo');
    speech.latest().end();

    expect(first.texts).toEqual([]);
    expect(first.states.map((s) => s.phase)).toEqual(['starting', 'listening', 'listening', 'idle']);
    expect(second.texts).toEqual(['segundo']);
  });

  it('serverOnly records even when a recogniser exists', async () => {
    const speech = installFakeRecognizer();
    recorder = installFakeRecorder();
    const run = dictate({ serverOnly: true });
    await settle();
    expect(speech.created).toEqual([]);
    expect(run.states.at(-1)).toEqual({ phase: 'listening', engine: 'Whisper', partial: '' });
  });
});

describe('startDictation by recording', () => {
  it.each([
    { supported: ['audio/webm;codecs=opus', 'audio/mp4', 'audio/ogg;codecs=opus'], requested: 'audio/webm;codecs=opus' },
    { supported: ['audio/ogg;codecs=opus', 'audio/mp4'], requested: 'audio/mp4' },
    { supported: ['audio/ogg;codecs=opus', 'audio/wav'], requested: 'audio/ogg;codecs=opus' },
    { supported: ['audio/wav'], requested: undefined },
    { supported: undefined, requested: undefined },
  ])('records in $requested when the recorder supports $supported', async ({ supported, requested }) => {
    recorder = installFakeRecorder({ supported, defaultType: 'audio/wav' });
    const run = dictate();
    const handle = await run.handle;
    const rec = recorder.latest();
    expect(rec.requestedType).toBe(requested);
    rec.record(10);
    handle.stop();
    await settle();
    expect(run.transcribe.mock.calls[0]?.[0].type).toBe(requested ?? 'audio/wav');
  });

  it('records in 1-second slices, stops on request, releases the microphone and delivers the transcription', async () => {
    recorder = installFakeRecorder({ supported: ['audio/webm;codecs=opus'] });
    const run = dictate();
    const handle = await run.handle;
    expect(recorder.requests).toEqual([{ audio: true, video: false }]);
    const rec = recorder.latest();
    expect(rec.timeslice).toBe(1000);
    expect(run.states.map((s) => s.phase)).toEqual(['starting', 'listening']);
    expect(run.states.at(-1)?.engine).toBe('Whisper');

    rec.record(300);
    rec.record(0);
    rec.record(200);
    handle.stop();
    expect(run.states.at(-1)).toEqual({ phase: 'transcribing', engine: 'Whisper', partial: '' });
    expect(recorder.streams[0]?.released).toBe(true);

    await settle();
    expect(run.transcribe).toHaveBeenCalledTimes(1);
    expect(run.transcribe.mock.calls[0]?.[0].size).toBe(500);
    expect(run.texts).toEqual(['transcrito']);
    expect(run.phase()).toBe('idle');
  });

  it('stops at once and transcribes when the recording grows past 12 MiB', async () => {
    recorder = installFakeRecorder();
    const run = dictate();
    await run.handle;
    const rec = recorder.latest();
    rec.record(12 * MiB);
    expect(rec.state).toBe('recording');
    rec.record(1);
    expect(rec.state).toBe('inactive');
    expect(run.phase()).toBe('transcribing');

    await settle();
    expect(run.transcribe.mock.calls[0]?.[0].size).toBe(12 * MiB + 1);
    expect(run.texts).toEqual(['transcrito']);
  });

  it('stops by itself after 119 seconds', async () => {
    recorder = installFakeRecorder();
    const run = dictate();
    await run.handle;
    recorder.latest().record(100);
    await vi.advanceTimersByTimeAsync(118999);
    expect(run.phase()).toBe('listening');
    await vi.advanceTimersByTimeAsync(1);
    expect(recorder.latest().stopCalls).toBe(1);
    // The recorder's stop event comes on a later task.
    await vi.advanceTimersByTimeAsync(1);
    expect(run.transcribe).toHaveBeenCalledTimes(1);
    expect(run.texts).toEqual(['transcrito']);
  });

  it.each([
    { name: 'a refused microphone', options: { refuse: 'NotAllowedError' }, code: 'permission', message: MICROPHONE_PERMISSION_TEXT },
    { name: 'no recorder', options: { noRecorder: true }, code: 'unsupported', message: NO_RECORDING_TEXT },
    { name: 'no microphone interface', options: { noMicrophone: true }, code: 'unsupported', message: NO_RECORDING_TEXT },
    { name: 'no microphone attached', options: { refuse: 'NotFoundError' }, code: 'no-microphone', message: NO_RECORDING_TEXT },
    { name: 'a microphone in use elsewhere', options: { refuse: 'NotReadableError' }, code: 'recorder', message: RECORDING_FAILED_TEXT },
  ])('$name fails with "$message"', async ({ options, code, message }) => {
    recorder = installFakeRecorder(options);
    const run = dictate();
    await run.handle;
    expect(run.errors).toHaveLength(1);
    expect(run.errors[0]).toMatchObject({ code, message });
    expect(recorder.recorders).toEqual([]);
    expect(run.transcribe).not.toHaveBeenCalled();
  });

  it('a recorder error fails with its text, releases the microphone and sends nothing', async () => {
    recorder = installFakeRecorder();
    const run = dictate();
    await run.handle;
    recorder.latest().record(100);
    recorder.latest().fail();
    expect(run.errors.map((e) => e.message)).toEqual([RECORDING_FAILED_TEXT]);
    expect(recorder.streams[0]?.released).toBe(true);
    await vi.advanceTimersByTimeAsync(200000);
    expect(run.transcribe).not.toHaveBeenCalled();
    expect(run.texts).toEqual([]);
  });

  it('an empty recording fails with the recording text and is never sent', async () => {
    recorder = installFakeRecorder();
    const run = dictate();
    const handle = await run.handle;
    recorder.latest().record(0);
    handle.stop();
    await settle();
    expect(run.transcribe).not.toHaveBeenCalled();
    expect(run.errors.map((e) => e.message)).toEqual([RECORDING_FAILED_TEXT]);
  });

  it('a failed transcription is the dictation\'s failure and delivers nothing', async () => {
    recorder = installFakeRecorder();
    const run = dictate({}, () => Promise.reject(new Error('Serviço de transcrição indisponível')));
    const handle = await run.handle;
    recorder.latest().record(100);
    handle.stop();
    await settle();
    expect(run.errors.map((e) => e.message)).toEqual(['Serviço de transcrição indisponível']);
    expect(run.texts).toEqual([]);
  });

  it('cancel during transcription aborts the request and drops its answer', async () => {
    recorder = installFakeRecorder();
    let answer: (value: { text: string }) => void = () => {};
    const run = dictate({}, () => new Promise((resolve) => (answer = resolve)));
    const handle = await run.handle;
    recorder.latest().record(100);
    handle.stop();
    await settle();
    const signal = run.transcribe.mock.calls[0]?.[1];
    expect(signal?.aborted).toBe(false);

    handle.cancel();
    expect(signal?.aborted).toBe(true);
    expect(run.phase()).toBe('idle');
    answer({ text: 'tarde demais' });
    await settle();
    expect(run.texts).toEqual([]);
    expect(run.errors).toEqual([]);
  });

  it('cancel while recording stops the recorder and releases the microphone without sending', async () => {
    recorder = installFakeRecorder();
    const run = dictate();
    const handle = await run.handle;
    recorder.latest().record(100);
    handle.cancel();
    expect(recorder.latest().state).toBe('inactive');
    expect(recorder.streams[0]?.released).toBe(true);
    await settle();
    expect(run.transcribe).not.toHaveBeenCalled();
    expect(run.phase()).toBe('idle');
  });

  it('a microphone granted after the dictation was cancelled is released at once', async () => {
    recorder = installFakeRecorder({ hold: true });
    const controller = new AbortController();
    const run = dictate({ signal: controller.signal });
    await settle();
    controller.abort();
    recorder.grant();
    await run.handle;
    expect(recorder.streams[0]?.released).toBe(true);
    expect(recorder.recorders).toEqual([]);
  });
});
