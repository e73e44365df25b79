// The side navigation's two counters, from the board and the review statistics.

interface BoardLike {
  columns?: { name?: unknown; cards?: unknown }[] | null;
}

// Cards still open: everything outside a column whose name says "done" in any letter case.
export function countOpenCards(board: unknown): number {
  const columns = (board as BoardLike | null)?.columns;
  if (!Array.isArray(columns)) return 0;
  let open = 0;
  for (const column of columns) {
    const name = typeof column?.name === 'string' ? column.name : '';
    if (name.toLowerCase().includes('done')) continue;
    if (Array.isArray(column?.cards)) open += column.cards.length;
  }
  return open;
}

export function reviewsDueToday(stats: unknown): number | null {
  const due = (stats as { due_today?: unknown } | null)?.due_today;
  return typeof due === 'number' && Number.isFinite(due) ? due : null;
}
