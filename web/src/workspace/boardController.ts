// The board's columns as the page shows them, with optimistic moves, without React. A move shows
// the card at the top of its new column at once, asks the service, and on failure puts the card
// back where it was. Board reads never overwrite the columns while a move is in flight, and a read
// begun before the latest local change is dropped, so an answer older than a move cannot undo it.
import type { CachedResult } from '../core/cachedRead';
import { Store } from '../core/Store';
import { boardColumns, DONE_LIST, type BoardCard, type BoardColumn, type BoardResponse, type CardMoveOptions, type CardMoveSource } from './boardRecords';
import { boardTexts, boardFailure } from './boardTexts';

export type BoardView =
  | { kind: 'loading' }
  | { kind: 'failed'; error: string }
  | {
      kind: 'ready';
      columns: BoardColumn[];
      canFinalize: boolean;
      /** When the shown data was stored, for a stale read; else null. */
      staleAt: number | null;
      /** The last read failed; the columns shown are older. */
      error: string | null;
      movingIds: ReadonlySet<string>;
    };

export interface BoardCollaborators {
  readBoard(): Promise<CachedResult<BoardResponse | null>>;
  moveCard(cardId: string, list: string, options: CardMoveOptions): Promise<unknown>;
  /** A passing message (the page's toast). */
  notify(text: string): void;
  /** A failure the user must see. */
  alert(text: string): unknown;
}

const NOTHING_MOVING: ReadonlySet<string> = new Set();

function withoutCard(columns: BoardColumn[], id: string): BoardColumn[] {
  return columns.map((column) => (column.cards.some((c) => c.id === id) ? { ...column, cards: column.cards.filter((c) => c.id !== id) } : column));
}

function insertAt(columns: BoardColumn[], list: string, card: BoardCard, index: number): BoardColumn[] {
  return columns.map((column) => {
    if (column.name !== list) return column;
    const cards = [...column.cards];
    cards.splice(Math.max(0, Math.min(index, cards.length)), 0, card);
    return { ...column, cards };
  });
}

const cardTexts = new WeakMap<BoardCard, string>();
function cardText(card: BoardCard): string {
  let text = cardTexts.get(card);
  if (text === undefined) {
    text = JSON.stringify(card);
    cardTexts.set(card, text);
  }
  return text;
}

/**
 * The columns of a read, with every card that came back unchanged replaced by the object already
 * shown: its tile then skips the render, so a read after a move redraws what changed only.
 */
export function keepShownCards(shown: readonly BoardColumn[], read: BoardColumn[]): BoardColumn[] {
  const before = new Map<string, BoardCard>();
  for (const column of shown) for (const card of column.cards) before.set(card.id, card);
  if (before.size === 0) return read;
  return read.map((column) => ({
    ...column,
    cards: column.cards.map((card) => {
      const old = before.get(card.id);
      return old !== undefined && cardText(old) === cardText(card) ? old : card;
    }),
  }));
}

function isMovedCard(answer: unknown): answer is BoardCard {
  return typeof answer === 'object' && answer !== null && typeof (answer as { id?: unknown }).id === 'string' && (answer as { id: string }).id !== '';
}

export class BoardController extends Store<BoardView> {
  constructor(private readonly collaborators: BoardCollaborators) {
    super({ kind: 'loading' });
  }

  load = async (): Promise<void> => {
    // Only the latest read shows (strict mode reads twice), and its columns only when no local
    // change came in since it began.
    const latest = this.ticket('read');
    const unchanged = this.ticket('local');
    let result: CachedResult<BoardResponse | null>;
    try {
      result = await this.collaborators.readBoard();
    } catch (failure) {
      if (!latest()) return;
      const error = boardFailure(failure);
      const current = this.getState();
      this.set(current.kind === 'ready' ? { ...current, error } : { kind: 'failed', error });
      return;
    }
    if (!latest() || !unchanged()) return;
    const current = this.getState();
    const moving = current.kind === 'ready' ? current.movingIds : NOTHING_MOVING;
    this.set({
      kind: 'ready',
      columns:
        current.kind === 'ready' ? (moving.size > 0 ? current.columns : keepShownCards(current.columns, boardColumns(result.data))) : boardColumns(result.data),
      canFinalize: result.data?.can_finalize_sprint === true,
      staleAt: result.stale ? result.at : null,
      error: null,
      movingIds: moving,
    });
  };

