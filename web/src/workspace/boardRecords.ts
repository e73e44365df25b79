// The task board as the service sends it, the bodies of the board operations, and the board's
// fixed tables. Records keep the service's field names.
import type { CSSProperties } from 'react';

export interface BoardLabel {
  id: string;
  name: string;
  /** Not shown; null on a label added to a card before the next read. */
  color: string | null;
}

export interface BoardCard {
  id: string;
  title: string;
  desc?: string | null;
  /** "To Do", "Doing" or "Done". */
  list: string;
  difficulty?: number | null;
  /** ISO 8601 date-time, or null. */
  due?: string | null;
  due_complete: boolean;
  labels: BoardLabel[];
  /** Minutes of focus sessions logged on the card. */
  minutes: number;
}

export interface BoardColumn {
  id: string;
  name: string;
  cards: BoardCard[];
}

export interface BoardResponse {
  columns?: BoardColumn[] | null;
  can_finalize_sprint?: boolean;
}

export interface BoardStats {
  sprints_finalized: number;
  cards_completed_total: number;
  cards_completed_week: number;
  hunt_minutes_total?: number | null;
  streak_days: number;
}

export interface CreateCardRequest {
  title: string;
  difficulty: number;
  list: string;
}

export interface CreateCardResult {
  card: BoardCard;
  stamina_current: number;
}

/** Only the members that changed; `due` is a YYYY-MM-DD date (23:59 in São Paulo). */
export interface CardUpdate {
  title?: string;
  difficulty?: number;
  desc?: string;
  due?: string;
  clear_due?: true;
}

export type CardMoveSource = 'drag_drop' | 'keyboard' | 'manual';

export interface CardMoveOptions {
  source: CardMoveSource;
  pos: 'top';
}

/** `card_ids` and exactly one action member. */
export type BulkCardRequest = { card_ids: string[] } & (
  | { move_to: string }
  | { add_label: string }
  | { remove_label: string }
  | { due: string }
  | { clear_due: true }
  | { archive: true }
);

export interface BulkCardResult {
  done: string[];
  failed: string[];
}

/** The `detail` of a creation refused for energy. */
export interface StaminaShortfall {
  reason: 'stamina_insufficient';
  needed: number;
  stamina_current: number;
}

export const DONE_LIST = 'Done';

export const DIFFICULTY_SCALE = [1, 2, 3, 5, 8, 13, 21] as const;

/** Preselected for a new card and shown for a card without one. */
export const DEFAULT_DIFFICULTY = 2;

export const ENERGY_COST: Readonly<Record<number, number>> = { 1: 5, 2: 8, 3: 13, 5: 21, 8: 34, 13: 55, 21: 89 };

/** The energy a new card of this difficulty costs; off the scale, four times the difficulty. */
export function energyCost(difficulty: number): number {
  return Object.prototype.hasOwnProperty.call(ENERGY_COST, difficulty) ? ENERGY_COST[difficulty] : difficulty * 4;
}

const LIST_DOTS: Record<string, string> = {
  'To Do': 'var(--color-neutral-500)',
  Doing: 'var(--color-accent)',
  Done: 'var(--ok)',
};

/** The colour of the dot before a column's name. */
export function listDotColour(list: string): string {
  return Object.prototype.hasOwnProperty.call(LIST_DOTS, list) ? LIST_DOTS[list] : 'var(--color-neutral-500)';
}

/** The small chip of labels and due dates; due chips replace its two colours. */
export const BOARD_CHIP_STYLE: CSSProperties = {
  display: 'inline-flex',
  alignItems: 'center',
  gap: 3,
  fontSize: 10.5,
  lineHeight: 1.5,
  padding: '1px 7px',
  borderRadius: 5,
  background: 'var(--color-neutral-800)',
  color: 'var(--color-neutral-200)',
  whiteSpace: 'nowrap',
};

/** The columns of a board answer; absent or malformed counts as none. */
export function boardColumns(answer: BoardResponse | null | undefined): BoardColumn[] {
  const columns = answer?.columns;
  if (!Array.isArray(columns)) return [];
  return columns.map((column) => ({ ...column, cards: Array.isArray(column.cards) ? column.cards : [] }));
}
