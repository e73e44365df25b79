import { describe, expect, it } from 'vitest';
import { makeLesson, makeQuestion, makeTrack } from '../test/studyRecords';
import {
  allTrackGroups,
  answersTarget,
  answersToSend,
  articleFontSize,
  buildTutorRequest,
  countsTime,
  dayMonth,
  hintRequest,
  lessonNumber,
  questionReviewChange,
  secondsToSend,
  selectionActive,
  stageEnabled,
  startTimeSpan,
  stepZoom,
  treeNodeRequest,
  type OverlayState,
  type TimeSpanDeps,
} from './lessonOverlay';
import type { StudyLesson } from './studyRecords';

const four = makeLesson({ questions: [makeQuestion(), makeQuestion(), makeQuestion(), makeQuestion()] });

describe('lessonNumber', () => {
  const dated = (lesson_date: string | null) => makeLesson({ id: `l-${lesson_date}`, lesson_date });
  const history = [dated('2026-12-18'), dated('2026-12-17'), dated('2026-12-16'), dated(null)];
  it.each<[string, StudyLesson | null, number | null | undefined, number | null]>([
    ['no lesson', null, 12, null],
    ['no generated lessons', dated('2026-12-16'), 0, null],
    ['a missing counter', dated('2026-12-16'), undefined, null],
    ['the newest lesson', dated('2026-12-18'), 12, 12],
    ['two later lessons', dated('2026-12-16'), 12, 10],
    ['a missing date counts as empty text, before every date', dated(null), 12, 9],
    ['never below 1', dated('2026-12-16'), 1, 1],
  ])('%s', (_name, lesson, generated, expected) => {
    expect(lessonNumber(lesson, makeTrack({ lessons_generated: generated }), history)).toBe(expected);
  });
});

describe('going to the answers and sending them', () => {
  it.each<[string, StudyLesson, Record<string, number>, boolean, unknown]>([
    ['a shown result', four, {}, true, { stage: 'resultado' }],
    ['an answered lesson', { ...four, answered_at: '2026-12-16T10:00:00Z' }, {}, false, { stage: 'resultado' }],
    ['nothing answered', four, {}, false, { stage: 'responder', qIndex: 0 }],
    ['left halfway', four, { 0: 1, 1: 2, 3: 0 }, false, { stage: 'responder', qIndex: 2 }],
    ['all answered: the last question', four, { 0: 1, 1: 2, 2: 0, 3: 0 }, false, { stage: 'responder', qIndex: 3 }],
    ['no questions', makeLesson({ questions: [] }), {}, false, { stage: 'responder', qIndex: 0 }],
  ])('%s', (_name, lesson, answers, shown, target) => {
    expect(answersTarget(lesson, answers, shown)).toEqual(target);
  });

  it('sends one entry per question in order, -1 where none was chosen', () => {
    expect(answersToSend(four, { 2: 3, 0: 1 })).toEqual([1, -1, 3, -1]);
    expect(answersToSend(makeLesson({ questions: null }), { 0: 1 })).toEqual([]);
  });

  it('the seconds sent are whole and at most twelve hours', () => {
    expect([0, 12.4, 12.5, 43199.7, 99999, -3].map(secondsToSend)).toEqual([0, 12, 13, 43200, 43200, 0]);
  });
});

describe('the stage navigation', () => {
  const lesson = makeLesson();
  it.each<[string, StudyLesson | null, boolean, boolean, Record<string, boolean>]>([
    ['no lesson', null, false, false, { ler: false, responder: false, resultado: false, arvore: true }],
    ['a pending lesson', lesson, true, false, { ler: true, responder: true, resultado: false, arvore: true }],
    ['an answered lesson', lesson, false, true, { ler: true, responder: false, resultado: true, arvore: true }],
  ])('%s', (_name, shown, canAnswer, hasResult, expected) => {
    for (const [stage, enabled] of Object.entries(expected)) {
      expect(stageEnabled(stage as 'ler', { lesson: shown, canAnswer, hasResult })).toBe(enabled);
    }
  });
});

