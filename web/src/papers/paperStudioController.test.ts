import { fakeApi } from '../test/fakeApi';
import { makePaper } from '../test/paperRecords';
import { settle } from '../test/settle';
import { LecturePlayer, realLectureClock } from './lecturePlayer';
import type { PaperReview } from './paperRecords';
import { PaperStudioController, TRACK_FAILED_TEXT, type PaperStudioApi } from './paperStudioController';

function setUp(paper: PaperReview = makePaper()) {
  fakeApi.reset();
  const player = new LecturePlayer({
    api: { getAudio: async () => null },
    audio: null,
    speech: null,
    clock: realLectureClock,
    urls: { create: () => 'blob:x', revoke: () => {} },
  });
  const alerts: string[] = [];
  let shown: PaperReview | null = paper;
  const controller = new PaperStudioController({
    api: fakeApi.api as unknown as PaperStudioApi,
    player,
    now: () => 0,
    page: () => ({
      paper: shown,
      setPaper: (next) => {
        shown = typeof next === 'function' ? next(shown) : next;
      },
      reloadList: () => {},
      showAlert: (message) => alerts.push(message),
      currentSection: null,
    }),
  });
  return { controller, player, alerts, paper: () => shown };
}

describe('PaperStudioController', () => {
  it('creates one track per key at a time and links the answer to the paper', async () => {
    const { controller, paper } = setUp();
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
    const { controller, alerts } = setUp();
    const held = fakeApi.hold('createTrackFromPaperConcept');
    void controller.createTrack({ concept_name: 'Meia-vida' });
    if (dispose) controller.dispose();
    held.reject('');
    await settle();
    expect(alerts).toEqual(expected);
  });

  it('dispose ends the player with the studio', () => {
    const { controller, player } = setUp();
    let heard = 0;
    player.subscribe(() => (heard += 1));
    controller.dispose();
    player.setPlaying(true);
    expect(player.getState().playing).toBe(false);
    expect(heard).toBe(0);
  });
});
