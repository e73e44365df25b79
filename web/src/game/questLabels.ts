// Fixed tables and short texts of the quests tab: the quest cards' type chips, the recurring
// quests' statuses and recurrences, dates, shares and the log's footer. No React.
import { num } from './gameLabels';
import type { Quest } from './gameRecords';
import { lazyDateFormat } from '../core/lazyFormat';

export interface ChipColours {
  label: string;
  background: string;
  color: string;
}

const NEUTRAL = { background: 'var(--color-neutral-800)', color: 'var(--color-neutral-200)' };

export const QUEST_CARD_TYPES: Record<string, ChipColours> = {
  DAILY: { label: 'DIÁRIA', background: 'color-mix(in srgb, var(--ok) 16%, transparent)', color: 'var(--ok-text)' },
  EMERGENCY: { label: 'EMERGÊNCIA', background: 'color-mix(in srgb, var(--bad) 18%, transparent)', color: 'var(--bad-text)' },
  WEEKLY: { label: 'SEMANAL', ...NEUTRAL },
  CHALLENGE: { label: 'DESAFIO', ...NEUTRAL },
  BOSS: { label: 'CHEFE', background: 'var(--color-accent-800)', color: 'var(--color-accent-100)' },
  RECURRING: { label: 'RECORRENTE', background: 'color-mix(in srgb, var(--warn) 16%, transparent)', color: 'var(--warn-text)' },
};

/** The quest card's chip of a type; an unknown type shows its own name on the neutral colours. */
export function questCardChip(type: string | null | undefined): ChipColours {
  return (type && QUEST_CARD_TYPES[type]) || { label: type ?? '', ...NEUTRAL };
}

function parsed(text: string | null | undefined): number | null {
  if (!text) return null;
  const at = Date.parse(text);
  return Number.isNaN(at) ? null : at;
}

/** Overdue: an ACTIVE quest whose deadline lies before `now`. */
export function isOverdue(quest: Quest, now: number): boolean {
  const deadline = parsed(quest.deadline);
  return deadline !== null && deadline < now && quest.status === 'ACTIVE';
}

const dateFormat = lazyDateFormat('pt-BR', { day: '2-digit', month: '2-digit', year: '2-digit' });
const dateTimeFormat = lazyDateFormat('pt-BR', { day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit' });

/** "DD/MM/AA" in local time; "" when the text is empty or does not parse. */
export function shortDate(text: string | null | undefined): string {
  const at = parsed(text);
  return at === null ? '' : dateFormat.format(at);
}

/** The date and time in pt-BR; "" when the text is empty or does not parse. */
export function dateAndTime(text: string | null | undefined): string {
  const at = parsed(text);
  return at === null ? '' : dateTimeFormat.format(at);
}

/** current ÷ total as a rounded percent; 0 when the total is not above 0. */
export function share(current: unknown, total: unknown): number {
  const whole = num(total);
  return whole > 0 ? Math.round((num(current) / whole) * 100) : 0;
}

/** "name: value, name: value" of an object's members; "" when it has none. */
export function pairsText(pairs: Record<string, unknown> | null | undefined): string {
  return Object.entries(pairs ?? {})
    .map(([name, value]) => `${name}: ${typeof value === 'object' && value !== null ? JSON.stringify(value) : String(value)}`)
    .join(', ');
}

export interface StatusInfo {
  status: string;
  label: string;
  chip: string;
}

/** The recurring statuses, in the order of the manager's filter. */
export const RECURRING_STATUSES: readonly StatusInfo[] = [
  { status: 'ACTIVE', label: 'ATIVO', chip: 'n-chip n-chip-ok' },
  { status: 'COMPLETED', label: 'COMPLETO', chip: 'n-chip n-chip-gold' },
  { status: 'PAUSED', label: 'PAUSADO', chip: 'n-chip n-chip-info' },
  { status: 'EXPIRED', label: 'ENCERRADO POR PRAZO', chip: 'n-chip n-chip-bad' },
  { status: 'CANCELLED', label: 'CANCELADO', chip: 'n-chip n-chip-bad' },
  { status: 'ABANDONED', label: 'ABANDONADO', chip: 'n-chip n-chip-bad' },
];

/** The status's label and chip; an unknown status shows as ACTIVE. */
export function recurringStatus(status: string | null | undefined): StatusInfo {
  return RECURRING_STATUSES.find((s) => s.status === status) ?? RECURRING_STATUSES[0];
}

const RECURRENCES: Record<string, string> = {
  DAILY: 'Todo dia',
  WEEKDAY: 'Seg-Sex',
  WEEKLY: 'Semanal',
  BIWEEKLY: 'Quinzenal',
  CUSTOM: 'Custom',
};

/** The recurrence's label; an unknown value shows unchanged. */
export function recurrenceLabel(recurrence: string | null | undefined): string {
  if (!recurrence) return '';
  return RECURRENCES[recurrence] ?? recurrence;
}

/** The task card's labels as given, or "·". */
export function labelsText(labels: unknown): string {
  if (Array.isArray(labels)) return labels.length > 0 ? labels.join(', ') : '·';
  return typeof labels === 'string' && labels !== '' ? labels : '·';
}

export interface QuestLogCounts {
  active: number;
  recurring: number;
  completed: number;
  failed: number;
  points: number;
}

export function questLogFooter(c: QuestLogCounts): string {
  return `${c.active} ativas · ${c.recurring} recorrentes · ${c.completed} concluídas · ${c.failed} falhadas · ${c.points} pontos em jogo`;
}

/** The sum of the points the active quests offer. */
export function pointsAtStake(active: readonly Quest[]): number {
  return active.reduce((sum, quest) => sum + num(quest.reward_exp), 0);
}

/** A duration typed by the user as whole days from 1 to 365; 90 when it is not a number. */
export function durationDays(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  if (!Number.isFinite(n) || String(value).trim() === '') return 90;
  return Math.min(365, Math.max(1, Math.round(n)));
}

/** A card template as a suggestion or a quest shows it: the difficulty, then the name template. */
export const templateText = (difficulty: unknown, template: string | null | undefined) => `(${num(difficulty)}) ${template ?? ''}`;