describe('reading preferences and the article', () => {
  it.each([
    [1.5, 1, 1.5],
    [1.45, 1, 1.5],
    [0.95, -1, 0.9],
    [0.9, -1, 0.9],
    [1.15, 1, 1.25],
    [1.15, -1, 1.05],
  ] as const)('zoom %s stepped %s gives %s', (zoom, direction, expected) => {
    expect(stepZoom(zoom, direction)).toBe(expected);
  });

  it('the text size is 16 px times the zoom, to one decimal; the date is sliced as text', () => {
    expect(articleFontSize(1.15)).toBe(18.4);
    expect(articleFontSize(0.95)).toBe(15.2);
    expect(dayMonth('2026-12-16')).toBe('16/12');
    expect(dayMonth('2026-02-31')).toBe('31/02');
    expect(dayMonth('')).toBe('');
  });
});

describe('tutor requests', () => {
  const track = makeTrack({ id: 'trk-1', title: 'Cálculo I', level: 4, lessons_generated: 12 });
  const lesson = makeLesson({ id: 'les-1', level: 5 });

  it('defaults to a doubt about the displayed lesson, with the level and lesson number in the context', () => {
    expect(buildTutorRequest({ mode: 'help' }, { track, lesson, lessonNumber: 12 })).toEqual({
      mode: 'help',
      excerpt: '',
      track: { id: 'trk-1', title: 'Cálculo I' },
      lesson,
      existing: null,
      contexto: 'Cálculo I · nível 5/10 · Lição 12',
    });
    expect(buildTutorRequest({}, { track, lesson, lessonNumber: null }).contexto).toBe('Cálculo I · nível 5/10 · Lição ·');
    expect(buildTutorRequest({}, { track, lesson: null, lessonNumber: null }).contexto).toBe('Cálculo I · nível 4/10');
  });

  it('a tree node of another track asks without a lesson and under that track', () => {
    expect(treeNodeRequest({ name: 'Ondas', grp: 'Física', trackId: 'trk-2' }, track, lesson)).toEqual({
      mode: 'doubt',
      excerpt: 'Conceito: Ondas',
      track: { id: 'trk-2', title: 'Física' },
      lesson: null,
      contexto: 'Física · mapa de conhecimento',
    });
    const own = treeNodeRequest({ name: 'Limites', grp: '', trackId: 'trk-1' }, track, lesson);
    expect(own).toMatchObject({ track: { id: 'trk-1', title: 'Cálculo I' }, lesson, contexto: 'Cálculo I · mapa de conhecimento' });
    expect(treeNodeRequest({ name: 'Limites', trackId: null }, track, lesson)).toMatchObject({ track: { id: 'trk-1' }, lesson });
  });

  it('a hint names the question and its options, never the key', () => {
    const request = hintRequest(track, four, 1);
    expect(request).toEqual({
      mode: 'hint',
      questionIndex: 1,
      excerpt: 'Qual é a derivada de $x^2$?\nOpções: A) $x$ · B) $2x$ · C) $x^3/3$ · D) $2$',
      contexto: 'Cálculo I · questão 2 de 4',
    });
    const five = makeLesson({ questions: [makeQuestion({ options: ['a', 'b', 'c', 'd', 'e'] })] });
    expect(hintRequest(track, five, 0).excerpt).toContain('D) d · 5) e');
  });

  it('the tutor review swaps a corrected lesson in and drops an invalid answer', () => {
    const corrected = makeLesson({ id: 'les-1' });
    expect(questionReviewChange({ status: 'invalid', lesson: corrected, question_index: 2 })).toEqual({ lesson: corrected, index: 2, dropAnswer: true });
    expect(questionReviewChange({ status: 'changed', lesson: corrected, index: 0 })).toEqual({ lesson: corrected, index: 0, dropAnswer: false });
    for (const review of [
      { status: 'unavailable', lesson: corrected, index: 0 },
      { status: 'invalid', lesson: null, index: 0 },
      { status: 'invalid', lesson: { title: 'sem id' }, index: 0 },
      { status: 'changed', lesson: corrected },
      null,
    ]) {
      expect(questionReviewChange(review)).toBeNull();
    }
  });
});

