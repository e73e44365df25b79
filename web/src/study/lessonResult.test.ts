import { describe, expect, it } from 'vitest';
import { makeLesson, makeQuestion } from '../test/studyRecords';
import {
  answeredLesson,
  computeConceptDeltas,
  disputeAlert,
  formatStudyTime,
  levelLine,
  outcomeStyle,
  OUTCOME_STYLES,
  resultAfterDispute,
  resultChips,
  resultFromLesson,
  shownScore,
} from './lessonResult';
import type { LessonAnswerResult } from './studyRecords';

const label = (level: number | null | undefined) => `Rank ${level}`;

describe('formatStudyTime', () => {
  it.each<[number | null | undefined, string | null]>([
    [undefined, null],
    [null, null],
    [0, '1min'],
    [89, '1min'],
    [90, '2min'],
    [3540, '59min'],
    [3600, '1h 0min'],
    [5400, '1h 30min'],
  ])('%s seconds read %s', (seconds, text) => {
    expect(formatStudyTime(seconds)).toBe(text);
  });
});

describe('computeConceptDeltas', () => {
  it('keeps concepts known before that moved by at least 0.005, the six largest first', () => {
    const before = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].map((name) => ({ name, p_know: 0.5 }));
    const after = [
      { name: 'a', p_know: 0.504 },
      { name: 'b', p_know: 0.6 },
      { name: 'c', p_know: 0.3 },
      { name: 'd', p_know: 0.51 },
      { name: 'e', p_know: 0.52 },
      { name: 'f', p_know: 0.47 },
      { name: 'g', p_know: 0.505 },
      { name: 'h', p_know: 0.9 },
      { name: 'novo', p_know: 0.9 },
    ];
    expect(computeConceptDeltas(before, after)?.map((d) => d.name)).toEqual(['h', 'c', 'b', 'f', 'e', 'd']);
    expect(computeConceptDeltas(before, after)?.[1]).toEqual({ name: 'c', before: 0.5, after: 0.3 });
  });

  it('a missing p_know counts as 0; nothing moved is none', () => {
    expect(computeConceptDeltas([{ name: 'a' }], [{ name: 'a', p_know: 0.2 }])).toEqual([{ name: 'a', before: 0, after: 0.2 }]);
    expect(computeConceptDeltas([{ name: 'a', p_know: 0.2 }], [{ name: 'a', p_know: 0.204 }])).toBeNull();
    expect(computeConceptDeltas([], [{ name: 'a', p_know: 1 }])).toBeNull();
  });
});

