import { describe, expect, it } from 'vitest';
import type { PaperReview } from './paperRecords';
import { answersToSend, isRightAnswer, mergeGradedPaper, prerequisiteGraphGroup, storedResultOf, studySeconds } from './paperVerification';

const paper = (over: Partial<PaperReview> = {}) =>
  ({
    id: 'p1',
    title: 'Meia-vida da memória',
    prerequisites_dag: [
      { id: 'c1', name: 'Atenção', parents: [], domain: 'Aprendizado', why_needed: 'base', page: 2 },
      { id: 'c2', name: 'Regressão', parents: ['Atenção', 'Atenção'], domain: 'Estatística' },
      { id: 'c3', name: 'Nunca perguntado' },
    ],
    questions: [
      { prompt: 'q1', options: ['a', 'b'], answer_index: 1, concepts: [' Atenção '] },
      { prompt: 'q2', options: ['a', 'b'], answer_index: 0, concepts: ['atenção', 'Regressão'] },
      { prompt: 'q3', options: ['a', 'b', 'c'], answer_index: 2, concepts: ['REGRESSÃO'] },
    ],
    ...over,
  }) as PaperReview;

describe('prerequisiteGraphGroup', () => {
  it('measures nothing before the verification is answered', () => {
    const [group] = prerequisiteGraphGroup(paper({ answers: [1, 0, 2] }));
    expect(group.titulo).toBe('Meia-vida da memória');
    for (const c of group.conceitos) {
      expect(c).toMatchObject({ opportunities: 0, correct: 0 });
      expect(c).not.toHaveProperty('p_know');
    }
  });

  it('tallies trimmed, lower-cased concepts of answered questions; a blank is wrong; a text index counts', () => {
    const [group] = prerequisiteGraphGroup(paper({ answered_at: '2025-05-01T10:00:00Z', answers: ['1', -1, 2] as never }));
    const byName = Object.fromEntries(group.conceitos.map((c) => [c.name, c]));
    expect(byName['Atenção']).toMatchObject({ opportunities: 2, correct: 1, p_know: 0.5, page: 2, domain: 'Aprendizado', why_needed: 'base' });
    expect(byName['Regressão']).toMatchObject({ opportunities: 2, correct: 1, p_know: 0.5, parents: ['Atenção'], page: 1 });
    expect(byName['Nunca perguntado']).toMatchObject({ opportunities: 0, correct: 0, parents: [] });
    expect(byName['Nunca perguntado']).not.toHaveProperty('p_know');
  });

  it('gives no group without prerequisites and a default title without one', () => {
    expect(prerequisiteGraphGroup(paper({ prerequisites_dag: [] }))).toEqual([]);
    expect(prerequisiteGraphGroup(null)).toEqual([]);
    expect(prerequisiteGraphGroup(paper({ title: '' }))[0].titulo).toBe('Fundamentos do Artigo');
  });
});

describe('the quiz', () => {
  it('sends -1 for blanks', () => {
    expect(answersToSend(4, { 0: 2, 2: 0 })).toEqual([2, -1, 0, -1]);
  });

  it.each([
    ['three seconds after opening', 1_000_000 + 3_000, 1_000_000, 5],
    ['ten minutes after opening', 1_000_000 + 600_400, 1_000_000, 600],
    ['without a recorded opening', 1_000_000, null, 60],
  ])('counts %s as %s seconds', (_name, now, start, seconds) => {
    expect(studySeconds(now, start)).toBe(seconds);
  });

  it('lays the graded paper over the loaded one and keeps the loaded zooms', () => {
    const loaded = paper({ zooms: [{ id: 'z1' }] as never, zoom_count: 1 });
    const merged = mergeGradedPaper(loaded, { id: 'p1', answered_at: 'now', score_correct: 2, zooms: [] } as never);
    expect(merged).toMatchObject({ answered_at: 'now', score_correct: 2, zoom_count: 1, title: 'Meia-vida da memória' });
    expect(merged.zooms).toEqual([{ id: 'z1' }]);
    expect(mergeGradedPaper(loaded, null)).toBe(loaded);
  });

  it('tells right answers by number, never a blank', () => {
    expect([isRightAnswer('2', 2), isRightAnswer(-1, -1), isRightAnswer(undefined, 0), isRightAnswer(null, 0), isRightAnswer(1, 2)]).toEqual([
      true,
      false,
      false,
      false,
      false,
    ]);
  });

  it('shows the stored result of an answered paper only', () => {
    expect(storedResultOf(paper({ answered_at: 'x', score_correct: 2, score_total: 3 }))).toEqual({ score: { correct: 2, total: 3 }, exp_awarded: 0 });
    expect(storedResultOf(paper())).toBeNull();
  });
});