  /** Retrying after a failed first read shows the loading state again. */
  retry = (): Promise<void> => {
    if (this.getState().kind === 'failed') this.set({ kind: 'loading' });
    return this.load();
  };

  moveCard = async (card: BoardCard | null | undefined, target: string, source: CardMoveSource = 'drag_drop'): Promise<void> => {
    const before = this.getState();
    if (!card || before.kind !== 'ready' || target === card.list || before.movingIds.has(card.id)) return;
    if (!before.columns.some((column) => column.name === target)) return;

    const own = before.columns.find((column) => column.name === card.list);
    const index = Math.max(0, own?.cards.findIndex((c) => c.id === card.id) ?? 0);
    const copy: BoardCard = { ...card, list: target, due_complete: target === DONE_LIST };
    this.dropTickets('local');
    this.set({
      ...before,
      columns: insertAt(withoutCard(before.columns, card.id), target, copy, 0),
      movingIds: new Set([...before.movingIds, card.id]),
    });

    try {
      const answer = await this.collaborators.moveCard(card.id, target, { source, pos: 'top' });
      if (this.disposed) return;
      if (isMovedCard(answer)) this.updateReady((v) => ({ ...v, columns: v.columns.map((column) => ({ ...column, cards: column.cards.map((c) => (c.id === answer.id ? answer : c)) })) }));
      this.collaborators.notify(boardTexts.moved(card.title, target));
    } catch (failure) {
      if (this.disposed) return;
      this.updateReady((v) => ({ ...v, columns: insertAt(withoutCard(v.columns, card.id), card.list, card, index) }));
      void this.collaborators.alert(boardTexts.moveFailed(boardFailure(failure)));
    }
    if (this.disposed) return;
    this.release(card.id);
    await this.load();
  };

  /**
   * Runs a move the page sends itself (the editor's "Concluir") with the card marked as moving, so
   * no other path moves it meanwhile, then reads the board: a read begun while the card was moving
   * is dropped, so only this one can show where it went. False, without running it, when the card
   * is moving already.
   */
  whileMoving = async (cardId: string, send: () => Promise<void>): Promise<boolean> => {
    const before = this.getState();
    if (before.kind !== 'ready' || before.movingIds.has(cardId)) return false;
    this.dropTickets('local');
    this.set({ ...before, movingIds: new Set([...before.movingIds, cardId]) });
    try {
      await send();
    } finally {
      if (!this.disposed) this.release(cardId);
    }
    if (!this.disposed) await this.load();
    return true;
  };

  /** Puts a card just created at the top of its column. */
  addCard(list: string, card: BoardCard): void {
    this.dropTickets('local');
    this.updateReady((v) => ({ ...v, columns: insertAt(withoutCard(v.columns, card.id), list, card, 0) }));
  }

  /** Takes a card off the board at once (it was archived). */
  removeCard(id: string): void {
    this.dropTickets('local');
    this.updateReady((v) => ({ ...v, columns: withoutCard(v.columns, id) }));
  }

  /** The card's move is over: it may move again, and reads begun while it moved are dropped. */
  private release(cardId: string): void {
    this.dropTickets('local');
    this.updateReady((v) => {
      const movingIds = new Set(v.movingIds);
      movingIds.delete(cardId);
      return { ...v, movingIds };
    });
  }

  private updateReady(change: (view: Extract<BoardView, { kind: 'ready' }>) => BoardView): void {
    const view = this.getState();
    if (view.kind === 'ready') this.set(change(view));
  }
}
