import { describe, expect, it } from 'vitest';
import { makeTrack } from '../test/studyRecords';
import { DEFAULT_LEVEL_LABELS, levelLabelIn, newTrackBody, pendingLessons, sourcesFromList, DEFAULT_TRACK_FIELDS } from './studyPageState';
import {
  isLateLesson,
  lessonKicker,
  lessonSentence,
  otherWaitingTracks,
  otherWaitingText,
  rewardText,
  sourceAddedMessage,
  sourceIconKind,
  studyToday,
  trackButtonLine,
  waitingLessonsTotal,
  waitingText,
} from './trackRules';

const label = (level: number | string | null | undefined) => levelLabelIn(DEFAULT_LEVEL_LABELS, level);

describe('the day of a lesson is São Paulo’s', () => {
  it.each([
    ['02:30 UTC is still the previous day', '2026-12-16T02:30:00Z', '2026-12-15'],
    ['03:00 UTC is midnight there', '2026-12-16T03:00:00Z', '2026-12-16'],
    ['late evening there is the next day in UTC', '2026-12-16T23:59:00-03:00', '2026-12-16'],
  ])('%s', (_name, instant, day) => {
    expect(studyToday(new Date(instant))).toBe(day);
  });

  it.each([
    ['today', '2026-12-16', false],
    ['yesterday', '2026-12-15', true],
    ['without a date', null, false],
    ['tomorrow', '2026-12-17', false],
  ])('a lesson dated %s is late: %s', (_name, date, late) => {
    expect(isLateLesson({ lesson_date: date }, '2026-12-16')).toBe(late);
  });

  it('kicker and reward read the level', () => {
    expect(lessonKicker({ level: 4 }, true, label)).toBe('LIÇÃO ATRASADA · NÍVEL 4: RANK D+');
    expect(lessonKicker({ level: 4 }, false, label)).toBe('LIÇÃO DO DIA · NÍVEL 4: RANK D+');
    expect(rewardText(4)).toBe('até +100 pontos · +1 INT');
    expect(lessonSentence(4, 0)).toBe('4 questões no seu nível. Seu nível sobe com 80% de acerto e diminui abaixo de 50%.');
    expect(lessonSentence(4, 2)).toBe(
      '4 questões no seu nível, geradas a partir das suas 2 fonte(s). Seu nível sobe com 80% de acerto e diminui abaixo de 50%.',
    );
  });
});

describe('lessons waiting', () => {
  it.each([
    [5, 7, 0],
    [12, 11, 1],
    [null, null, 0],
    [3, undefined, 3],
  ])('%s generated and %s answered wait %s', (generated, answered, waiting) => {
    expect(pendingLessons({ lessons_generated: generated, lessons_answered: answered })).toBe(waiting);
  });

  it('counts only active tracks and names the others waiting', () => {
    const tracks = [
      makeTrack({ id: 'a', lessons_generated: 3, lessons_answered: 1 }),
      makeTrack({ id: 'b', lessons_generated: 2, lessons_answered: 1 }),
      makeTrack({ id: 'c', lessons_generated: 9, lessons_answered: 1, status: 'ABANDONED' }),
      makeTrack({ id: 'd', lessons_generated: 1, lessons_answered: 1 }),
      makeTrack({ id: 'e', lessons_generated: 4, lessons_answered: 3 }),
    ];
    expect(waitingLessonsTotal(tracks)).toBe(4);
    expect(otherWaitingTracks(tracks, { id: 'a' }).map((t) => t.id)).toEqual(['b', 'e']);
    expect(otherWaitingText(2)).toBe('Mas 2 lições esperam em outras trilhas:');
    expect(otherWaitingText(1)).toBe('Mas uma lição espera em outra trilha:');
    expect([waitingText(1), waitingText(3)]).toEqual(['lição esperando', '3 lições esperando']);
  });
});

it.each([
  ['with questions and a streak', {}, 'nv 4/10 · Rank D+ · 11 lições · 75% de acerto · 3d seguidos'],
  ['without questions, one day', { total_questions: 0, streak_days: 1, lessons_answered: 0 }, 'nv 4/10 · Rank D+ · 0 lições · sem histórico'],
])('the track button line %s', (_name, over, line) => {
  expect(trackButtonLine(makeTrack(over), label)).toBe(line);
});

it.each([
  ['Stewart cap 3.PDF', 'pdf'],
  ['https://www.youtube.com/watch?v=x', 'youtube'],
  ['https://youtu.be/x', 'youtube'],
  ['Anotação: Cálculo I 2026-12-09.png', 'pen'],
  ['anotacao solta', 'pen'],
  ['rascunho.PNG', 'pen'],
  ['notas.md', 'text'],
  [null, 'text'],
])('the source %s gets the %s icon', (title, kind) => {
  expect(sourceIconKind(title)).toBe(kind);
});

it('labels fall back to the level as text, then "?"', () => {
  expect([label(10), label('3'), label(11), label(null)]).toEqual(['Rank S', 'Rank D', '?', '?']);
  expect(levelLabelIn({ '7': 'Avançado' }, 7)).toBe('Avançado');
});

it.each([
  ['empty numbers', { level: '', questions_per_lesson: '' }, 1, 4],
  ['zeros', { level: 0, questions_per_lesson: '0' }, 1, 4],
  ['not numbers', { level: 'x', questions_per_lesson: 'abc' }, 1, 4],
  ['typed numbers', { level: '6', questions_per_lesson: '10' }, 6, 10],
])('the new track body with %s', (_name, over, level, questions) => {
  expect(newTrackBody({ ...DEFAULT_TRACK_FIELDS, title: ' Logaritmos ', ...over })).toEqual({
    title: ' Logaritmos ',
    topic: '',
    guidance: '',
    level,
    questions_per_lesson: questions,
  });
});

it('a sources answer fills what it misses', () => {
  expect(sourcesFromList(null)).toEqual({ loading: false, sources: [], indexing: 0, configured: true });
  expect(sourcesFromList({ sources: [{ id: 's' }], indexing: 2, configured: false })).toEqual({
    loading: false,
    sources: [{ id: 's' }],
    indexing: 2,
    configured: false,
  });
});

it('an added source says whether it was already indexed', () => {
  expect(sourceAddedMessage({ title: 'a.pdf', status: 'READY' })).toBe('✅ "a.pdf" já estava indexada.');
  expect(sourceAddedMessage({ title: 'a.pdf', status: 'PROCESSING' })).toBe('✅ "a.pdf" enviada: o motor de estudo está indexando (alguns minutos).');
});
