import { makeLesson, makeTrack } from '../test/studyRecords';
import { LessonFlowController, SUBMIT_FAILED_TEXT, type LessonFlowLink } from './lessonFlowController';
import type { LessonAnswerResult } from './studyRecords';

function setUp(answer: () => Promise<LessonAnswerResult>) {
  const lesson = makeLesson({ id: 'les-1' });
  const link: LessonFlowLink = {
    overlay: { stage: 'responder', revisando: null },
    setOverlay: vi.fn(),
    track: makeTrack(),
    pendingLesson: lesson,
    setPendingLesson: vi.fn(),
    concepts: [],
    levelLabel: () => '',
    tutorOpen: false,
    handwritingOpen: false,
    refreshTracks: vi.fn(async () => {}),
    reloadHistory: vi.fn(async () => []),
    reloadConcepts: vi.fn(async () => []),
    reloadStats: vi.fn(async () => {}),
    clearAllConcepts: vi.fn(),
    loadNextLesson: vi.fn(async () => null),
    showAlert: vi.fn(),
  };
  const api = { answerStudyLesson: vi.fn(answer), disputeQuestion: vi.fn(async () => ({})) };
  const flow = new LessonFlowController({ link: () => link, api: api as never, flushTime: () => {} });
  return { flow, link, api, lesson };
}

describe('LessonFlowController', () => {
  it('sends once however often it is pressed, then shows the result stage', async () => {
    const { flow, link, api, lesson } = setUp(async () => ({ lesson }));
    flow.choose(0, 2);
    const sent = flow.submit();
    void flow.submit();
    await sent;
    expect(api.answerStudyLesson).toHaveBeenCalledTimes(1);
    expect(flow.getState()).toMatchObject({ submitting: false, answered: { lesson } });
    expect(link.setOverlay).toHaveBeenLastCalledWith({ stage: 'resultado', revisando: null });
  });

  it.each([
    { name: 'a failure', answer: () => Promise.reject(new Error('x')) },
    { name: 'an answer', answer: async () => ({}) as LessonAnswerResult },
  ])('$name after the overlay went away changes nothing', async ({ answer }) => {
    const { flow, link } = setUp(answer);
    const sent = flow.submit();
    flow.dispose();
    await sent;
    expect(flow.getState()).toMatchObject({ submitting: true, submitError: null, answered: null });
    expect(link.setOverlay).not.toHaveBeenCalled();
  });

  it('a failed send says so, in the fallback text when the failure has none, and can be sent again', async () => {
    const { flow, api } = setUp(() => Promise.reject(new Error('Sem rede')));
    await flow.submit();
    expect(flow.getState()).toMatchObject({ submitting: false, submitError: 'Sem rede' });
    api.answerStudyLesson.mockImplementationOnce(() => Promise.reject(null));
    await flow.submit();
    expect(flow.getState().submitError).toBe(SUBMIT_FAILED_TEXT);
    expect(api.answerStudyLesson).toHaveBeenCalledTimes(2);
  });
});
