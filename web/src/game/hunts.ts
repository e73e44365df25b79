// The records of a focus session as the windows share them through web storage, and the fixed
// tables of the focus feature. The stored ActiveHunt is the one truth of whether a session runs:
// the main window's FocusSessionController (which HuntProvider only adapts to React) writes it,
// the sign-out's purge of account data removes it, and the widget window and the assistant only
// read it.
import { appStorage } from '../core/appStorage';

export const ACTIVE_HUNT_KEY = 'cacada_ativa_v1';
export const HUNT_SORT_KEY = 'cacada_sort_v1';
export const HUNT_KICKOFF_KEY = 'arquiteto_hunt_kickoff_v1';

/** The running focus session. */
export interface ActiveHunt {
  cardId: string;
  /** Raw card name, difficulty prefix and minutes suffix included; views clean it. */
  cardName: string;
  plannedMinutes: number;
  /** Milliseconds since the Unix epoch, taken when the service accepted the start. */
  startedAt: number;
  /** First web address of the card's description, or "". */
  url: string;
}

/** A guided session handed to the assistant. */
export interface HuntKickoff {
  cardId: string;
  cardName: string;
  minutes: number;
  url: string;
}

export type HuntListKey = 'doing' | 'to_do';

/** A task card as the service offers it for a focus session. */
export interface HuntCard {
  id: string;
  name: string;
  desc?: string | null;
  due?: string | null;
  dueComplete?: boolean;
  minutes_logged?: number | null;
  list_name?: string | null;
  labels?: string[] | null;
  /** Set inside the picker after the list the card came from. */
  listKey?: HuntListKey;
}

/** The answer of getActiveHuntCards. */
export interface HuntCardList {
  to_do?: HuntCard[] | null;
  doing?: HuntCard[] | null;
}

/**
 * What a focus session accepts as its task: a HuntCard, or a board card (which has a `title`
 * instead of a `name`).
 */
export interface FocusCard {
  id?: string | number | null;
  name?: string | null;
  title?: string | null;
  desc?: string | null;
}

export const FOCUS_DURATIONS = [
  { minutes: 5, label: 'Começar' },
  { minutes: 10, label: 'Foco breve' },
  { minutes: 15, label: 'Foco contínuo' },
  { minutes: 20, label: 'Foco estendido' },
] as const;

export const DEFAULT_FOCUS_MINUTES = 20;

export function isFocusDuration(minutes: number): boolean {
  return FOCUS_DURATIONS.some((d) => d.minutes === minutes);
}

export const HUNT_SORT_MODES = [
  { id: 'default', label: 'Padrão (Doing → To Do)' },
  { id: 'deadline', label: 'Prazo (mais próximo)' },
  { id: 'difficulty_desc', label: 'Dificuldade (maior)' },
  { id: 'difficulty_asc', label: 'Dificuldade (menor)' },
  { id: 'invested_desc', label: 'Tempo investido (maior)' },
] as const;

export type HuntSortMode = (typeof HUNT_SORT_MODES)[number]['id'];

export function isHuntSortMode(text: unknown): text is HuntSortMode {
  return HUNT_SORT_MODES.some((m) => m.id === text);
}

/** The card's id as text; "" when it has none. */
export function focusCardId(card: FocusCard): string {
  const id = card.id;
  return id === null || id === undefined ? '' : String(id);
}

/** The card's name, or its title when it has no name. */
export function focusCardName(card: FocusCard): string {
  return card.name ?? card.title ?? '';
}

function storedId(value: unknown): string | null {
  if (typeof value === 'string') return value === '' ? null : value;
  if (typeof value === 'number' && Number.isFinite(value) && value !== 0) return String(value);
  return null;
}

/**
 * The running session from web storage, or null: no key, unreadable text, no card id, a start
 * time that is not a positive finite number, or planned minutes that are not a positive finite
 * number. Never throws.
 */
export function readActiveHunt(): ActiveHunt | null {
  let text: string | null;
  try {
    text = appStorage.getItem(ACTIVE_HUNT_KEY);
  } catch {
    return null;
  }
  if (text === null) return null;
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return null;
  const record = raw as Record<string, unknown>;
  const cardId = storedId(record.cardId);
  const { startedAt, plannedMinutes } = record;
  if (cardId === null) return null;
  if (typeof startedAt !== 'number' || !Number.isFinite(startedAt) || startedAt <= 0) return null;
  if (typeof plannedMinutes !== 'number' || !Number.isFinite(plannedMinutes) || plannedMinutes <= 0) return null;
  return {
    cardId,
    cardName: typeof record.cardName === 'string' ? record.cardName : '',
    plannedMinutes,
    startedAt,
    url: typeof record.url === 'string' ? record.url : '',
  };
}

/** Stores the running session, or removes it for null; other windows see a "storage" event. */
export function writeActiveHunt(hunt: ActiveHunt | null): void {
  if (hunt === null) {
    appStorage.removeItem(ACTIVE_HUNT_KEY);
    return;
  }
  const { cardId, cardName, plannedMinutes, startedAt, url } = hunt;
  appStorage.setItem(ACTIVE_HUNT_KEY, JSON.stringify({ cardId, cardName, plannedMinutes, startedAt, url }));
}

export function writeHuntKickoff(kickoff: HuntKickoff): void {
  const { cardId, cardName, minutes, url } = kickoff;
  appStorage.setItem(HUNT_KICKOFF_KEY, JSON.stringify({ cardId, cardName, minutes, url }));
}

/** The picker's sort mode; "default" when none (or an unknown one) is stored. */
export function readHuntSortMode(): HuntSortMode {
  try {
    const stored = appStorage.getItem(HUNT_SORT_KEY);
    return isHuntSortMode(stored) ? stored : 'default';
  } catch {
    return 'default';
  }
}

export function writeHuntSortMode(mode: HuntSortMode): void {
  appStorage.setItem(HUNT_SORT_KEY, mode);
}

/** True when both records describe the same session. */
export function sameHunt(a: ActiveHunt | null, b: ActiveHunt | null): boolean {
  if (a === b) return true;
  if (a === null || b === null) return false;
  return (
    a.cardId === b.cardId &&
    a.cardName === b.cardName &&
    a.plannedMinutes === b.plannedMinutes &&
    a.startedAt === b.startedAt &&
    a.url === b.url
  );
}
