// Pure helpers of the board: due chips, minute texts, São Paulo dates and overdue cards.
import { saoPauloDay } from '../core/saoPauloDay';
import { urgencyColours, type Urgency, type UrgencyColours } from '../game/huntHelpers';
import { DONE_LIST, type BoardCard } from './boardRecords';

export interface CardDueChip {
  label: string;
  colors: UrgencyColours;
  overdue: boolean;
}

const HOUR_MS = 3_600_000;
const pad2 = (n: number) => String(n).padStart(2, '0');

function instantOf(due: string | null | undefined): number | null {
  if (!due) return null;
  const at = Date.parse(due);
  return Number.isNaN(at) ? null : at;
}

function urgencyOf(hoursLeft: number): Urgency {
  if (hoursLeft < 0) return 'overdue';
  if (hoursLeft < 24) return 'urgent';
  if (hoursLeft < 72) return 'soon';
  return 'future';
}

/** The chip of a due date at `now`; null for none or one that does not parse. */
export function cardDueChip(due: string | null | undefined, now: number = Date.now()): CardDueChip | null {
  const at = instantOf(due);
  if (at === null) return null;
  const urgency = urgencyOf((at - now) / HOUR_MS);
  // Built from the local parts: pt-BR Intl puts a comma between the date and the time.
  const d = new Date(at);
  const label = `${pad2(d.getDate())}/${pad2(d.getMonth() + 1)} ${pad2(d.getHours())}:${pad2(d.getMinutes())}`;
  return { label, colors: urgencyColours[urgency], overdue: urgency === 'overdue' };
}

/** 45m, 1h, 1h 30m. */
export function fmtMinutes(minutes: number): string {
  const whole = Number.isFinite(minutes) ? Math.max(0, Math.floor(minutes)) : 0;
  if (whole < 60) return `${whole}m`;
  const rest = whole % 60;
  return rest === 0 ? `${Math.floor(whole / 60)}h` : `${Math.floor(whole / 60)}h ${rest}m`;
}

/** The calendar date of an instant in São Paulo as YYYY-MM-DD, whatever the local zone; "" for none. */
export function toSaoPauloDate(iso: string | null | undefined): string {
  const at = instantOf(iso);
  return at === null ? '' : saoPauloDay(at);
}

/** A card is done in "Done" or once its due date is met. */
export function isCardDone(card: Pick<BoardCard, 'list' | 'due_complete'>): boolean {
  return card.list === DONE_LIST || card.due_complete === true;
}

export function isCardOverdue(card: Pick<BoardCard, 'list' | 'due' | 'due_complete'>, now: number = Date.now()): boolean {
  const at = instantOf(card.due);
  return at !== null && !card.due_complete && card.list !== DONE_LIST && at < now;
}
