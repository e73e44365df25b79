import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiError } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { makeOperation } from '../test/studyRecords';
import { CONNECTION_ERROR_TEXT, newIdempotencyKey, pollDelaySeconds, type GenerationApi } from './lessonGeneration';
import { LessonGenerationClient } from './lessonGenerationClient';
import type { StudyOperation } from './studyRecords';
import type { RecordId } from './kit/kitRecords';

type Answer = StudyOperation | null | Error;

// A scripted service: each call takes the next queued answer of its operation, else the standing one.
function scriptedApi() {
  const calls: Array<[string, ...unknown[]]> = [];
  const queues: Record<string, Answer[]> = { getLatest: [], start: [], getOperation: [], resume: [] };
  const standing: Record<string, Answer> = { getLatest: null, start: makeOperation({ status: 'QUEUED' }), getOperation: null, resume: null };
  const signals: AbortSignal[] = [];
  const answer = (name: string) => {
    const next = queues[name].length > 0 ? queues[name].shift()! : standing[name];
    return next instanceof Error ? Promise.reject(next) : Promise.resolve(next);
  };
  const api: GenerationApi = {
    getLatest: (trackId, signal) => {
      calls.push(['getLatest', trackId]);
      signals.push(signal);
      return answer('getLatest') as Promise<StudyOperation | null>;
    },
    start: (trackId, key) => {
      calls.push(['start', trackId, key]);
      return answer('start') as Promise<StudyOperation>;
    },
    getOperation: (id) => {
      calls.push(['getOperation', id]);
      return answer('getOperation') as Promise<StudyOperation>;
    },
    resume: (id) => {
      calls.push(['resume', id]);
      return answer('resume') as Promise<StudyOperation>;
    },
  };
  return { api, calls, queues, standing, signals, named: (name: string) => calls.filter((c) => c[0] === name) };
}

function memoryKeys(initial: Record<string, string> = {}) {
  const stored = new Map(Object.entries(initial));
  return {
    stored,
    read: (trackId: RecordId) => stored.get(String(trackId)) ?? null,
    write: (trackId: RecordId, key: string) => void stored.set(String(trackId), key),
    clear: (trackId: RecordId) => void stored.delete(String(trackId)),
  };
}

let service: ReturnType<typeof scriptedApi>;
let keys: ReturnType<typeof memoryKeys>;
let succeeded: RecordId[];
let onSucceeded: (trackId: RecordId) => unknown;
let keyCount: number;

function controller(over: { keys?: ReturnType<typeof memoryKeys> } = {}) {
  if (over.keys) keys = over.keys;
  return new LessonGenerationClient({
    api: service.api,
    keys,
    onSucceeded: (trackId) => onSucceeded(trackId),
    newKey: () => `key-${(keyCount += 1)}`,
  });
}

const flush = () => flushMicrotasks(20);
const advance = async (ms: number) => {
  await vi.advanceTimersByTimeAsync(ms);
  await flush();
};

beforeEach(() => {
  vi.useFakeTimers();
  service = scriptedApi();
  keys = memoryKeys();
  succeeded = [];
  keyCount = 0;
  onSucceeded = (trackId) => void succeeded.push(trackId);
});

afterEach(() => vi.useRealTimers());

describe('idempotency keys', () => {
  it('takes a UUID when offered, else 32 lower-case hex digits of 16 random bytes', () => {
    expect(newIdempotencyKey({ randomUUID: () => 'a-b-c-d-e' as `${string}-${string}-${string}-${string}-${string}` })).toBe('a-b-c-d-e');
    const bytes = [0, 1, 15, 16, 171, 255, 7, 8, 9, 10, 11, 12, 13, 14, 200, 128];
    const random = { getRandomValues: <T extends ArrayBufferView | null>(array: T) => ((array as unknown as Uint8Array).set(bytes), array) };
    expect(newIdempotencyKey(random)).toBe('00010f10abff0708090a0b0c0d0ec880');
  });

  it.each<[string, number | null | undefined, number]>([
    ['1 waits 2', 1, 2],
    ['0 waits 2', 0, 2],
    ['missing waits 2', undefined, 2],
    ['10 waits 10', 10, 10],
  ])('poll_after_seconds %s', (_name, asked, seconds) => {
    expect(pollDelaySeconds({ poll_after_seconds: asked })).toBe(seconds);
  });
});

