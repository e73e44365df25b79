import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/apiClient';
import { fakeApi } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { makeConcept, makeDoubt } from '../test/studyRecords';
import { answerStudyPage, calculo, fisica, lessonOf } from '../test/studyPageService';
import type { RecordId } from './kit/kitRecords';
import { TrackViewController, withDoubt, withReviewItem, type TrackView, type TrackViewApi } from './trackViewController';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

// The view over the fake service, with Cálculo I selected and its lesson read, as the page selects it.
function harness() {
  const bound: Array<RecordId | null> = [];
  const track = new TrackViewController({ api: fakeApi.api as unknown as TrackViewApi, selected: (id) => void bound.push(id) });
  const view = () => track.getState().view as TrackView;
  return { track, bound, view };
}

let h: ReturnType<typeof harness>;

beforeEach(async () => {
  fakeApi.reset();
  answerStudyPage([fisica, calculo]);
  h = harness();
  await h.track.selectTrack(calculo);
  await flushMicrotasks();
});
afterEach(() => h.track.dispose());

describe('answers that arrive after the view moved on', () => {
  it.each<[string, (held: { resolve: (v?: unknown) => void }) => Promise<void>, (v: TrackView) => void]>([
    [
      'a selection overtaken by a newer one',
      async (held) => {
        fakeApi.answerOnce('getPendingLesson', lessonOf(calculo, { title: 'A lição nova' }));
        void h.track.selectTrack(calculo);
        await flushMicrotasks();
        held.resolve(lessonOf(fisica, { title: 'A lição velha' }));
      },
      (v) => expect(v).toMatchObject({ track: { id: 'trk-calc' }, pending: { title: 'A lição nova' }, lessonLoading: false }),
    ],
    [
      'a selection of a track abandoned meanwhile',
      async (held) => {
        h.track.deselect();
        held.resolve(lessonOf(fisica));
      },
      (v) => expect(v).toEqual({ kind: 'none' }),
    ],
  ])('%s changes nothing', async (_name, move, check) => {
    const held = fakeApi.hold('getPendingLesson');
    void h.track.selectTrack(fisica);
    await held.called;
    await move(held);
    await flushMicrotasks();
    check(h.view());
  });

  it('the concepts of a read that a newer one replaced are dropped, and so are the sources', async () => {
    const concepts = fakeApi.hold('getStudyKnowledge');
    const sources = fakeApi.hold('listTrackSources');
    const lesson = h.view().pending;
    void h.track.reloadConcepts();
    void h.track.loadSources(calculo.id, true);
    await concepts.called;
    fakeApi.answerOnce('getStudyKnowledge', { concepts: [makeConcept({ name: 'Novo' })] });
    fakeApi.answerOnce('listTrackSources', { sources: [{ id: 's-novo', title: 'Nova' }] });
    await h.track.reloadConcepts();
    await h.track.loadSources(calculo.id, true);
    concepts.resolve({ concepts: [makeConcept({ name: 'Velho' })] });
    sources.resolve({ sources: [{ id: 's-velho', title: 'Velha' }] });
    await flushMicrotasks();
    expect(h.view().concepts.map((c) => c.name)).toEqual(['Novo']);
    expect(h.view().sources.sources.map((s) => s.id)).toEqual(['s-novo']);
    expect(h.view().pending).toBe(lesson);
  });

  it('a tree read under way when an answer forgets the concepts is dropped for the one after it', async () => {
    const first = fakeApi.hold('getStudyKnowledgeAll');
    h.track.openTree();
    await first.called;
    fakeApi.answer('getStudyKnowledgeAll', { concepts: [makeConcept({ name: 'Depois da resposta' })] });
    h.track.clearAllConcepts();
    await flushMicrotasks();
    first.resolve({ concepts: [makeConcept({ name: 'Antes da resposta' })] });
    await flushMicrotasks();
    expect(h.track.getState().allConcepts?.map((c) => c.name)).toEqual(['Depois da resposta']);
    expect(fakeApi.callsOf('getStudyKnowledgeAll')).toHaveLength(2);
  });

  it('the lesson generation follows every change of the selected track, not a reselection', async () => {
    await h.track.selectTrack(calculo);
    await h.track.selectTrack(fisica);
    h.track.deselect();
    expect(h.bound).toEqual(['trk-calc', 'trk-fis', null]);
  });
});

