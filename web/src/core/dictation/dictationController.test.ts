import { DictationController, type DictationCollaborators } from './dictationController';
import type { DictationOptions } from './DictationSession';
import { IDLE_DICTATION, type DictationHandle } from './DictationState';
import { RECORDING_FAILED_TEXT } from './dictationError';

function start(initial = 'Olá mundo') {
  let value = initial;
  const runs: Array<{ options: DictationOptions; handle: DictationHandle }> = [];
  const collaborators: DictationCollaborators = {
    transcribe: vi.fn(async () => ({ text: '' })),
    value: () => value,
    hand: vi.fn((next: string) => {
      value = next;
    }),
    startDictation: vi.fn(async (options: DictationOptions) => {
      const handle = { stop: vi.fn(), cancel: vi.fn() };
      runs.push({ options, handle });
      return handle;
    }),
  };
  return { model: new DictationController(collaborators), collaborators, runs, type: (next: string) => (value = next), value: () => value };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

test('text goes in at the caret, later text after it; text typed meanwhile sends it to the end', async () => {
  const t = start();
  t.model.dictate({ start: 4, end: 4 });
  await flush();
  const run = t.runs[0].options;
  run.onText('lindo');
  expect(t.value()).toBe('Olá lindo mundo');
  run.onText('e grande');
  expect(t.value()).toBe('Olá lindo mundo e grande');
  t.type('Outro texto');
  run.onText('fim');
  expect(t.value()).toBe('Outro texto fim');
});

test('a failure shows its text, ends the run and asks for recording next; stop and cancel reach the handle', async () => {
  const t = start();
  t.model.dictate(null);
  await flush();
  t.runs[0].options.onState({ phase: 'listening', engine: 'Whisper', partial: '' });
  t.runs[0].options.onError(new Error(''));
  expect(t.model.getState()).toEqual({ dictation: IDLE_DICTATION, error: RECORDING_FAILED_TEXT, serverOnly: true });
  t.model.dictate(null);
  await flush();
  expect(t.runs[1].options.serverOnly).toBe(true);
  t.model.stop();
  expect(t.runs[1].handle.stop).toHaveBeenCalled();
  t.model.cancel();
  expect(t.runs[1].handle.cancel).toHaveBeenCalled();
  expect(t.runs[1].options.signal?.aborted).toBe(true);
});

test.each([
  ['a newer run', (t: ReturnType<typeof start>) => t.model.dictate(null)],
  ['a cancel', (t: ReturnType<typeof start>) => t.model.cancel()],
  ['the field going away', (t: ReturnType<typeof start>) => t.model.dispose()],
])('after %s, the older run changes nothing and hands nothing on', async (_, after) => {
  const t = start();
  t.model.dictate(null);
  await flush();
  const old = t.runs[0];
  after(t);
  await flush();
  const before = t.model.getState();
  old.options.onState({ phase: 'listening', engine: 'Whisper', partial: 'velho' });
  old.options.onText('velho');
  old.options.onError(new Error('velho'));
  expect(t.model.getState()).toBe(before);
  expect(t.collaborators.hand).not.toHaveBeenCalled();
  expect(old.handle.cancel).toHaveBeenCalled();
  expect(old.options.signal?.aborted).toBe(true);
});

test('a handle that arrives after its run ended is cancelled at once', async () => {
  const t = start();
  t.model.dictate(null);
  t.model.dispose();
  await flush();
  expect(t.runs[0].handle.cancel).toHaveBeenCalled();
});
