import { fakeApi } from '../test/fakeApi';
import { makePaper } from '../test/paperRecords';
import { settle } from '../test/settle';
import { LecturePlayer, realLectureClock } from './lecturePlayer';
import { PaperLibraryController, type PaperLibraryApi } from './paperLibraryController';
import type { PaperReview, PaperZoom } from './paperRecords';
import { PaperStudioController, TRACK_FAILED_TEXT, type PaperStudioApi } from './paperStudioController';

const zoomOf = (id: string, page: number): PaperZoom =>
  ({ id, concept_name: `Conceito ${id}`, excerpt: 'trecho', answer_md: 'Explicação.', depth: 1, page_number: page, presentation_action: { page, camera: null, agent_annotations: [] } }) as unknown as PaperZoom;

// The studio over a real library of papers, as the page wires them; the library starts on the first.
async function setUp(papers: PaperReview[] = [makePaper()]) {
  fakeApi.reset();
  fakeApi.answer('listPaperReviews', papers);
  fakeApi.answer('getPaperReview', ([id]: unknown[]) => papers.find((p) => p.id === id) ?? null);
  const player = new LecturePlayer({
    api: { getAudio: async () => null },
    audio: null,
    speech: null,
    clock: realLectureClock,
    urls: { create: () => 'blob:x', revoke: () => {} },
  });
  const alerts: string[] = [];
  const library = new PaperLibraryController({
    api: fakeApi.api as unknown as PaperLibraryApi,
    alert: (text) => alerts.push(text),
    confirm: async () => true,
  });
  const controller = new PaperStudioController({
    api: fakeApi.api as unknown as PaperStudioApi,
    player,
    library,
    alert: (message) => alerts.push(message),
    now: () => 0,
  });
  controller.start();
  await library.reload();
  await settle();
  return { controller, library, player, alerts, paper: () => library.paper() };
}

describe('PaperStudioController', () => {
  it('creates one track per key at a time and links the answer to the paper', async () => {
    const { controller, paper } = await setUp();
    const held = fakeApi.hold('createTrackFromPaperConcept');
    void controller.createTrack({ concept_name: 'Meia-vida' });
    void controller.createTrack({ concept_name: 'Meia-vida' });
    expect([...controller.getState().creatingTrackKeys]).toEqual(['Meia-vida']);
    held.resolve({ track: { id: 't9' } });
    await settle();
    expect(fakeApi.callsOf('createTrackFromPaperConcept')).toHaveLength(1);
    expect(paper()?.linked_track_id).toBe('t9');
    expect(controller.getState().creatingTrackKeys.size).toBe(0);
  });

  it.each([
    ['a failure shows the fallback text', false, [TRACK_FAILED_TEXT]],
    ['after dispose a failure shows nothing', true, []],
  ])('%s', async (_, dispose, expected) => {
    const { controller, alerts } = await setUp();
    const held = fakeApi.hold('createTrackFromPaperConcept');
    void controller.createTrack({ concept_name: 'Meia-vida' });
    if (dispose) controller.dispose();
    held.reject('');
    await settle();
    expect(alerts).toEqual(expected);
  });

  it('dispose ends the player with the studio', async () => {
    const { controller, player } = await setUp();
    let heard = 0;
    player.subscribe(() => (heard += 1));
    controller.dispose();
    player.setPlaying(true);
    expect(player.getState().playing).toBe(false);
    expect(heard).toBe(0);
  });

  describe('a zoom belongs to the paper it was asked on', () => {
    const A = makePaper({ id: 'a', title: 'Primeiro', zooms: [], zoom_count: 0 });
    const B = makePaper({ id: 'b', title: 'Segundo', zooms: [], zoom_count: 0 });

    it.each([
      ['answers', (held: ReturnType<typeof fakeApi.hold>) => held.resolve(zoomOf('za', 7)), []],
      ['fails', (held: ReturnType<typeof fakeApi.hold>) => held.reject(new Error('')), []],
    ])('an answer that %s after the paper changed is never drawn on the other one', async (_name, settleZoom, alerted) => {
      const { controller, library, player, alerts, paper } = await setUp([A, B]);
      const held = fakeApi.hold('askPaperCognitiveZoom');
      void controller.askZoom({ concept_name: 'Meia-vida' });
      expect(controller.getState().zoomPending).toBe(true);
      library.select('b');
      await settle();
      expect(controller.getState().zoomPending).toBe(false);
      settleZoom(held);
      await settle();
      expect(paper()?.id).toBe('b');
      expect(paper()?.zooms).toEqual([]);
      expect(controller.getState()).toMatchObject({ currentZoom: null, zoomPending: false });
      expect(player.getState().activeZoomAction).toBeNull();
      expect(alerts).toEqual(alerted);
    });

    it('a late answer is appended to its own paper, and a track for it is never asked on another', async () => {
      const { controller, library, paper } = await setUp([A, B]);
      const held = fakeApi.hold('askPaperCognitiveZoom');
      void controller.askZoom({ concept_name: 'Meia-vida' });
      library.select('b');
      await settle();
      held.resolve(zoomOf('za', 7));
      await settle();
      expect(library.getState().list.find((p) => p.id === 'a')).toMatchObject({ zoom_count: 1, zooms: [{ id: 'za' }] });
      await controller.createTrack({ concept_name: 'Conceito za', zoom_id: 'za' });
      await controller.makeReviewCard(zoomOf('za', 7));
      expect(fakeApi.callsOf('createTrackFromPaperConcept')).toEqual([]);
      expect(fakeApi.callsOf('paperZoomToReviewItem')).toEqual([]);

      // On its own paper, the zoom's track goes to that paper.
      fakeApi.answer('getPaperReview', () => ({ ...A, zooms: [zoomOf('za', 7)], zoom_count: 1 }));
      library.select('a');
      await settle();
      fakeApi.answer('createTrackFromPaperConcept', { track: { id: 't1' } });
      await controller.createTrack({ concept_name: 'Conceito za', zoom_id: 'za' });
      expect(fakeApi.callsOf('createTrackFromPaperConcept').map(([id]) => id)).toEqual(['a']);
      expect(paper()?.zooms?.[0].spawned_track_id).toBe('t1');
    });

    it('an answer on the same paper becomes the current zoom and moves the stage', async () => {
      const { controller, player, paper } = await setUp([A, B]);
      fakeApi.answer('askPaperCognitiveZoom', zoomOf('za', 3));
      await controller.askZoom({ concept_name: 'Meia-vida' });
      expect(controller.getState().currentZoom?.id).toBe('za');
      expect(player.getState().activeZoomAction).toMatchObject({ page: 3 });
      expect(paper()).toMatchObject({ zoom_count: 1, zooms: [{ id: 'za' }] });
    });
  });

  it('asks one zoom at a time: a second ask while one is pending sends nothing', async () => {
    const { controller, paper } = await setUp([makePaper({ zooms: [], zoom_count: 0 })]);
    const held = fakeApi.hold('askPaperCognitiveZoom');
    void controller.askZoom({ concept_name: 'Primeiro' });
    await controller.askZoom({ concept_name: 'Segundo' });
    expect(fakeApi.callsOf('askPaperCognitiveZoom')).toHaveLength(1);
    held.resolve(zoomOf('z1', 1));
    await settle();
    expect(controller.getState()).toMatchObject({ zoomPending: false, currentZoom: { id: 'z1' } });
    expect(paper()?.zooms?.map((z) => z.id)).toEqual(['z1']);
  });
});
