// Fixed tables of the game layer: rank colours, player classes, quest types, and the short date
// and time texts the widgets share. No React.
import { lazyDateFormat } from '../core/lazyFormat';

export const RANK_COLOURS: Record<string, string> = {
  E: 'var(--color-neutral-400)',
  D: 'var(--info)',
  C: 'var(--ok)',
  B: 'var(--gold)',
  A: 'oklch(0.8 0.13 55)',
  S: 'var(--bad)',
};

/** The colour of a rank letter; unknown ranks take E's. */
export function rankColour(rank: string | null | undefined): string {
  return (rank && RANK_COLOURS[rank]) || RANK_COLOURS.E;
}

export interface ClassInfo {
  label: string;
  chip: string;
}

export const PLAYER_CLASSES: Record<string, ClassInfo> = {
  HUNTER_E: { label: 'Aspirante', chip: 'n-chip' },
  HUNTER_D: { label: 'Sentinela', chip: 'n-chip n-chip-info' },
  HUNTER_C: { label: 'Adepto', chip: 'n-chip n-chip-ok' },
  HUNTER_B: { label: 'Veterano', chip: 'n-chip n-chip-gold' },
  HUNTER_A: { label: 'Especialista', chip: 'n-chip n-chip-warn' },
  HUNTER_S: { label: 'Orientador', chip: 'n-chip n-chip-bad' },
  SHADOW_MONARCH: { label: 'Referência', chip: 'n-chip n-chip-accent' },
};

/** The class's label and chip; unknown classes show as HUNTER_E. */
export function classInfo(playerClass: string | null | undefined): ClassInfo {
  return (playerClass && PLAYER_CLASSES[playerClass]) || PLAYER_CLASSES.HUNTER_E;
}

export interface QuestTypeInfo {
  label: string;
  chip: string;
}

export const QUEST_TYPES: Record<string, QuestTypeInfo> = {
  DAILY: { label: 'DIÁRIA', chip: 'n-chip n-chip-ok' },
  EMERGENCY: { label: 'EMERGÊNCIA', chip: 'n-chip n-chip-bad' },
  WEEKLY: { label: 'SEMANAL', chip: 'n-chip n-chip-info' },
  CHALLENGE: { label: 'DESAFIO', chip: 'n-chip n-chip-gold' },
  BOSS: { label: 'CHEFE', chip: 'n-chip n-chip-accent' },
  RECURRING: { label: 'RECORRENTE', chip: 'n-chip n-chip-warn' },
};

/** The active-quests card's chip of a quest type; unknown types show as DAILY. */
export function questTypeChip(type: string | null | undefined): QuestTypeInfo {
  return (type && QUEST_TYPES[type]) || QUEST_TYPES.DAILY;
}

/** The next step's tag of a quest type; an unknown type shows unchanged. */
export function questTypeLabel(type: string | null | undefined): string {
  if (!type) return '';
  return QUEST_TYPES[type]?.label ?? type;
}

const dayMonthFormat = lazyDateFormat('pt-BR', { day: '2-digit', month: '2-digit' });
const hourMinuteFormat = lazyDateFormat('pt-BR', { hour: '2-digit', minute: '2-digit' });

function parsed(text: string | null | undefined): number | null {
  if (!text) return null;
  const at = Date.parse(text);
  return Number.isNaN(at) ? null : at;
}

/** "DD/MM" of a date text in local time; "" when it is empty or does not parse. */
export function dayMonth(text: string | null | undefined): string {
  const at = parsed(text);
  return at === null ? '' : dayMonthFormat.format(at);
}

/** "HH:MM" of a time in milliseconds, local time. */
export function hourMinute(at: number): string {
  return hourMinuteFormat.format(at);
}

/** "HH:MM" of a date text, or null when it is empty or does not parse. */
export function hourMinuteOf(text: string | null | undefined): string | null {
  const at = parsed(text);
  return at === null ? null : hourMinuteFormat.format(at);
}

/** The local calendar date as YYYY-MM-DD. */
export function localDateKey(at: number = Date.now()): string {
  const date = new Date(at);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** A whole number from a service value; `fallback` when it is missing or not a finite number. */
export function num(value: unknown, fallback = 0): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}
