import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { makeOperation } from '../test/studyRecords';
import { asStudyOperation, getLatestGeneration, getPendingLesson, getReviewDue, listLessons, listTrackDoubts, reviewFlashcard, reviewQuiz } from './studyApi';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

beforeEach(() => fakeApi.reset());

describe('study calls', () => {
  it('asks for thirty review items', async () => {
    await getReviewDue();
    expect(fakeApi.callsOf('getStudyReviewDue')).toEqual([[30]]);
  });

  it('sends a note for a flashcard and a choice for a quiz, never both', async () => {
    await reviewFlashcard('rv-1', 4);
    await reviewQuiz('rv-2', 2);
    const bodies = fakeApi.callsOf('reviewStudyItem').map(([id, body]) => [id, JSON.parse(JSON.stringify(body))]);
    expect(bodies).toEqual([
      ['rv-1', { nota: 4 }],
      ['rv-2', { choice: 2 }],
    ]);
  });

  it.each<[string, unknown, boolean]>([
    ['null', null, false],
    ['an empty object', {}, false],
    ['an empty status', { operation_id: 'op-1', status: '' }, false],
    ['a text', 'QUEUED', false],
    ['an operation', makeOperation(), true],
  ])('a generation answer of %s is an operation: %s', async (_name, answer, isOperation) => {
    expect(asStudyOperation(answer) !== null).toBe(isOperation);
    fakeApi.answer('getLatestLessonGeneration', answer);
    const signal = new AbortController().signal;
    expect((await getLatestGeneration('trk-1', signal)) !== null).toBe(isOperation);
    expect(fakeApi.callsOf('getLatestLessonGeneration')).toEqual([['trk-1', signal]]);
  });

  it.each<[string, unknown, 'lesson' | 'none']>([
    ['null', null, 'none'],
    ['no body', undefined, 'none'],
    ['an empty object', {}, 'none'],
    ['a null id', { id: null }, 'none'],
    ['a text', 'les-1', 'none'],
    ['a lesson', { id: 'les-1', title: 'Limites' }, 'lesson'],
    ['a numeric id', { id: 0 }, 'lesson'],
  ])('a pending-lesson answer of %s reads as %s', async (_name, answer, read) => {
    fakeApi.answer('getPendingLesson', answer);
    const lesson = await getPendingLesson('trk-1');
    expect(lesson === null ? 'none' : 'lesson').toBe(read);
    if (lesson !== null) expect(lesson).toBe(answer);
    expect(fakeApi.callsOf('getPendingLesson')).toEqual([['trk-1']]);
  });

  it.each<[string, unknown, unknown[] | null, unknown[]]>([
    ['a list', [{ id: 'les-1' }], [{ id: 'les-1' }], [{ id: 'les-1' }]],
    ['an empty list', [], [], []],
    ['null', null, null, []],
    ['an object', { lessons: [] }, null, []],
  ])('a history or doubts answer of %s', async (_name, answer, history, doubts) => {
    fakeApi.answer('listStudyLessons', answer);
    fakeApi.answer('listStudyDoubts', answer);
    expect(await listLessons('trk-1', 30)).toEqual(history);
    expect(await listTrackDoubts('trk-1')).toEqual(doubts);
    expect(fakeApi.callsOf('listStudyLessons')).toEqual([['trk-1', 30]]);
    expect(fakeApi.callsOf('listStudyDoubts')).toEqual([[{ trackId: 'trk-1' }]]);
  });
});