describe('polling', () => {
  it.each<[string, number, number]>([
    ['1 → 2 s', 1, 2000],
    ['10 → 10 s', 10, 10000],
  ])('asks again after max(2, poll_after_seconds): %s', async (_name, asked, ms) => {
    service.standing.getLatest = makeOperation({ status: 'RUNNING', poll_after_seconds: asked });
    controller().selectTrack('trk-1');
    await flush();
    expect(service.named('getLatest')).toHaveLength(1);
    await advance(ms - 1);
    expect(service.named('getLatest')).toHaveLength(1);
    await advance(1);
    expect(service.named('getLatest')).toHaveLength(2);
  });

  it('shows the connection text and retries every 5 s until an answer comes', async () => {
    service.queues.getLatest.push(apiError(503), apiError(503));
    service.standing.getLatest = makeOperation({ status: 'FAILED' });
    const c = controller();
    c.selectTrack('trk-1');
    await flush();
    expect(c.getState().connectionError).toBe(CONNECTION_ERROR_TEXT);
    await advance(4999);
    expect(service.named('getLatest')).toHaveLength(1);
    await advance(1);
    expect(c.getState().connectionError).toBe(CONNECTION_ERROR_TEXT);
    await advance(5000);
    expect(service.named('getLatest')).toHaveLength(3);
    expect(c.getState()).toMatchObject({ connectionError: null, operation: { status: 'FAILED' }, busy: false });
    await advance(60000);
    expect(service.named('getLatest')).toHaveLength(3);
  });

  it.each([401, 499])('a %s ends the polling silently', async (status) => {
    service.standing.getLatest = apiError(status);
    const c = controller();
    c.selectTrack('trk-1');
    await advance(60000);
    expect(service.named('getLatest')).toHaveLength(1);
    expect(c.getState().connectionError).toBeNull();
  });

  it('hands a succeeded operation over once and drops the track key', async () => {
    keys = memoryKeys({ 'trk-1': 'old-key' });
    service.standing.getLatest = makeOperation({ status: 'SUCCEEDED' });
    const c = controller();
    c.selectTrack('trk-1');
    await flush();
    c.refresh();
    await flush();
    expect(service.named('getLatest')).toHaveLength(2);
    expect(succeeded).toEqual(['trk-1']);
    expect(keys.stored.has('trk-1')).toBe(false);
  });

  it('asks again 5 s after onSucceeded rejects, and hands over again', async () => {
    let attempts = 0;
    onSucceeded = (trackId) => {
      attempts += 1;
      if (attempts === 1) return Promise.reject(new Error('a lição não carregou'));
      succeeded.push(trackId);
      return undefined;
    };
    service.standing.getLatest = makeOperation({ status: 'SUCCEEDED' });
    controller().selectTrack('trk-1');
    await flush();
    expect(attempts).toBe(1);
    await advance(4999);
    expect(service.named('getLatest')).toHaveLength(1);
    await advance(1);
    expect(attempts).toBe(2);
    expect(succeeded).toEqual(['trk-1']);
    await advance(60000);
    expect(service.named('getLatest')).toHaveLength(2);
  });

  it('a track change drops the old loop: its answer, its request and its timer', async () => {
    let release!: (op: StudyOperation) => void;
    const api = service.api;
    const held = { ...api, getLatest: (t: RecordId, s: AbortSignal) => (String(t) === 'trk-1' ? heldAnswer(t, s) : api.getLatest(t, s)) };
    const heldAnswer = (t: RecordId, s: AbortSignal) => {
      service.calls.push(['getLatest', t]);
      service.signals.push(s);
      return new Promise<StudyOperation>((r) => (release = r));
    };
    service.standing.getLatest = makeOperation({ track_id: 'trk-2', operation_id: 'op-2', status: 'SUCCEEDED' });
    const c = new LessonGenerationClient({ api: held, keys, onSucceeded: (t) => void succeeded.push(t) });
    c.selectTrack('trk-1');
    await flush();
    c.selectTrack('trk-2');
    await flush();
    expect(service.signals[0].aborted).toBe(true);
    release(makeOperation({ track_id: 'trk-1', status: 'RUNNING' }));
    await advance(60000);
    expect(c.getState().operation).toMatchObject({ operation_id: 'op-2' });
    expect(service.calls.map((call) => call[1])).toEqual(['trk-1', 'trk-2']);
    expect(succeeded).toEqual(['trk-2']);
  });

  it.each<[string, (c: LessonGenerationClient) => void]>([
    ['no track is selected any more', (c) => c.selectTrack(null)],
    ['the owner disposes the client', (c) => c.dispose()],
  ])('the loop ends when %s: its request aborted and nothing asked again', async (_name, end) => {
    service.queues.getLatest.push(makeOperation({ status: 'RUNNING' }), new Promise(() => undefined) as never);
    const c = controller();
    c.selectTrack('trk-1');
    await flush();
    await advance(2000);
    expect(service.named('getLatest')).toHaveLength(2);
    end(c);
    expect(service.signals[1].aborted).toBe(true);
    await advance(60000);
    expect(service.named('getLatest')).toHaveLength(2);
  });

  it('an operation shown for one track is dropped as soon as another is bound', async () => {
    service.queues.getLatest.push(makeOperation({ status: 'FAILED' }), new Promise(() => undefined) as never);
    const c = controller();
    c.selectTrack('trk-1');
    await flush();
    expect(c.getState().operation?.status).toBe('FAILED');
    c.selectTrack('trk-2');
    expect(c.getState().operation).toBeNull();
  });
});

