// Selection rules and result texts of the board's bulk mode, without React.
import type { BulkCardResult } from './boardRecords';

/** The selection with this id added, or removed when it was there. */
export function toggleSelected(selection: ReadonlySet<string>, id: string): Set<string> {
  const next = new Set(selection);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

/**
 * "todos" of one column: when every visible card of it is selected they all leave the selection,
 * otherwise they all join it. Selected cards elsewhere, hidden ones included, stay as they are.
 */
export function toggleColumnSelected(selection: ReadonlySet<string>, visibleIds: readonly string[]): Set<string> {
  const next = new Set(selection);
  const allIn = visibleIds.length > 0 && visibleIds.every((id) => next.has(id));
  for (const id of visibleIds) {
    if (allIn) next.delete(id);
    else next.add(id);
  }
  return next;
}

const countOf = (list: unknown): number => (Array.isArray(list) ? list.length : 0);

/** The toast after a bulk action of the bar. */
export function bulkResultText(result: BulkCardResult | null | undefined): string {
  const done = countOf(result?.done);
  const failed = countOf(result?.failed);
  return failed > 0 ? `${done} tarefa(s) ok, ${failed} falha(s).` : `${done} tarefa(s) atualizados.`;
}

/** The toast after archiving the visible cards of Done. */
export function archiveAllResultText(result: BulkCardResult | null | undefined): string {
  const done = countOf(result?.done);
  const failed = countOf(result?.failed);
  return `${done} tarefa(s) arquivados${failed > 0 ? `, ${failed} falhas` : ''}.`;
}

export const bulkTexts = {
  enter: 'Ações em massa',
  leave: 'Sair da seleção',
  columnAll: 'todos',
  archiveAll: 'arquivar todos',
  archiveAllTitle: 'Arquivar as tarefas visíveis de Done',
  archiveAllQuestion: (n: number) => `Arquivar ${n} tarefa(s) do Done? Eles saem do board mas continuam no Trello.`,
  archiveAllConfirm: 'Arquivar todos',
  archiveQuestion: (n: number) => `Arquivar ${n} tarefa(s)? Eles saem do board mas continuam no Trello.`,
  failed: (message: string) => `Falha na ação em massa: ${message}`,
  archiveFailed: (message: string) => `Falha ao arquivar: ${message}`,
  selected: (n: number) => `${n} tarefa${n > 1 ? 's' : ''}`,
  addLabel: '+ Label…',
  removeLabel: '− Label…',
} as const;
