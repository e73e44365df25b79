import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/apiClient';
import { fakeApi } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { makeConcept, makeDoubt, makeTrack } from '../test/studyRecords';
import { answerStudyPage, calculo, fisica, lessonOf } from '../test/studyPageService';
import { LessonGenerationClient } from './LessonGenerationClient';
import { generationApi } from './studyApi';
import { StudyPageController, withDoubt, withReviewItem, type StudyPageApi, type TrackView } from './studyPageController';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

// The page's controller with the fake service, a clock the test moves and a dialog that records.
function harness() {
  const timers: Array<{ at: number; run: () => void }> = [];
  let now = 0;
  const alerts: string[] = [];
  const confirms: string[] = [];
  const generation = new LessonGenerationClient({ api: generationApi, keys: { read: () => null, write: () => {}, clear: () => {} } });
  const page = new StudyPageController({
    api: fakeApi.api as unknown as StudyPageApi,
    generation,
    clock: {
      now: () => now,
      after: (ms, run) => {
        const timer = { at: now + ms, run };
        timers.push(timer);
        return () => void timers.splice(timers.indexOf(timer) >>> 0, 1);
      },
    },
    dialog: {
      alert: async (text) => void alerts.push(text),
      confirm: async (text) => (confirms.push(text), true),
    },
  });
  const view = () => page.getState().view as TrackView;
  const advance = async (ms: number) => {
    now += ms;
    for (const timer of timers.filter((t) => t.at <= now)) {
      timers.splice(timers.indexOf(timer), 1);
      timer.run();
    }
    await flushMicrotasks();
  };
  return { page, generation, alerts, confirms, view, advance, timers };
}

let h: ReturnType<typeof harness>;

beforeEach(async () => {
  fakeApi.reset();
  answerStudyPage([fisica, calculo]);
  h = harness();
  h.page.start();
  await flushMicrotasks();
});
afterEach(() => h.page.dispose());

describe('answers that arrive after the view moved on', () => {
  it.each<[string, (held: { resolve: (v?: unknown) => void }) => Promise<void>, (v: TrackView) => void]>([
    [
      'a selection overtaken by a newer one',
      async (held) => {
        fakeApi.answerOnce('getPendingLesson', lessonOf(calculo, { title: 'A lição nova' }));
        void h.page.selectTrack(calculo);
        await flushMicrotasks();
        held.resolve(lessonOf(fisica, { title: 'A lição velha' }));
      },
      (v) => expect(v).toMatchObject({ track: { id: 'trk-calc' }, pending: { title: 'A lição nova' }, lessonLoading: false }),
    ],
    [
      'a selection of a track abandoned meanwhile',
      async (held) => {
        await h.page.abandon();
        held.resolve(lessonOf(fisica));
      },
      (v) => expect(v).toEqual({ kind: 'none' }),
    ],
  ])('%s changes nothing', async (_name, move, check) => {
    const held = fakeApi.hold('getPendingLesson');
    void h.page.selectTrack(fisica);
    await held.called;
    await move(held);
    await flushMicrotasks();
    check(h.view());
  });

  it('the concepts of a read that a newer one replaced are dropped, and so are the sources', async () => {
    const concepts = fakeApi.hold('getStudyKnowledge');
    const sources = fakeApi.hold('listTrackSources');
    const lesson = h.view().pending;
    void h.page.reloadConcepts();
    void h.page.loadSources(calculo.id, true);
    await concepts.called;
    fakeApi.answerOnce('getStudyKnowledge', { concepts: [makeConcept({ name: 'Novo' })] });
    fakeApi.answerOnce('listTrackSources', { sources: [{ id: 's-novo', title: 'Nova' }] });
    await h.page.reloadConcepts();
    await h.page.loadSources(calculo.id, true);
    concepts.resolve({ concepts: [makeConcept({ name: 'Velho' })] });
    sources.resolve({ sources: [{ id: 's-velho', title: 'Velha' }] });
    await flushMicrotasks();
    expect(h.view().concepts.map((c) => c.name)).toEqual(['Novo']);
    expect(h.view().sources.sources.map((s) => s.id)).toEqual(['s-novo']);
    expect(h.view().pending).toBe(lesson);
  });

  it('after dispose a late answer changes nothing and the generation client stops', async () => {
    const held = fakeApi.hold('getPendingLesson');
    void h.page.selectTrack(fisica);
    await held.called;
    const before = h.page.getState();
    h.page.dispose();
    held.resolve(lessonOf(fisica, { title: 'Tarde demais' }));
    await flushMicrotasks();
    expect(h.page.getState()).toBe(before);
    const polls = fakeApi.callsOf('getLatestLessonGeneration').length;
    h.generation.refresh();
    await flushMicrotasks();
    expect(fakeApi.callsOf('getLatestLessonGeneration')).toHaveLength(polls);
  });
});