describe('starting', () => {
  it('two presses send one request and both get the same operation', async () => {
    const c = controller();
    c.selectTrack('trk-1');
    await flush();
    service.standing.getLatest = makeOperation({ status: 'QUEUED' });
    const [a, b] = [c.start(), c.start()];
    expect(c.getState()).toMatchObject({ starting: true, busy: true });
    const [first, second] = await Promise.all([a, b]);
    expect(first).toBe(second);
    expect(service.named('start')).toEqual([['start', 'trk-1', 'key-1']]);
    await flush();
    expect(c.getState()).toMatchObject({ starting: false, operation: { status: 'QUEUED' } });
    expect(service.named('getLatest')).toHaveLength(2);
  });

  it.each(['QUEUED', 'RUNNING'] as const)('with an operation %s nothing is sent', async (status) => {
    service.standing.getLatest = makeOperation({ status });
    const c = controller();
    c.selectTrack('trk-1');
    await flush();
    await expect(c.start('trk-1')).resolves.toMatchObject({ operation_id: 'op-1', status });
    expect(service.named('start')).toEqual([]);
  });

  it('a failed operation is resumed, not started anew', async () => {
    service.queues.getLatest.push(makeOperation({ operation_id: 'op-9', status: 'FAILED' }));
    service.standing.resume = makeOperation({ operation_id: 'op-9', status: 'QUEUED' });
    const c = controller();
    c.selectTrack('trk-1');
    await flush();
    await expect(c.start()).resolves.toMatchObject({ operation_id: 'op-9', status: 'QUEUED' });
    expect(service.named('resume')).toEqual([['resume', 'op-9']]);
    expect(service.named('start')).toEqual([]);
  });

  it('stores the key before sending, and a reload sends the stored key again', async () => {
    service.standing.start = apiError(503, 'Serviço indisponível.');
    let storedWhenSent: string | null = null;
    const sent = service.api.start;
    service.api.start = (trackId, key) => ((storedWhenSent = keys.read(trackId)), sent(trackId, key));
    const first = controller();
    first.selectTrack('trk-1');
    await expect(first.start()).rejects.toMatchObject({ status: 503 });
    expect(storedWhenSent).toBe('key-1');
    await expect(first.start()).rejects.toMatchObject({ status: 503 });
    first.dispose();

    const afterReload = controller({ keys: memoryKeys(Object.fromEntries(keys.stored)) });
    afterReload.selectTrack('trk-1');
    await expect(afterReload.start()).rejects.toMatchObject({ status: 503 });
    expect(service.named('start').map((c) => c[2])).toEqual(['key-1', 'key-1', 'key-1']);
  });

  const conflict = apiError(409, { message: 'Já existe uma geração em andamento.', operation_id: 'op-7' });
  it.each<[string, Answer, unknown]>([
    ['its operation of the same kind and track is the result', makeOperation({ operation_id: 'op-7', status: 'RUNNING' }), { operation_id: 'op-7' }],
    ['an operation of another track gives the 409', makeOperation({ operation_id: 'op-7', track_id: 'trk-2' }), { status: 409 }],
    ['an operation of another kind gives the 409', makeOperation({ operation_id: 'op-7', kind: 'NARRATE_LESSON' }), { status: 409 }],
    ['a failed fetch gives its own error', apiError(404, 'Operação não encontrada.'), { status: 404 }],
  ])('a 409 naming the running operation: %s', async (_name, fetched, outcome) => {
    service.standing.start = conflict;
    service.standing.getOperation = fetched;
    const c = controller();
    c.selectTrack('trk-1');
    const result = c.start().then((op) => ({ operation_id: op.operation_id }), (e: { status: number }) => ({ status: e.status }));
    await expect(result).resolves.toEqual(outcome);
    expect(service.named('getOperation')).toEqual([['getOperation', 'op-7']]);
  });

  it('a 409 without an operation id is the outcome unchanged', async () => {
    service.standing.start = apiError(409, 'Conflito.');
    const c = controller();
    await expect(c.start('trk-1')).rejects.toMatchObject({ status: 409 });
    expect(service.named('getOperation')).toEqual([]);
  });

  it('a start for a track that is not bound shows nothing', async () => {
    service.standing.getLatest = null;
    const c = controller();
    c.selectTrack('trk-1');
    await flush();
    await expect(c.start('trk-new')).resolves.toMatchObject({ status: 'QUEUED' });
    await flush();
    expect(c.getState()).toEqual({ operation: null, busy: false, starting: false, connectionError: null });
    expect(service.named('getLatest')).toHaveLength(1);
  });
});
