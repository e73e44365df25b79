// Pure helpers of the focus feature: card titles, difficulty, times, due dates, links and the
// order of the picker's list. No React, no storage, no service.
import type { ActiveHunt, HuntCard, HuntCardList, HuntListKey } from './hunts';

/** The title as the user sees it: without a leading "(N) " and a trailing "[25 min]". */
export function cleanCardTitle(title: string | null | undefined): string {
  return (title ?? '')
    .replace(/^\(\d+\)\s*/, '')
    .replace(/\s*\[\d+\s*min\]\s*$/i, '')
    .trim();
}

/** The N of a leading "(N)", or null. */
export function cardDifficulty(title: string | null | undefined): number | null {
  const match = /^\((\d+)\)/.exec(title ?? '');
  return match ? Number(match[1]) : null;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** MM:SS of whole seconds; minutes do not wrap into hours (3725 → "62:05"). */
export function fmtMMSS(seconds: number): string {
  const whole = Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds)) : 0;
  return `${pad2(Math.floor(whole / 60))}:${pad2(whole % 60)}`;
}

export type Urgency = 'overdue' | 'urgent' | 'soon' | 'future';

export interface DueInfo {
  urgency: Urgency;
  dateStr: string;
  relative: string;
  timestamp: number;
}

const URGENT_MINUTES = 1440;
const SOON_MINUTES = 4320;

function sameLocalDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** Classifies a due date against `now`; null when there is none or it does not parse. */
export function dueInfo(due: string | null | undefined, now: number = Date.now()): DueInfo | null {
  if (!due) return null;
  const timestamp = Date.parse(due);
  if (Number.isNaN(timestamp)) return null;
  const diff = timestamp - now;
  const minutes = Math.round(diff / 60_000);
  const date = new Date(timestamp);
  const dateStr = sameLocalDay(date, new Date(now))
    ? date.toLocaleTimeString('pt-BR', { hour: '2-digit', minute: '2-digit' })
    : date.toLocaleString('pt-BR', { day: '2-digit', month: '2-digit', hour: '2-digit', minute: '2-digit' });

  if (diff < 0) {
    // Rounded down before the sign goes: 1 to 60 minutes late read as one hour.
    const hours = Math.abs(Math.floor(minutes / 60));
    const relative = hours >= 24 ? `${Math.floor(hours / 24)}d atrás` : `${hours}h atrás`;
    return { urgency: 'overdue', dateStr, relative, timestamp };
  }
  const urgency: Urgency = minutes <= URGENT_MINUTES ? 'urgent' : minutes <= SOON_MINUTES ? 'soon' : 'future';
  const relative =
    minutes < 60
      ? `em ${minutes}min`
      : minutes < URGENT_MINUTES
        ? `em ${Math.floor(minutes / 60)}h`
        : `em ${Math.floor(minutes / URGENT_MINUTES)}d`;
  return { urgency, dateStr, relative, timestamp };
}

export interface UrgencyColours {
  bg: string;
  fg: string;
}

const tint = (token: string, share: number) => `color-mix(in srgb, var(${token}) ${share}%, transparent)`;

export const urgencyColours: Record<Urgency, UrgencyColours> = {
  overdue: { bg: tint('--bad', 18), fg: 'var(--bad-text)' },
  urgent: { bg: tint('--warn', 16), fg: 'var(--warn-text)' },
  soon: { bg: tint('--gold', 14), fg: 'var(--gold-text)' },
  future: { bg: 'var(--color-neutral-800)', fg: 'var(--color-neutral-200)' },
};

/** The first http(s) address in a text, or "". */
export function firstUrl(text: string | null | undefined): string {
  const match = /https?:\/\/[^\s)"'\]]+/.exec(text ?? '');
  return match ? match[0] : '';
}

const LIST_RANK: Record<HuntListKey, number> = { doing: 0, to_do: 1 };

function dueKey(card: HuntCard): number {
  if (!card.due) return Number.POSITIVE_INFINITY;
  const at = Date.parse(card.due);
  return Number.isNaN(at) ? Number.POSITIVE_INFINITY : at;
}

function logged(card: HuntCard): number {
  const minutes = card.minutes_logged;
  return typeof minutes === 'number' && Number.isFinite(minutes) ? minutes : 0;
}

function compareNumbers(a: number, b: number): number {
  return a === b ? 0 : a < b ? -1 : 1;
}

type ListedCard = HuntCard & { listKey: HuntListKey };

const MODE_KEYS: Record<string, (a: ListedCard, b: ListedCard) => number> = {
  deadline: (a, b) => compareNumbers(dueKey(a), dueKey(b)),
  difficulty_desc: (a, b) => compareNumbers(cardDifficulty(b.name) ?? 0, cardDifficulty(a.name) ?? 0),
  difficulty_asc: (a, b) => compareNumbers(cardDifficulty(a.name) ?? 0, cardDifficulty(b.name) ?? 0),
  invested_desc: (a, b) => compareNumbers(logged(b), logged(a)),
};

/**
 * One list, "doing" cards then "to_do" cards, ordered by the mode; ties fall back to doing before
 * to_do and then to the service's order. An unknown mode keeps that list order.
 */
export function sortHuntCards(list: HuntCardList | null | undefined, mode: string): ListedCard[] {
  const cards: ListedCard[] = [
    ...(list?.doing ?? []).map((card) => ({ ...card, listKey: 'doing' as const })),
    ...(list?.to_do ?? []).map((card) => ({ ...card, listKey: 'to_do' as const })),
  ];
  const byMode = Object.prototype.hasOwnProperty.call(MODE_KEYS, mode) ? MODE_KEYS[mode] : undefined;
  return cards.sort((a, b) => (byMode?.(a, b) || 0) || LIST_RANK[a.listKey] - LIST_RANK[b.listKey]);
}

/** The time shown for a session: what remains, or "+" and the over-time once expired. */
export function focusTimeText(expired: boolean, elapsedSeconds: number, plannedMinutes: number, remainingSeconds: number): string {
  return expired ? `+${fmtMMSS(elapsedSeconds - plannedMinutes * 60)}` : fmtMMSS(remainingSeconds);
}

/** A session's times at `now`. */
export interface HuntTimes {
  elapsedSeconds: number;
  elapsedMinutes: number;
  remainingSeconds: number;
  plannedSeconds: number;
  expired: boolean;
  /** Remaining time, or "+" and the over-time once expired. */
  timeText: string;
  /** Share of the planned time gone, 0 to 100. */
  progress: number;
}

export function huntTimes(hunt: ActiveHunt | null, now: number): HuntTimes {
  if (!hunt) {
    return { elapsedSeconds: 0, elapsedMinutes: 0, remainingSeconds: 0, plannedSeconds: 0, expired: false, timeText: fmtMMSS(0), progress: 0 };
  }
  const elapsedSeconds = Math.max(0, Math.floor((now - hunt.startedAt) / 1000));
  const plannedSeconds = hunt.plannedMinutes * 60;
  const remainingSeconds = Math.max(0, plannedSeconds - elapsedSeconds);
  const expired = remainingSeconds === 0;
  return {
    elapsedSeconds,
    elapsedMinutes: Math.floor(elapsedSeconds / 60),
    remainingSeconds,
    plannedSeconds,
    expired,
    timeText: focusTimeText(expired, elapsedSeconds, hunt.plannedMinutes, remainingSeconds),
    progress: plannedSeconds > 0 ? Math.min(100, (elapsedSeconds / plannedSeconds) * 100) : 0,
  };
}
