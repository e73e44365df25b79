// The result stage's rules without React: how each outcome looks, the study time, the banner's
// level line and chips, the concepts that moved, and the result rebuilt from a stored lesson.
import { ArrowDown, ArrowUp, Crown, Minus, type Icon } from '@phosphor-icons/react';
import type { DisputeResult, LessonAnswerResult, LessonOutcome, StudyLesson } from './studyRecords';
import { sameId, type ConceptMastery, type RecordId } from './kit/kitRecords';
import { lessonOutcome } from './studyRecords';
import { pKnow } from './kit/conceptLayout';

export type OutcomeColour = 'ok' | 'warn' | 'gold' | 'bad';

export interface OutcomeStyle {
  /** The style token: `var(--ok)`, and `var(--ok-text)` for text. */
  colour: OutcomeColour;
  Icon: Icon;
  kicker: string;
  title: string;
}

export const OUTCOME_STYLES: Readonly<Record<LessonOutcome, OutcomeStyle>> = {
  LEVEL_UP: { colour: 'ok', Icon: ArrowUp, kicker: '[ NÍVEL ACIMA ]', title: 'A régua subiu.' },
  HOLD: { colour: 'warn', Icon: Minus, kicker: '[ NÍVEL MANTIDO ]', title: 'Consolide antes de subir.' },
  HOLD_CAP: { colour: 'gold', Icon: Crown, kicker: '[ NO LIMITE DA ESCALA ]', title: 'No teto da régua.' },
  LEVEL_DOWN: { colour: 'bad', Icon: ArrowDown, kicker: '[ QUILLMARK RECUA ]', title: 'Reconstruindo a base.' },
};

/** The style of an outcome; anything unknown looks like "HOLD". */
export function outcomeStyle(outcome: unknown): OutcomeStyle {
  return OUTCOME_STYLES[lessonOutcome(outcome)];
}

/** "1h 30min", "2min"; at least one minute; null without a number. */
export function formatStudyTime(seconds: number | null | undefined): string | null {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds)) return null;
  const minutes = Math.max(1, Math.round(seconds / 60));
  return minutes >= 60 ? `${Math.floor(minutes / 60)}h ${minutes % 60}min` : `${minutes}min`;
}

export interface ConceptDelta {
  name: string;
  /** The `p_know` before the answer, or null. */
  before: number | null;
  after: number;
}

const MIN_DELTA = 0.005;
const MAX_DELTAS = 6;


/**
 * The concepts that moved with an answer: those known before whose mastery changed by at least
 * 0.005, the largest six moves first; null when none moved.
 */
export function computeConceptDeltas(before: readonly ConceptMastery[], after: readonly ConceptMastery[]): ConceptDelta[] | null {
  const old = new Map(before.map((concept) => [concept.name, concept]));
  const moved = after
    .filter((concept) => old.has(concept.name))
    .map((concept) => ({ name: concept.name, before: pKnow(old.get(concept.name)!), after: pKnow(concept) }))
    .filter((delta) => Math.abs(delta.after - delta.before) >= MIN_DELTA)
    .sort((a, b) => Math.abs(b.after - b.before) - Math.abs(a.after - a.before))
    .slice(0, MAX_DELTAS);
  return moved.length > 0 ? moved : null;
}

/** The result of an answered lesson reopened from the history: no rewards, only what it stored. */
export function resultFromLesson(lesson: StudyLesson, levelLabel: (level: number | null | undefined) => string): LessonAnswerResult {
  const levelAfter = lesson.level_after ?? lesson.level ?? null;
  return {
    lesson,
    score: { correct: lesson.score_correct ?? 0, total: lesson.score_total ?? 0 },
    outcome: lessonOutcome(lesson.outcome),
    level_before: lesson.level ?? null,
    level_after: levelAfter,
    level_label: levelLabel(levelAfter),
  };
}

function isLesson(value: unknown): value is StudyLesson {
  if (typeof value !== 'object' || value === null) return false;
  const id = (value as { id?: unknown }).id;
  return (typeof id === 'string' && id !== '') || typeof id === 'number';
}