describe('the pending lesson after the overlay', () => {
  it.each<[string, () => void, string | null]>([
    ['is read again on close and applied', () => {}, 'A seguinte'],
    ['is not applied when the overlay opened again meanwhile', () => h.track.startLesson(), 'Lição de trk-calc'],
    ['is not applied when another track was selected meanwhile', () => void h.track.selectTrack(fisica), null],
  ])('%s', async (_name, meanwhile, title) => {
    h.track.startLesson();
    h.track.setPendingLesson({ ...h.view().pending!, answered_at: '2026-12-16T12:00:00Z' });
    const held = fakeApi.hold('getPendingLesson');
    void h.track.closeOverlay();
    await held.called;
    // While the next lesson is read, the answered one is not offered.
    expect(h.view()).toMatchObject({ overlay: null, lessonLoading: true });
    meanwhile();
    held.resolve(lessonOf(calculo, { id: 'les-seguinte', title: 'A seguinte' }));
    await flushMicrotasks();
    if (title === null) expect(h.view().track.id).toBe('trk-fis');
    else expect(h.view().pending?.title).toBe(title);
    expect(h.view().lessonLoading).toBe(false);
  });

  it('an answered lesson stays answered while its re-read fails, until one succeeds', async () => {
    h.track.startLesson();
    const answered = { ...h.view().pending!, answered_at: '2026-12-16T12:00:00Z' };
    h.track.setPendingLesson(answered);
    fakeApi.fail('getPendingLesson', new ApiError('', 500));
    await h.track.closeOverlay();
    expect(h.view()).toMatchObject({ overlay: null, lessonLoading: false, pending: answered });
    expect(h.view().error).toBe('Falha ao carregar a lição.');
    // Another failed try changes nothing; the first that succeeds brings the next lesson.
    await h.track.rereadLesson();
    expect(h.view().pending).toBe(answered);
    fakeApi.answer('getPendingLesson', lessonOf(calculo, { id: 'les-seguinte', title: 'A seguinte' }));
    await h.track.rereadLesson();
    expect(h.view()).toMatchObject({ lessonLoading: false, pending: { id: 'les-seguinte' } });
    expect(h.view().error).toBeNull();
  });
});

describe('failures', () => {
  it.each<[string, () => void, () => Promise<unknown>, string]>([
    ['a lesson read', () => fakeApi.fail('getPendingLesson', new ApiError('', 500)), () => h.track.selectTrack(calculo), 'Falha ao carregar a lição.'],
    ['the next lesson', () => fakeApi.fail('getPendingLesson', new ApiError('', 500)), () => h.track.loadNextLesson(), 'Falha ao carregar a próxima lição.'],
  ])('%s names itself in the page error', async (_name, script, act, text) => {
    script();
    await act();
    await flushMicrotasks();
    expect(h.view().error).toBe(text);
  });
});

it('the tutor\'s doubts land in the selected track\'s list', () => {
  h.track.doubtRegistered(makeDoubt({ id: 'd-1' }));
  h.track.doubtSaved('d-1', 'rv-9');
  expect(h.view().doubts.map((d) => [d.id, d.review_item_id])).toEqual([['d-1', 'rv-9']]);
});

it.each([
  ['a new doubt goes first', [makeDoubt({ id: 'a' })], makeDoubt({ id: 'b' }), ['b', 'a']],
  ['a listed doubt is replaced by id', [makeDoubt({ id: 'a' }), makeDoubt({ id: 'b', question: 'velha' })], makeDoubt({ id: 'b', question: 'nova' }), ['b', 'a']],
  ['a registration without a doubt changes nothing', [makeDoubt({ id: 'a' })], null, ['a']],
])('tutor doubts: %s', (_name, list, doubt, ids) => {
  const next = withDoubt(list, doubt);
  expect(next.map((d) => d.id)).toEqual(ids);
  if (doubt) expect(next[0]).toBe(doubt);
});

it('a doubt saved for review takes the item id, else keeps its own, else "1"', () => {
  const list = [makeDoubt({ id: 'a', review_item_id: 'rv-old' }), makeDoubt({ id: 'b', review_item_id: null })];
  expect(withReviewItem(list, 'a', 'rv-new')[0].review_item_id).toBe('rv-new');
  expect(withReviewItem(list, 'a', null)[0].review_item_id).toBe('rv-old');
  expect(withReviewItem(list, 'b', undefined)[1].review_item_id).toBe('1');
});
