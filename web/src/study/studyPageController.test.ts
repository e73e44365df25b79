import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { makeTrack } from '../test/studyRecords';
import { answerStudyPage, calculo, fisica, lessonOf } from '../test/studyPageService';
import { generationApi } from './studyApi';
import { StudyPageController, type StudyPageApi } from './studyPageController';
import type { TrackView } from './trackViewController';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

// The page's controller with the fake service, a clock that never fires and a dialog that records.
function harness() {
  const alerts: string[] = [];
  const confirms: string[] = [];
  const page = new StudyPageController({
    api: fakeApi.api as unknown as StudyPageApi,
    generation: { api: generationApi, keys: { read: () => null, write: () => {}, clear: () => {} } },
    clock: { now: () => 0, after: () => () => {} },
    dialog: {
      alert: async (text) => void alerts.push(text),
      confirm: async (text) => (confirms.push(text), true),
    },
  });
  const { generation, trackView: track } = page;
  const view = () => track.getState().view as TrackView;
  return { page, generation, track, alerts, confirms, view };
}

let h: ReturnType<typeof harness>;

beforeEach(async () => {
  fakeApi.reset();
  answerStudyPage([fisica, calculo]);
  h = harness();
  h.page.load();
  await flushMicrotasks();
});
afterEach(() => h.page.dispose());

describe('the page over its list, view and form', () => {
  it('after dispose a late answer changes nothing and the generation client stops', async () => {
    const held = fakeApi.hold('getPendingLesson');
    void h.track.selectTrack(fisica);
    await held.called;
    const before = [h.page.getState(), h.track.getState()];
    h.page.dispose();
    held.resolve(lessonOf(fisica, { title: 'Tarde demais' }));
    await flushMicrotasks();
    expect([h.page.getState(), h.track.getState()]).toEqual(before);
    expect(h.track.getState()).toBe(before[1]);
    const polls = fakeApi.callsOf('getLatestLessonGeneration').length;
    h.generation.refresh();
    await flushMicrotasks();
    expect(fakeApi.callsOf('getLatestLessonGeneration')).toHaveLength(polls);
  });

  it('a generation that succeeds while the overlay is open waits for the close', async () => {
    h.track.startLesson();
    fakeApi.answer('getPendingLesson', lessonOf(calculo, { id: 'les-nova', title: 'A lição gerada' }));
    fakeApi.answer('getLatestLessonGeneration', { operation_id: 'op-1', track_id: 'trk-calc', kind: 'GENERATE_LESSON', status: 'SUCCEEDED' });
    h.generation.refresh();
    await flushMicrotasks();
    expect(fakeApi.callsOf('getPendingLesson').length).toBeGreaterThan(1);
    expect(h.view().pending?.title).toBe('Lição de trk-calc');
    await h.track.closeOverlay();
    expect(h.view().pending?.title).toBe('A lição gerada');
  });

  it('a live refresh with the overlay open updates the track but leaves the lesson alone', async () => {
    h.track.startLesson();
    const lessons = fakeApi.callsOf('getPendingLesson').length;
    fakeApi.answer('listStudyTracks', [{ ...calculo, title: 'Cálculo I (revisto)' }]);
    await h.page.refresh();
    expect(h.view().track.title).toBe('Cálculo I (revisto)');
    expect(fakeApi.callsOf('getPendingLesson')).toHaveLength(lessons);
    expect(h.view().overlay).toEqual({ stage: 'ler', revisando: null });
  });
});

describe('the calls between the list, the view and the form', () => {
  const listReads = () => fakeApi.callsOf('listStudyTracks').length;
  it.each<[string, () => Promise<unknown>, (v: ReturnType<typeof h.track.getState>['view']) => void, boolean]>([
    [
      'a created track is listed and selected',
      async () => {
        const created = makeTrack({ id: 'trk-log', title: 'Logaritmos' });
        fakeApi.answer('createStudyTrack', created);
        fakeApi.answer('listStudyTracks', [fisica, calculo, created]);
        h.page.trackForm.openForm();
        h.page.trackForm.setFields((fields) => ({ ...fields, title: 'Logaritmos' }));
        await h.page.trackForm.createTrack();
      },
      (v) => expect(v).toMatchObject({ kind: 'track', track: { id: 'trk-log' } }),
      true,
    ],
    [
      'an abandoned track leaves nothing selected',
      async () => {
        fakeApi.answer('deleteStudyTrack', null);
        await h.page.abandon();
      },
      (v) => expect(v).toEqual({ kind: 'none' }),
      true,
    ],
    [
      'an extended track is the selected record at once',
      async () => h.page.extended({ ...calculo, title: 'Cálculo I (estendida)' }),
      (v) => expect(v).toMatchObject({ track: { title: 'Cálculo I (estendida)' } }),
      true,
    ],
    [
      'a lesson asked for another track selects it from the list',
      async () => {
        fakeApi.answer('startLessonGeneration', { operation_id: 'op-2', track_id: 'trk-fis', kind: 'GENERATE_LESSON', status: 'QUEUED' });
        expect(await h.page.requestLesson(fisica.id)).toBe(true);
      },
      (v) => expect(v).toMatchObject({ track: { id: 'trk-fis' }, lessonLoading: false }),
      false,
    ],
  ])('%s', async (_name, act, check, readsList) => {
    const before = listReads();
    await act();
    await flushMicrotasks();
    check(h.track.getState().view);
    expect(listReads() > before).toBe(readsList);
  });

  it('a failed first list shows the list\'s failure and auto-selects nothing', async () => {
    h.page.dispose();
    fakeApi.fail('listStudyTracks', 503, 'Fora do ar.');
    h = harness();
    h.page.load();
    await flushMicrotasks();
    expect(h.page.trackList.getState()).toEqual({ kind: 'failed', error: 'Fora do ar.' });
    expect(h.track.getState().view).toEqual({ kind: 'none' });
  });
});

describe('failures', () => {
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

describe('back and Escape', () => {
  it.each<[string, () => void, { tutor: boolean; canvas: boolean; immersive: boolean; overlay: boolean }]>([
    ['the canvas goes first', () => (h.page.openCanvas(), h.track.setImmersive(true)), { tutor: false, canvas: false, immersive: true, overlay: true }],
    ['then immersive mode', () => h.track.setImmersive(true), { tutor: false, canvas: false, immersive: false, overlay: true }],
    ['then the overlay', () => {}, { tutor: false, canvas: false, immersive: false, overlay: false }],
    ['never over the tutor', () => h.page.openTutor({ mode: 'help' }), { tutor: true, canvas: false, immersive: false, overlay: true }],
  ])('Escape: %s', (_name, arrange, after) => {
    h.track.startLesson();
    arrange();
    h.page.escape();
    const state = h.page.getState();
    expect({ tutor: state.tutor !== null, canvas: state.canvasOpen, immersive: h.view().immersive, overlay: h.view().overlay !== null }).toEqual(after);
  });

  it('"native:back" closes the tutor, then the overlay, then is not the page\'s', () => {
    expect(h.page.backAction()).toBeNull();
    h.track.startLesson();
    h.page.openTutor({ mode: 'help' });
    h.page.backAction()!();
    expect(h.page.getState().tutor).toBeNull();
    h.page.backAction()!();
    expect(h.view().overlay).toBeNull();
    expect(h.page.backAction()).toBeNull();
  });
});