describe('the pending lesson after the overlay', () => {
  it.each<[string, () => void, string | null]>([
    ['is read again on close and applied', () => {}, 'A seguinte'],
    ['is not applied when the overlay opened again meanwhile', () => h.page.startLesson(), 'Lição de trk-calc'],
    ['is not applied when another track was selected meanwhile', () => void h.page.selectTrack(fisica), null],
  ])('%s', async (_name, meanwhile, title) => {
    h.page.startLesson();
    h.page.setPendingLesson({ ...h.view().pending!, answered_at: '2026-12-16T12:00:00Z' });
    const held = fakeApi.hold('getPendingLesson');
    void h.page.closeOverlay();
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
    h.page.startLesson();
    const answered = { ...h.view().pending!, answered_at: '2026-12-16T12:00:00Z' };
    h.page.setPendingLesson(answered);
    fakeApi.fail('getPendingLesson', new ApiError('', 500));
    await h.page.closeOverlay();
    expect(h.view()).toMatchObject({ overlay: null, lessonLoading: false, pending: answered });
    expect(h.page.getState().pageError).toBe('Falha ao carregar a lição.');
    // Another failed try changes nothing; the first that succeeds brings the next lesson.
    await h.page.rereadLesson();
    expect(h.view().pending).toBe(answered);
    fakeApi.answer('getPendingLesson', lessonOf(calculo, { id: 'les-seguinte', title: 'A seguinte' }));
    await h.page.rereadLesson();
    expect(h.view()).toMatchObject({ lessonLoading: false, pending: { id: 'les-seguinte' } });
    expect(h.page.getState().pageError).toBe('');
  });

  it('a generation that succeeds while the overlay is open waits for the close', async () => {
    h.page.startLesson();
    fakeApi.answer('getPendingLesson', lessonOf(calculo, { id: 'les-nova', title: 'A lição gerada' }));
    fakeApi.answer('getLatestLessonGeneration', { operation_id: 'op-1', track_id: 'trk-calc', kind: 'GENERATE_LESSON', status: 'SUCCEEDED' });
    h.generation.refresh();
    await flushMicrotasks();
    expect(fakeApi.callsOf('getPendingLesson').length).toBeGreaterThan(1);
    expect(h.view().pending?.title).toBe('Lição de trk-calc');
    await h.page.closeOverlay();
    expect(h.view().pending?.title).toBe('A lição gerada');
  });

  it('a live refresh with the overlay open updates the track but leaves the lesson alone', async () => {
    h.page.startLesson();
    const lessons = fakeApi.callsOf('getPendingLesson').length;
    fakeApi.answer('listStudyTracks', [{ ...calculo, title: 'Cálculo I (revisto)' }]);
    await h.page.refresh();
    expect(h.view().track.title).toBe('Cálculo I (revisto)');
    expect(fakeApi.callsOf('getPendingLesson')).toHaveLength(lessons);
    expect(h.view().overlay).toEqual({ stage: 'ler', revisando: null });
  });
});

