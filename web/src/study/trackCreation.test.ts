import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/apiClient';
import { makeTrack } from '../test/studyRecords';
import { DEFAULT_TRACK_FIELDS, type PendingSource } from './studyPageState';
import type { SourceAddResult, TrackSourceList } from './studyRecords';
import {
  createTrackWithSources,
  FIRST_LESSON_TEXT,
  firstLessonFailedAlert,
  SOURCES_LATE_TEXT,
  sourcesFailedAlert,
  WAITING_SOURCES_TEXT,
  type CreationDeps,
} from './trackCreation';

beforeEach(() => vi.useFakeTimers({ now: new Date('2026-12-16T12:00:00Z') }));
afterEach(() => vi.useRealTimers());

const pdf = new File(['%PDF'], 'cap3.pdf', { type: 'application/pdf' });
const FILE: PendingSource = { kind: 'file', file: pdf };
const URL_SOURCE: PendingSource = { kind: 'url', url: 'https://exemplo.org/log' };

type ListStep = TrackSourceList | Error;

function harness({
  added = (): SourceAddResult => ({ source_id: 'src-1', status: 'PROCESSING', title: 'cap3.pdf' }),
  lists = [] as ListStep[],
  last = { sources: [{ id: 'src-1', status: 'PROCESSING' }] } as ListStep,
  addFails = false,
}: {
  added?: (n: number) => SourceAddResult;
  lists?: ListStep[];
  last?: ListStep;
  addFails?: boolean;
} = {}) {
  const progress: string[] = [];
  const calls: string[] = [];
  let adds = 0;
  let cancelled = false;
  const add = async () => {
    adds += 1;
    calls.push('add');
    if (addFails) throw new ApiError('Tipo de arquivo não aceito.', 415);
    return added(adds);
  };
  const deps: CreationDeps = {
    createTrack: async () => {
      calls.push('create');
      return makeTrack({ id: 'trk-novo', title: 'Logaritmos' });
    },
    addFile: add,
    addUrl: add,
    listSources: async () => {
      calls.push('list');
      const step = lists.shift() ?? last;
      if (step instanceof Error) throw step;
      return step;
    },
    startLesson: async () => {
      calls.push('lesson');
    },
    sleep: (ms) => new Promise((done) => setTimeout(done, ms)),
    now: () => Date.now(),
    progress: (text) => progress.push(text),
    cancelled: () => cancelled,
  };
  return { deps, progress, calls, cancel: () => (cancelled = true) };
}

async function run(h: ReturnType<typeof harness>, pending: PendingSource[] = [FILE]) {
  const outcome = createTrackWithSources({ ...DEFAULT_TRACK_FIELDS, title: 'Logaritmos' }, pending, h.deps);
  await vi.runAllTimersAsync();
  return outcome;
}