describe('results', () => {
  it('a stored lesson gives a result without rewards, holding where it has no outcome', () => {
    const lesson = makeLesson({ level: 4, level_after: null, score_correct: null, score_total: null, outcome: 'INVENTADO' });
    expect(resultFromLesson(lesson, label)).toEqual({
      lesson,
      score: { correct: 0, total: 0 },
      outcome: 'HOLD',
      level_before: 4,
      level_after: 4,
      level_label: 'Rank 4',
    });
    const moved = resultFromLesson(makeLesson({ level: 4, level_after: 5, score_correct: 3, score_total: 4, outcome: 'LEVEL_UP' }), label);
    expect(moved).toMatchObject({ score: { correct: 3, total: 4 }, outcome: 'LEVEL_UP', level_after: 5, level_label: 'Rank 5' });
  });

  it('an unknown outcome looks like HOLD', () => {
    expect(outcomeStyle('X')).toBe(OUTCOME_STYLES.HOLD);
    expect(outcomeStyle('HOLD_CAP').title).toBe('No teto da régua.');
  });

  const result = (over: Partial<LessonAnswerResult>): LessonAnswerResult => ({ lesson: makeLesson(), ...over });

  it.each<[string, Partial<LessonAnswerResult>, string]>([
    ['a raise', { level_before: 4, level_after: 5, level_label: 'Intermediário', outcome: 'LEVEL_UP' }, 'Nível 4 → 5/10: Intermediário. A próxima lição será mais dura.'],
    ['a hold', { level_before: 4, level_after: 4, outcome: 'HOLD' }, 'Nível 4/10: Rank 4. 80% sobe o nível.'],
    ['the cap', { level_before: 10, level_after: 10, outcome: 'HOLD_CAP' }, 'Nível 10/10: Rank 10.'],
    ['a fall', { level_before: 4, level_after: 3, outcome: 'LEVEL_DOWN' }, 'Nível 4 → 3/10: Rank 3. A próxima lição volta um degrau para firmar o que sustenta este.'],
  ])('the level line of %s', (_name, over, line) => {
    expect(levelLine(result(over), label)).toBe(line);
  });

  it('the chips come in order, each only when it applies', () => {
    const full = result({
      exp_awarded: 30,
      exp_result: { leveled_up: true, new_level: 8 },
      card_completed: true,
      lesson: makeLesson({ study_seconds: 5400 }),
    });
    expect(resultChips(full)).toEqual(['+30 pontos', '+1 INT', 'Nível 8 do Sistema', 'Card do dia concluído no Trello', '1h 30min de estudo']);
    expect(resultChips(result({ exp_awarded: 0, exp_result: { leveled_up: false }, lesson: makeLesson({ study_seconds: null }) }))).toEqual([]);
  });

  it('the score is the result’s, else none right of the lesson’s questions', () => {
    expect(shownScore(result({ score: { correct: 2, total: 3 } }))).toEqual({ correct: 2, total: 3, percent: 67 });
    expect(shownScore(result({ score: null, lesson: makeLesson({ questions: [makeQuestion(), makeQuestion()] }) }))).toEqual({ correct: 0, total: 2, percent: 0 });
    expect(shownScore(result({ score: { correct: 0, total: 0 } })).percent).toBe(0);
  });

  it.each([
    [{ score: { correct: 3, total: 3 }, level_moved: true, level_after: 5, exp_extra: 5 }, 'Questão anulada. Placar refeito: 3/3: nível 5/10. +5 pontos de acerto.'],
    [{ score: { correct: 2, total: 3 }, level_moved: true, level_after: 4, exp_extra: 0 }, 'Questão anulada. Placar refeito: 2/3: nível 4/10.'],
    [
      { score: { correct: 2, total: 3 }, level_moved: false, level_after: 4 },
      'Questão anulada e placar refeito (2/3). O nível não voltou atrás porque outra lição já correu depois desta.',
    ],
  ])('the dispute alert %#', (answer, text) => {
    expect(disputeAlert(answer)).toBe(text);
  });

  describe('after a dispute', () => {
    const questions = [makeQuestion(), makeQuestion()];
    // The result of a fresh answer that held level 7 at 1 of 2.
    const shown = result({
      lesson: makeLesson({ id: 'les-1', level: 7, level_after: 7, outcome: 'HOLD', questions, answers: [1, 0] }),
      score: { correct: 1, total: 2 },
      outcome: 'HOLD',
      level_before: 7,
      level_after: 7,
      level_label: 'Rank 7',
      exp_awarded: 10,
    });
    const moved = { score: { correct: 1, total: 1 }, level_moved: true, level_after: 8, exp_extra: 5 };

    it('takes the outcome and the level label from the answer’s lesson', () => {
      const lesson = makeLesson({ id: 'les-1', level: 7, level_after: 8, outcome: 'LEVEL_UP', questions });
      const after = resultAfterDispute(shown, { ...moved, lesson }, 1, label);
      expect(after).toMatchObject({ lesson, outcome: 'LEVEL_UP', level_before: 7, level_after: 8, level_label: 'Rank 8', score: { correct: 1, total: 1 }, exp_awarded: 10 });
      expect(outcomeStyle(after.outcome).kicker).toBe('[ NÍVEL ACIMA ]');
      expect(levelLine(after, label)).toBe('Nível 7 → 8/10: Rank 8. A próxima lição será mais dura.');
    });

    it('keeps the shown outcome and label when the lesson carries neither', () => {
      const lesson = makeLesson({ id: 'les-1', level: 7, level_after: null, outcome: null, questions });
      expect(resultAfterDispute(shown, { ...moved, lesson }, 1, label)).toMatchObject({ outcome: 'HOLD', level_label: 'Rank 7', level_after: 8 });
    });

    it('without a lesson marks the question annulled in the shown one', () => {
      const after = resultAfterDispute(shown, moved, 1, label);
      expect(after.lesson.questions?.map((q) => q.disputed === true)).toEqual([false, true]);
      expect(after).toMatchObject({ outcome: 'HOLD', level_after: 8, score: { correct: 1, total: 1 } });
    });
  });

  it.each<[string, unknown, string | null]>([
    ['the lesson of the answer', { lesson: makeLesson({ id: 'les-1', title: 'respondida' }) }, 'respondida'],
    ['another lesson', { lesson: makeLesson({ id: 'les-2' }) }, null],
    ['a lesson without an id', { lesson: { title: 'x' } }, null],
    ['no lesson', { score: { correct: 1, total: 1 } }, null],
    ['no answer', null, null],
  ])('the answered lesson of an answer: %s', (_name, answer, title) => {
    expect(answeredLesson(answer, 'les-1')?.title ?? null).toBe(title);
  });
});
