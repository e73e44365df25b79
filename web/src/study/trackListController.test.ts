import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/apiClient';
import { fakeApi } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { answerStudyPage, calculo, fisica } from '../test/studyPageService';
import type { StudyTrack } from './studyRecords';
import { TrackListController, type TrackList, type TrackListCollaborators } from './trackListController';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

let listed: StudyTrack[][];
let list: TrackListController;

beforeEach(() => {
  fakeApi.reset();
  answerStudyPage([fisica, calculo]);
  listed = [];
  list = new TrackListController({ api: fakeApi.api as unknown as TrackListCollaborators['api'], listed: (tracks) => void listed.push(tracks) });
});

const ids = (state: TrackList) => (state.kind === 'ready' ? state.tracks.map((t) => t.id) : state.kind);

describe('the list as the page shows it', () => {
  it.each<[string, () => Promise<unknown>, unknown, string | null]>([
    ['a first read shows the tracks', async () => {}, ['trk-fis', 'trk-calc'], null],
    [
      'a first read that fails shows the failure alone',
      async () => fakeApi.fail('listStudyTracks', 503, 'Fora do ar.'),
      'failed',
      'Fora do ar.',
    ],
    [
      'a read that fails over the tracks keeps them and names the failure',
      async () => {
        await list.load();
        fakeApi.fail('listStudyTracks', new ApiError('', 500));
      },
      ['trk-fis', 'trk-calc'],
      'Falha ao carregar as trilhas.',
    ],
    [
      'a read that fails over an empty list shows the failure alone',
      async () => {
        fakeApi.answer('listStudyTracks', []);
        await list.load();
        fakeApi.fail('listStudyTracks', new ApiError('', 500));
      },
      'failed',
      'Falha ao carregar as trilhas.',
    ],
    [
      'the read after a failure shows the tracks without it',
      async () => {
        fakeApi.failOnce('listStudyTracks', new ApiError('', 500));
        await list.load();
      },
      ['trk-fis', 'trk-calc'],
      null,
    ],
  ])('%s', async (_name, arrange, shown, error) => {
    expect(list.getState()).toEqual({ kind: 'loading' });
    await arrange();
    await list.load();
    const state = list.getState();
    expect(ids(state)).toEqual(shown);
    expect(state.kind === 'loading' ? null : state.error).toBe(error);
  });

  it('a retry after a failed first read shows loading until it answers', async () => {
    fakeApi.failOnce('listStudyTracks', new ApiError('', 500));
    await list.load();
    const held = fakeApi.hold('listStudyTracks');
    const retry = list.load();
    expect(list.getState()).toEqual({ kind: 'loading' });
    held.resolve([calculo]);
    await retry;
    expect(ids(list.getState())).toEqual(['trk-calc']);
  });

  it('only the newest read counts; each read still answers its own list', async () => {
    const older = fakeApi.hold('listStudyTracks');
    const first = list.load();
    await older.called;
    fakeApi.answer('listStudyTracks', [calculo]);
    await list.load();
    older.resolve([fisica]);
    expect(await first).toEqual([fisica]);
    await flushMicrotasks();
    expect(ids(list.getState())).toEqual(['trk-calc']);
    expect(listed).toEqual([[calculo]]);
  });

  it('the failure of a read overtaken by a newer one is dropped', async () => {
    const older = fakeApi.hold('listStudyTracks');
    void list.load();
    await older.called;
    await list.load();
    older.reject(new ApiError('', 500));
    await flushMicrotasks();
    expect(list.getState()).toMatchObject({ kind: 'ready', error: null });
  });
});