describe('failures', () => {
  it.each<[string, () => void, () => Promise<unknown>, string]>([
    ['a lesson read', () => fakeApi.fail('getPendingLesson', new ApiError('', 500)), () => h.page.selectTrack(calculo), 'Falha ao carregar a lição.'],
    ['the next lesson', () => fakeApi.fail('getPendingLesson', new ApiError('', 500)), () => h.page.loadNextLesson(), 'Falha ao carregar a próxima lição.'],
    ['the track list', () => fakeApi.fail('listStudyTracks', 503, 'Fora do ar.'), () => h.page.loadTracks(), 'Fora do ar.'],
  ])('%s names itself in the page error', async (_name, script, act, text) => {
    script();
    await act();
    await flushMicrotasks();
    expect(h.page.getState().pageError).toBe(text);
  });

  it.each<[string, () => void, () => Promise<unknown>, string]>([
    ['abandoning', () => fakeApi.fail('deleteStudyTrack', 500, 'Sem permissão.'), () => h.page.abandon(), 'Falha ao abandonar: Sem permissão.'],
    ['a handwritten note', () => fakeApi.fail('addTrackSourceFile', 413, 'Grande demais.'), () => h.page.saveNote(new File(['x'], 'nota.png')), 'Falha ao salvar a anotação: Grande demais.'],
    ['a lesson request', () => fakeApi.fail('startLessonGeneration', 503, 'Indisponível.'), () => h.page.requestLesson(calculo.id), 'Indisponível.'],
  ])('%s shows the message in an alert and keeps the page', async (_name, script, act, text) => {
    h.page.openCanvas();
    script();
    const before = h.view();
    await act();
    expect(h.alerts).toEqual([text]);
    expect(h.view()).toBe(before);
    expect(h.page.getState().canvasOpen).toBe(true);
  });
});

it('a creation waiting for its sources ends without a word when the page goes', async () => {
  fakeApi.answer('createStudyTrack', makeTrack({ id: 'trk-log', title: 'Logaritmos' }));
  fakeApi.answer('addTrackSourceUrl', { source_id: 's-1', status: 'processing' });
  h.page.openForm();
  h.page.setFields((fields) => ({ ...fields, title: 'Logaritmos' }));
  h.page.setPendingSources([{ kind: 'url', url: 'https://exemplo.org/log' }]);
  const created = h.page.createTrack();
  await flushMicrotasks();
  expect(h.page.getState().form.progress).toBe('aguardando o processamento das fontes…');
  expect(h.timers).toHaveLength(1);
  h.page.dispose();
  await created;
  expect(h.timers).toHaveLength(0);
  expect(fakeApi.callsOf('startLessonGeneration')).toEqual([]);
  expect(h.alerts).toEqual([]);
});

describe('back and Escape', () => {
  it.each<[string, () => void, { tutor: boolean; canvas: boolean; immersive: boolean; overlay: boolean }]>([
    ['the canvas goes first', () => (h.page.openCanvas(), h.page.setImmersive(true)), { tutor: false, canvas: false, immersive: true, overlay: true }],
    ['then immersive mode', () => h.page.setImmersive(true), { tutor: false, canvas: false, immersive: false, overlay: true }],
    ['then the overlay', () => {}, { tutor: false, canvas: false, immersive: false, overlay: false }],
    ['never over the tutor', () => h.page.openTutor({ mode: 'help' }), { tutor: true, canvas: false, immersive: false, overlay: true }],
  ])('Escape: %s', (_name, arrange, after) => {
    h.page.startLesson();
    arrange();
    h.page.escape();
    const state = h.page.getState();
    expect({ tutor: state.tutor !== null, canvas: state.canvasOpen, immersive: h.view().immersive, overlay: h.view().overlay !== null }).toEqual(after);
  });

  it('"native:back" closes the tutor, then the overlay, then is not the page\'s', () => {
    expect(h.page.backAction()).toBeNull();
    h.page.startLesson();
    h.page.openTutor({ mode: 'help' });
    h.page.backAction()!();
    expect(h.page.getState().tutor).toBeNull();
    h.page.backAction()!();
    expect(h.view().overlay).toBeNull();
    expect(h.page.backAction()).toBeNull();
  });
});

it('the tutor\'s doubts land in the selected track\'s list', () => {
  h.page.doubtRegistered(makeDoubt({ id: 'd-1' }));
  h.page.doubtSaved('d-1', 'rv-9');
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
