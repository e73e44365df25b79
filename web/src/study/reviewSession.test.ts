import { describe, expect, it } from 'vitest';
import { addToTally, EMPTY_TALLY, recoveredPercent, reviewIntervalText, reviewKindOf, spendPoints } from './reviewSession';
import type { ReviewResult } from './studyRecords';

describe('reviewIntervalText', () => {
  it.each<[unknown, string | null]>([
    [0, 'amanhã'],
    [1, 'amanhã'],
    [2, 'em 2 dias'],
    [29, 'em 29 dias'],
    [30, 'em 1 mês'],
    [44, 'em 1 mês'],
    [45, 'em 2 meses'],
    [75, 'em 3 meses'],
    [undefined, null],
    [null, null],
    ['12', null],
    [Number.NaN, null],
  ])('%s days → %s', (days, text) => {
    expect(reviewIntervalText(days)).toBe(text);
  });
});

describe('the tally', () => {
  const result = (over: Partial<ReviewResult>): ReviewResult => ({ exp_awarded: 1, intervalo_dias: 3, ...over });
  it.each<[string, { nota?: number; choice?: number }, ReviewResult | null, number]>([
    ['a quiz the service marks correct', { choice: 1 }, result({ correct: true, nota: 3 }), 1],
    ['a quiz the service marks wrong', { choice: 0 }, result({ correct: false, nota: 3 }), 0],
    ['a quiz without a verdict', { choice: 0 }, result({ correct: null, nota: null }), 0],
    ['"Bom" without correct', { nota: 3 }, result({ correct: null, nota: null }), 1],
    ['"Fácil" with the answer’s nota', { nota: 4 }, result({ nota: 4 }), 1],
    ['"Difícil" without correct', { nota: 2 }, result({ nota: 2 }), 0],
    ['"Difícil" the service calls correct', { nota: 2 }, result({ correct: true, nota: 2 }), 1],
    ['"Bom" the service re-grades to 2', { nota: 3 }, result({ nota: 2 }), 0],
    ['"Errei"', { nota: 1 }, result({ correct: false, nota: 1 }), 0],
    ['an empty answer of a flashcard', { nota: 3 }, null, 1],
  ])('%s', (_name, sent, answer, acertos) => {
    expect(addToTally(EMPTY_TALLY, answer, sent)).toEqual({ total: 1, acertos, exp: answer ? 1 : 0 });
  });

  it('adds the points earned, missing ones as 0, and gives the rounded share', () => {
    let tally = addToTally(EMPTY_TALLY, { correct: true, exp_awarded: 2 }, { choice: 0 });
    tally = addToTally(tally, { correct: false }, { choice: 1 });
    tally = addToTally(tally, { correct: false, exp_awarded: 1 }, { choice: 1 });
    expect(tally).toEqual({ total: 3, acertos: 1, exp: 3 });
    expect(recoveredPercent(tally)).toBe(33);
    expect(recoveredPercent(EMPTY_TALLY)).toBe(0);
  });
});

describe('remaining review points', () => {
  it.each<[string, number | null | undefined, number | null | undefined, number | null | undefined]>([
    ['lowered by the points earned', 3, 1, 2],
    ['never below 0', 1, 2, 0],
    ['a missing remainder counts as 0', undefined, 1, 0],
    ['nothing earned leaves it', 3, 0, 3],
    ['no points field leaves it', 3, undefined, 3],
  ])('%s', (_name, remaining, earned, after) => {
    expect(spendPoints({ total: 5, due_today: 2, exp_remaining: remaining }, { exp_awarded: earned })?.exp_remaining).toBe(after);
  });

  it('without counters there is nothing to lower', () => {
    expect(spendPoints(null, { exp_awarded: 1 })).toBeNull();
  });
});

describe('kinds', () => {
  it.each([
    ['quiz', 'exercício'],
    ['flashcard_fact', 'fato'],
    ['flashcard_relation', 'relação'],
    ['mapa_mental', 'exercício'],
  ])('%s is named %s', (kind, name) => {
    expect(reviewKindOf({ kind }).name).toBe(name);
  });
});