describe('creating a track with sources', () => {
  it.each([
    {
      name: 'all sources ready: no wait',
      h: () => harness({ added: () => ({ source_id: 'src-1', status: 'ready', title: 'cap3.pdf' }) }),
      calls: ['create', 'add', 'lesson'],
      failure: null,
    },
    {
      name: 'waiting, then ready',
      h: () => harness({ lists: [{ sources: [{ id: 'src-1', status: 'PROCESSING' }] }], last: { sources: [{ id: 'src-1', status: 'READY' }, { id: 'old', status: 'ERROR' }] } }),
      calls: ['create', 'add', 'list', 'list', 'lesson'],
      failure: null,
    },
    {
      name: 'a failed source stops the wait and skips the lesson',
      h: () => harness({ last: { sources: [{ id: 'src-1', status: 'ERROR', error: { message: 'PDF protegido por senha.' } }] } }),
      calls: ['create', 'add', 'list'],
      failure: 'PDF protegido por senha.',
    },
    {
      name: 'a failed source without a message',
      h: () => harness({ last: { sources: [{ id: 'src-1', status: 'index_failed' }] } }),
      calls: ['create', 'add', 'list'],
      failure: 'O motor de estudo não conseguiu indexar uma das fontes.',
    },
    {
      name: 'the list answering an error',
      h: () => harness({ last: { error: 'Motor de estudo fora do ar.' } }),
      calls: ['create', 'add', 'list'],
      failure: 'Motor de estudo fora do ar.',
    },
    {
      name: 'every add failing still starts the lesson',
      h: () => harness({ addFails: true }),
      calls: ['create', 'add', 'add', 'lesson'],
      failure: null,
    },
  ])('$name', async ({ h: make, calls, failure }) => {
    const h = make();
    const outcome = await run(h, calls.filter((c) => c === 'add').length === 2 ? [FILE, URL_SOURCE] : [FILE]);
    expect(h.calls).toEqual(calls);
    expect(outcome).toMatchObject({ kind: 'created', firstLessonFailure: failure });
  });

  it('gives up after five minutes of indexing, polling every four seconds', async () => {
    const h = harness();
    const outcome = await run(h);
    expect(outcome).toMatchObject({ kind: 'created', firstLessonFailure: SOURCES_LATE_TEXT });
    expect(h.calls.filter((c) => c === 'list')).toHaveLength(75);
    expect(h.calls).not.toContain('lesson');
    expect(Date.now() - new Date('2026-12-16T12:00:00Z').getTime()).toBe(300_000);
  });

  it('reports progress and the failed sources, then the lesson failure', async () => {
    const h = harness({ last: { sources: [{ id: 'src-1', status: 'READY' }] } });
    h.deps.addUrl = async () => {
      throw new ApiError('Endereço inacessível.', 422);
    };
    h.deps.startLesson = async () => {
      throw new ApiError('Já existe uma lição sendo preparada para esta trilha.', 409);
    };
    const outcome = await run(h, [FILE, URL_SOURCE]);
    expect(h.progress).toEqual(['enviando fonte 1/2…', 'enviando fonte 2/2…', WAITING_SOURCES_TEXT, FIRST_LESSON_TEXT]);
    expect(outcome).toEqual({
      kind: 'created',
      track: expect.objectContaining({ id: 'trk-novo' }),
      sourceFailures: ['https://exemplo.org/log: Endereço inacessível.'],
      sourceCount: 2,
      firstLessonFailure: 'Já existe uma lição sendo preparada para esta trilha.',
    });
    if (outcome.kind !== 'created') return;
    expect(sourcesFailedAlert(outcome.sourceFailures, outcome.sourceCount)).toBe(
      'Trilha criada, mas 1 de 2 fonte(s) falharam:\n\nhttps://exemplo.org/log: Endereço inacessível.\n\nVocê pode reenviá-las pelo painel Fontes da trilha.',
    );
    expect(firstLessonFailedAlert(outcome.firstLessonFailure!)).toBe(
      'Trilha criada, mas a primeira lição não ficou pronta: Já existe uma lição sendo preparada para esta trilha.',
    );
  });

  it('watches every source when an add gave no id', async () => {
    const h = harness({
      added: () => ({ source_id: '', status: 'PROCESSING', title: 'cap3.pdf' }),
      lists: [{ sources: [{ id: 'x', status: 'READY' }, { id: 'y', status: 'PROCESSING' }] }],
      last: { sources: [{ id: 'x', status: 'READY' }, { id: 'y', status: 'READY' }] },
    });
    expect(await run(h)).toMatchObject({ kind: 'created', firstLessonFailure: null });
    expect(h.calls).toEqual(['create', 'add', 'list', 'list', 'lesson']);
  });

  it.each([
    ['a signed-out session', () => new ApiError('Unauthorized', 401)],
    ['a changed session', () => new ApiError('A sessão mudou.', 499)],
  ])('ends silently on %s, and when the page went away', async (_name, failure) => {
    const silent = harness({ last: failure() });
    expect(await run(silent)).toEqual({ kind: 'cancelled' });
    expect(silent.calls).not.toContain('lesson');

    const gone = harness();
    const outcome = createTrackWithSources({ ...DEFAULT_TRACK_FIELDS, title: 'Logaritmos' }, [FILE], gone.deps);
    await vi.advanceTimersByTimeAsync(4000);
    gone.cancel();
    await vi.runAllTimersAsync();
    expect(await outcome).toEqual({ kind: 'cancelled' });
    expect(gone.calls.filter((c) => c === 'list').length).toBeLessThanOrEqual(2);
  });

  it('a refused track stops everything with its message', async () => {
    const h = harness();
    h.deps.createTrack = async () => {
      throw new ApiError('O título da trilha é obrigatório.', 422);
    };
    expect(await run(h)).toEqual({ kind: 'failed', message: 'O título da trilha é obrigatório.' });
    expect(h.calls).toEqual([]);
  });
});
