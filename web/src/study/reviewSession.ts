// The rules of the spaced review session: grades, item kinds, the interval sentence and the tally.
import { Cards, Link, Target, type Icon } from '@phosphor-icons/react';
import type { ReviewDueList, ReviewItem, ReviewResult } from './studyRecords';

export const LOAD_FAILED_TEXT = 'Falha ao carregar a revisão.';
export const ANSWER_FAILED_TEXT = 'Falha ao registrar a revisão.';

export interface ReviewGrade {
  nota: 1 | 2 | 3 | 4;
  label: string;
  hint: string;
  /** The style token of its colour. */
  color: string;
}

export const REVIEW_GRADES: readonly ReviewGrade[] = [
  { nota: 1, label: 'Errei', hint: 'não veio', color: 'var(--bad)' },
  { nota: 2, label: 'Difícil', hint: 'veio com esforço', color: 'var(--warn)' },
  { nota: 3, label: 'Bom', hint: 'lembrei', color: 'var(--color-accent)' },
  { nota: 4, label: 'Fácil', hint: 'imediato', color: 'var(--ok)' },
];

export interface ReviewKind {
  name: string;
  icon: Icon;
}

export const REVIEW_KINDS: Readonly<Record<'quiz' | 'flashcard_fact' | 'flashcard_relation', ReviewKind>> = {
  quiz: { name: 'exercício', icon: Target },
  flashcard_fact: { name: 'fato', icon: Cards },
  flashcard_relation: { name: 'relação', icon: Link },
};

/** The kind's icon and name; an unknown kind reads as a quiz. */
export function reviewKindOf(item: Pick<ReviewItem, 'kind'>): ReviewKind {
  return REVIEW_KINDS[item.kind as keyof typeof REVIEW_KINDS] ?? REVIEW_KINDS.quiz;
}

/** Only a quiz item is answered by choosing an option; every other kind is shown as a flashcard. */
export function isQuizItem(item: Pick<ReviewItem, 'kind'>): boolean {
  return item.kind === 'quiz';
}

/** When the item comes back: "amanhã", "em 12 dias", "em 2 meses"; null without a number of days. */
export function reviewIntervalText(days: unknown): string | null {
  if (typeof days !== 'number' || !Number.isFinite(days)) return null;
  if (days <= 1) return 'amanhã';
  if (days < 30) return `em ${days} dias`;
  const months = Math.round(days / 30);
  return `em ${months} ${months === 1 ? 'mês' : 'meses'}`;
}

export interface ReviewTally {
  total: number;
  acertos: number;
  exp: number;
}

export const EMPTY_TALLY: ReviewTally = { total: 0, acertos: 0, exp: 0 };

/**
 * The tally after one answer. A flashcard counts as recovered when the service says `correct`, or
 * when its grade (the answer's `nota`, else the one sent) is 3 or more.
 */
export function addToTally(tally: ReviewTally, result: ReviewResult | null | undefined, sent: { nota?: number; choice?: number }): ReviewTally {
  const nota = typeof result?.nota === 'number' ? result.nota : sent.nota;
  const recovered = result?.correct === true || (sent.nota !== undefined && typeof nota === 'number' && nota >= 3);
  const exp = typeof result?.exp_awarded === 'number' && Number.isFinite(result.exp_awarded) ? result.exp_awarded : 0;
  return { total: tally.total + 1, acertos: tally.acertos + (recovered ? 1 : 0), exp: tally.exp + exp };
}

export type ReviewCounters = Pick<ReviewDueList, 'total' | 'due_today' | 'exp_remaining'>;

/** The counters after points were earned: the remaining points lowered, never below 0. */
export function spendPoints(counters: ReviewCounters | null, result: ReviewResult | null | undefined): ReviewCounters | null {
  const earned = result?.exp_awarded;
  if (counters === null || typeof earned !== 'number' || !Number.isFinite(earned) || earned === 0) return counters;
  return { ...counters, exp_remaining: Math.max(0, (counters.exp_remaining ?? 0) - earned) };
}

/** The share of recovered items as a rounded percentage; 0 for an empty session. */
export function recoveredPercent(tally: ReviewTally): number {
  return tally.total === 0 ? 0 : Math.round((tally.acertos / tally.total) * 100);
}
