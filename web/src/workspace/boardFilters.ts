// Which cards the board shows and in what order: the label, search and overdue filters, the sorts,
// the chip counts and the column heads. Pure functions of the columns.
import { appStorage } from '../core/appStorage';
import { isCardOverdue } from './boardHelpers';
import type { BoardCard, BoardColumn } from './boardRecords';

export const BOARD_SORT_KEY = 'board_sort_v1';

export const BOARD_SORTS = [
  { id: 'padrao', label: 'Padrão' },
  { id: 'prazo', label: 'Prazo' },
  { id: 'dificuldade', label: 'Dificuldade' },
] as const;

export type BoardSortId = (typeof BOARD_SORTS)[number]['id'];

/** The stored sort id as it stands (an unknown one sorts nothing); "padrao" when none is stored. */
export function readBoardSort(): string {
  try {
    return appStorage.getItem(BOARD_SORT_KEY) ?? 'padrao';
  } catch {
    return 'padrao';
  }
}

export function writeBoardSort(id: string): void {
  try {
    appStorage.setItem(BOARD_SORT_KEY, id);
  } catch {
    // Only the preference is lost.
  }
}

export interface BoardFilters {
  labelFilter: string | null;
  query: string;
  overdueOnly: boolean;
  sort: string;
}

function dueKey(card: BoardCard): number {
  const at = card.due ? Date.parse(card.due) : Number.NaN;
  return Number.isNaN(at) ? Number.POSITIVE_INFINITY : at;
}

const SORTS: Record<string, (a: BoardCard, b: BoardCard) => number> = {
  prazo: (a, b) => {
    const x = dueKey(a);
    const y = dueKey(b);
    return x === y ? 0 : x < y ? -1 : 1;
  },
  dificuldade: (a, b) => (b.difficulty ?? 0) - (a.difficulty ?? 0),
};

/** Every column, in board order, with only the cards the filters keep, sorted (stable). */
export function visibleColumns(columns: readonly BoardColumn[], filters: BoardFilters, now: number = Date.now()): BoardColumn[] {
  const query = filters.query.trim().toLowerCase();
  const order = Object.prototype.hasOwnProperty.call(SORTS, filters.sort) ? SORTS[filters.sort] : null;
  return columns.map((column) => {
    const cards = column.cards.filter(
      (card) =>
        (filters.labelFilter === null || (card.labels ?? []).some((label) => label.name === filters.labelFilter)) &&
        (query === '' || card.title.toLowerCase().includes(query)) &&
        (!filters.overdueOnly || isCardOverdue(card, now)),
    );
    return { ...column, cards: order ? [...cards].sort(order) : cards };
  });
}

/** Label names by how many cards carry them, most first; equal counts in the order first met. */
export function labelChips(columns: readonly BoardColumn[]): Array<{ name: string; count: number }> {
  const counts = new Map<string, number>();
  for (const column of columns) {
    for (const card of column.cards) {
      for (const label of card.labels ?? []) counts.set(label.name, (counts.get(label.name) ?? 0) + 1);
    }
  }
  return [...counts].map(([name, count]) => ({ name, count })).sort((a, b) => b.count - a.count);
}

export const WIP_LIMIT = 3;

/** The head of a column: its visible cards, their points, and whether "Doing" holds too many. */
export function columnHead(column: BoardColumn): { count: number; points: number; wipHigh: boolean } {
  const points = column.cards.reduce((sum, card) => sum + (card.difficulty ?? 0), 0);
  return { count: column.cards.length, points, wipHigh: column.name === 'Doing' && column.cards.length > WIP_LIMIT };
}