/** The lesson of `lessonId` that an answer or a dispute answer carries, if it carries one. */
export function answeredLesson(answer: unknown, lessonId: RecordId): StudyLesson | null {
  const lesson = typeof answer === 'object' && answer !== null ? (answer as { lesson?: unknown }).lesson : undefined;
  return isLesson(lesson) && sameId(lesson.id, lessonId) ? lesson : null;
}

/**
 * The shown result after a dispute: the answer laid over it. The outcome and the level's label
 * come from the answer's lesson when it carries them, so that a dispute that moved the level reads
 * the same in the kicker and in the level line; without a lesson the question is marked annulled.
 */
export function resultAfterDispute(
  result: LessonAnswerResult,
  answer: DisputeResult & { lesson?: unknown },
  index: number,
  levelLabel: (level: number | null | undefined) => string,
): LessonAnswerResult {
  const merged = { ...result, ...answer } as LessonAnswerResult;
  const lesson = answer.lesson;
  if (isLesson(lesson)) {
    return {
      ...merged,
      outcome: typeof lesson.outcome === 'string' && lesson.outcome !== '' ? lesson.outcome : merged.outcome,
      level_label: typeof lesson.level_after === 'number' ? levelLabel(lesson.level_after) : merged.level_label,
    };
  }
  const questions = (result.lesson?.questions ?? []).map((question, at) => (at === index ? { ...question, disputed: true } : question));
  return { ...merged, lesson: { ...result.lesson, questions } };
}

/** The score shown: the result's, else 0 of the lesson's questions. */
export function shownScore(result: LessonAnswerResult): { correct: number; total: number; percent: number } {
  const correct = result.score?.correct ?? 0;
  const total = result.score ? (result.score.total ?? 0) : (result.lesson?.questions?.length ?? 0);
  return { correct, total, percent: total > 0 ? Math.round((correct / total) * 100) : 0 };
}

const OUTCOME_TAILS: Partial<Record<LessonOutcome, string>> = {
  LEVEL_UP: ' A próxima lição será mais dura.',
  HOLD: ' 80% sobe o nível.',
  LEVEL_DOWN: ' A próxima lição volta um degrau para firmar o que sustenta este.',
};

/** "Nível 4 → 5/10: Rank C. A próxima lição será mais dura." */
export function levelLine(result: LessonAnswerResult, levelLabel: (level: number | null | undefined) => string): string {
  const before = result.level_before;
  const after = result.level_after ?? before;
  const label = result.level_label || levelLabel(after);
  const levels = before === after || before === null || before === undefined ? `${after ?? '·'}` : `${before} → ${after ?? '·'}`;
  return `Nível ${levels}/10: ${label}.${OUTCOME_TAILS[lessonOutcome(result.outcome)] ?? ''}`;
}

/** The banner's chips in their order, each only when it applies. */
export function resultChips(result: LessonAnswerResult): string[] {
  const chips: string[] = [];
  const points = result.exp_awarded ?? 0;
  if (points > 0) chips.push(`+${points} pontos`, '+1 INT');
  if (result.exp_result?.leveled_up === true) chips.push(`Nível ${result.exp_result.new_level ?? '·'} do Sistema`);
  if (result.card_completed === true) chips.push('Card do dia concluído no Trello');
  const time = formatStudyTime(result.lesson?.study_seconds);
  if (time !== null && result.lesson?.study_seconds !== null && result.lesson?.study_seconds !== undefined) chips.push(`${time} de estudo`);
  return chips;
}

/** The text of the alert after a dispute went through. */
export function disputeAlert(answer: {
  score?: { correct?: number | null; total?: number | null } | null;
  level_moved?: boolean | null;
  level_after?: number | null;
  exp_extra?: number | null;
}): string {
  const correct = answer.score?.correct ?? 0;
  const total = answer.score?.total ?? 0;
  if (answer.level_moved) {
    const extra = typeof answer.exp_extra === 'number' && answer.exp_extra !== 0 ? ` +${answer.exp_extra} pontos de acerto.` : '';
    return `Questão anulada. Placar refeito: ${correct}/${total}: nível ${answer.level_after ?? '·'}/10.${extra}`;
  }
  return `Questão anulada e placar refeito (${correct}/${total}). O nível não voltou atrás porque outra lição já correu depois desta.`;
}