describe('the knowledge tree and the selection', () => {
  it('groups all concepts by track in the order of first appearance, titled by the listed track', () => {
    const tracks = [makeTrack({ id: 'a', title: 'Cálculo' }), makeTrack({ id: 2, title: 'Física' })];
    const groups = allTrackGroups(
      [
        { name: 'Ondas', track_id: '2' },
        { name: 'Limites', track_id: 'a' },
        { name: 'Óptica', track_id: 2 },
        { name: 'Verbos', track_id: 'sumida' },
      ],
      tracks,
    );
    expect(groups?.map((g) => [g.titulo, g.conceitos.map((c) => c.name)])).toEqual([
      ['Física', ['Ondas', 'Óptica']],
      ['Cálculo', ['Limites']],
      ['trilha', ['Verbos']],
    ]);
    expect(allTrackGroups(null, tracks)).toBeNull();
  });

  it('the selection is watched only at reading and result, with nothing over the lesson', () => {
    const at = (stage: OverlayState['stage']): OverlayState => ({ stage, revisando: null });
    expect(selectionActive(at('ler'), false, false)).toBe(true);
    expect(selectionActive(at('resultado'), false, false)).toBe(true);
    expect(selectionActive(at('responder'), false, false)).toBe(false);
    expect(selectionActive(at('ler'), true, false)).toBe(false);
    expect(selectionActive(at('ler'), false, true)).toBe(false);
    expect(selectionActive(null, false, false)).toBe(false);
  });
});

describe('active study time', () => {
  function fakeTime() {
    const stored = new Map<string, number>();
    let now = 0;
    let visible = true;
    let tick: (() => void) | null = null;
    const listeners = new Set<() => void>();
    const deps: TimeSpanDeps = {
      now: () => now,
      isVisible: () => visible,
      onVisibilityChange: (listener) => {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
      setInterval: (fn) => {
        tick = fn;
        return 1;
      },
      clearInterval: () => {
        tick = null;
      },
      read: (id) => stored.get(String(id)) ?? 0,
      write: (id, seconds) => stored.set(String(id), Math.min(43200, seconds)),
    };
    const advance = (seconds: number) => {
      for (let s = 0; s < seconds; s += 5) {
        now += 5000;
        tick?.();
      }
    };
    const setVisible = (on: boolean) => {
      visible = on;
      listeners.forEach((l) => l());
    };
    return { deps, stored, advance, setVisible, listeners, running: () => tick !== null };
  }

  it('ten minutes with four of them hidden store about 360 seconds', () => {
    const time = fakeTime();
    const span = startTimeSpan('les-1', time.deps);
    time.advance(180);
    time.setVisible(false);
    time.advance(240);
    time.setVisible(true);
    time.advance(180);
    span.end();
    expect(time.stored.get('les-1')).toBeCloseTo(360, 5);
    expect(time.running()).toBe(false);
    expect(time.listeners.size).toBe(0);
  });

  it('adds to what is stored, never past twelve hours, and counts nothing after its end', () => {
    const time = fakeTime();
    time.stored.set('les-1', 43190);
    const span = startTimeSpan('les-1', time.deps);
    time.advance(60);
    span.flush();
    expect(time.stored.get('les-1')).toBe(43200);
    span.end();
    time.advance(60);
    expect(time.stored.get('les-1')).toBe(43200);
  });

  it.each<[string, Partial<Parameters<typeof countsTime>[0]>, boolean]>([
    ['reading the pending lesson', {}, true],
    ['answering it', { overlay: { stage: 'responder', revisando: null } }, true],
    ['a reopened lesson', { overlay: { stage: 'ler', revisando: makeLesson() } }, false],
    ['the result', { overlay: { stage: 'resultado', revisando: null } }, false],
    ['the tree', { overlay: { stage: 'arvore', revisando: null } }, false],
    ['with the tutor open', { tutorOpen: true }, false],
    ['with the canvas open', { canvasOpen: true }, false],
    ['while submitting', { submitting: true }, false],
    ['without a pending lesson', { lessonId: null }, false],
    ['closed', { overlay: null }, false],
  ])('%s', (_name, over, expected) => {
    expect(
      countsTime({ overlay: { stage: 'ler', revisando: null }, tutorOpen: false, canvasOpen: false, submitting: false, lessonId: 'les-1', ...over }),
    ).toBe(expected);
  });
});
