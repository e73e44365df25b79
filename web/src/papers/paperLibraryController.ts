// The paper review page's library without React: the list, the selection and the selected paper's
// detail, the new-paper form (upload, arXiv import, depth), regeneration and deletion. Only the
// newest detail read shows; a paper that arrives while the studio is open joins the list with a
// notice and is selected once the studio closes, so the studio keeps its paper, answers and player.
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import type { DialogOptions } from '../core/useDialog';
import { asPaperList, PAPER_TEXTS, paperArrivedText, selectPaperId } from './paperLibrary';
import { DEFAULT_PAPER_LEVEL, type PaperId, type PaperReview } from './paperRecords';
import type { papersApi } from './papersApi';

export type PaperDetailState =
  | { kind: 'none' }
  | { kind: 'loading'; id: PaperId }
  | { kind: 'ready'; paper: PaperReview }
  | { kind: 'failed'; id: PaperId };

export interface PaperLibraryState {
  list: PaperReview[];
  listLoading: boolean;
  selection: PaperId | null;
  detail: PaperDetailState;
  /** An upload or import is on its way. */
  busy: boolean;
  arxivText: string;
  depth: number;
  /** The papers whose lecture is being generated again: each shows its own state. */
  regenerating: ReadonlySet<PaperId>;
  /** A paper that came in while the studio was open: its notice, until the studio closes. */
  arrived: { id: PaperId; text: string } | null;
}

export type PaperLibraryApi = Pick<
  typeof papersApi,
  'listPaperReviews' | 'getPaperReview' | 'uploadPaperReview' | 'importArxivPaperReview' | 'deletePaperReview' | 'regeneratePaperReview'
>;

export interface PaperLibraryCollaborators {
  api: PaperLibraryApi;
  alert(text: string): unknown;
  confirm(text: string, options: DialogOptions): Promise<boolean>;
}

const NONE: PaperDetailState = { kind: 'none' };

export const initialPaperLibraryState: PaperLibraryState = {
  list: [],
  listLoading: true,
  selection: null,
  detail: NONE,
  busy: false,
  arxivText: '',
  depth: DEFAULT_PAPER_LEVEL,
  regenerating: new Set(),
  arrived: null,
};

const idOf = (paper: { id?: unknown } | null | undefined): PaperId | null =>
  paper?.id === null || paper?.id === undefined ? null : String(paper.id);

/** The paper of a ready detail, else null. */
export function readyPaper(detail: PaperDetailState): PaperReview | null {
  return detail.kind === 'ready' ? detail.paper : null;
}

export class PaperLibraryController extends Store<PaperLibraryState> {
  // Told of every detail read that lands (the studio rebuilds its quiz from the record) and of a
  // selection that leaves the paper shown (null).
  private readonly readers = new Set<(paper: PaperReview | null) => void>();
  private studioOpen = false;
  // Set synchronously, so a second upload or import before the next render sends nothing.
  private sending = false;

  constructor(private readonly collaborators: PaperLibraryCollaborators) {
    super(initialPaperLibraryState);
  }

  /** Follows the detail reads; the answer releases the follower. */
  followReads(reader: (paper: PaperReview | null) => void): () => void {
    const entry = (paper: PaperReview | null) => reader(paper);
    this.readers.add(entry);
    return () => {
      this.readers.delete(entry);
    };
  }

  /** The paper the detail shows, else null. */
  readonly paper = (): PaperReview | null => readyPaper(this.getState().detail);

  private alert(error: unknown, fallback: string): void {
    if (!this.disposed) void this.collaborators.alert(failureText(error, fallback));
  }

  private tell(paper: PaperReview | null): void {
    for (const reader of [...this.readers]) reader(paper);
  }

  readonly setArxivText = (arxivText: string): void => this.patch({ arxivText });
  readonly setDepth = (depth: number): void => this.patch({ depth });

  /**
   * Changes the selection. A new selection drops the detail of the paper before it at once (so
   * nothing of it shows or acts under the new one) and reads its own; none empties the detail.
   * Choosing the selected paper again reads it once more when its detail failed.
   */
  readonly select = (id: PaperId | null): void => {
    const { selection, detail } = this.getState();
    if (id === selection) {
      if (id !== null && detail.kind === 'failed') void this.readDetail(id);
      return;
    }
    const shown = readyPaper(detail);
    // The selection and its detail change together, so no render pairs one with the other's.
    if (id === null) {
      this.dropTickets('detail');
      this.patch({ selection: null, detail: NONE });
    } else {
      this.patch({ selection: id, detail: { kind: 'loading', id } });
      void this.readDetail(id);
    }
    if (shown !== null && idOf(shown) !== id) this.tell(null);
  };

  /** Reads the selected paper's detail again (the retry of a failed one). */
  readonly retryDetail = (): void => {
    const { selection } = this.getState();
    if (selection !== null) void this.readDetail(selection);
  };

  /**
   * Reads a paper's detail; only the newest read lands, and only while the paper is selected. A
   * quiet read keeps the paper shown until its answer, so a reread of it never hides the studio.
   */
  private async readDetail(id: PaperId, { quiet = false } = {}): Promise<void> {
    if (this.getState().selection !== id) return;
    const current = this.ticket('detail');
    const { detail } = this.getState();
    const keep = (quiet && idOf(readyPaper(detail)) === id) || (detail.kind === 'loading' && detail.id === id);
    if (!keep) this.patch({ detail: { kind: 'loading', id } });
    try {
      const paper = await this.collaborators.api.getPaperReview(id);
      if (!current()) return;
      const read = paper && typeof paper === 'object' ? paper : null;
      this.patch({ detail: read ? { kind: 'ready', paper: read } : NONE });
      this.tell(read);
    } catch (error) {
      if (!current()) return;
      // A quiet reread that fails keeps the paper shown.
      if (!(quiet && readyPaper(this.getState().detail) !== null)) this.patch({ detail: { kind: 'failed', id } });
      this.alert(error, PAPER_TEXTS.detailFailed);
    }
  }

  /**
   * Reads the list and selects, in this order, the preferred id, the selected one, the first paper
   * or none. While the studio is open the selection stays, so the studio keeps its paper.
   */
  readonly reload = async (preferred?: PaperId | null): Promise<void> => {
    const current = this.ticket('list');
    this.patch({ listLoading: true });
    try {
      const list = asPaperList(await this.collaborators.api.listPaperReviews());
      if (!current()) return;
      this.patch({ list });
      if (!this.studioOpen) this.select(selectPaperId(list, preferred, this.getState().selection));
    } catch (error) {
      if (current()) this.alert(error, PAPER_TEXTS.listFailed);
    } finally {
      if (current()) this.patch({ listLoading: false });
    }
  };

  /**
   * A new paper from either way in: the list read again with it, and it selected. Under an open
   * studio it joins the list with its notice and waits for the studio to close.
   */
  private async adopt(created: PaperReview | null): Promise<void> {
    const id = idOf(created);
    await this.reload(id);
    if (id === null || this.disposed) return;
    if (this.studioOpen) this.patch({ arrived: { id, text: paperArrivedText(created?.title) } });
    else this.select(id);
  }

  /** The studio opened or closed; a paper that arrived meanwhile is selected once it closes. */
  readonly studioShown = (open: boolean): void => {
    this.studioOpen = open;
    const { arrived, list } = this.getState();
    if (open || arrived === null) return;
    this.patch({ arrived: null });
    if (list.some((paper) => idOf(paper) === arrived.id)) this.select(arrived.id);
  };

  private async send(work: () => Promise<void>, fallback: string): Promise<void> {
    if (this.sending) return;
    this.sending = true;
    this.patch({ busy: true });
    try {
      await work();
    } catch (error) {
      this.alert(error, fallback);
    } finally {
      this.sending = false;
      this.patch({ busy: false });
    }
  }

  readonly upload = (file: File): Promise<void> =>
    this.send(async () => {
      const created = await this.collaborators.api.uploadPaperReview(file, { level: this.getState().depth });
      await this.adopt(created);
    }, PAPER_TEXTS.uploadFailed);

  /** Imports the typed arXiv id or link; the field is emptied only on success. */
  readonly importArxiv = (): Promise<void> => {
    const arxiv = this.getState().arxivText.trim();
    if (!arxiv) return Promise.resolve();
    return this.send(async () => {
      const created = await this.collaborators.api.importArxivPaperReview({ arxiv, level: this.getState().depth });
      this.patch({ arxivText: '' });
      await this.adopt(created);
    }, PAPER_TEXTS.importFailed);
  };

  readonly remove = async (id: PaperId): Promise<void> => {
    const confirmed = await this.collaborators.confirm(PAPER_TEXTS.deleteConfirm, {
      title: PAPER_TEXTS.deleteTitle,
      confirmLabel: PAPER_TEXTS.deleteLabel,
      destructive: true,
    });
    if (!confirmed || this.disposed) return;
    try {
      await this.collaborators.api.deletePaperReview(id);
    } catch (error) {
      this.alert(error, PAPER_TEXTS.deleteFailed);
      return;
    }
    if (this.disposed) return;
    const list = this.getState().list.filter((paper) => idOf(paper) !== String(id));
    // A list read begun before the deletion would bring the paper back.
    this.dropTickets('list');
    this.patch({ list, listLoading: false });
    this.select(list.length > 0 ? String(list[0].id) : null);
  };

  /** Generates the selected paper's lecture again, then rereads it and the list (the selection stays). */
  readonly regenerate = async (id: PaperId): Promise<void> => {
    const { selection, regenerating } = this.getState();
    if (id !== selection || regenerating.has(id)) return;
    this.markRegenerating(id, true);
    try {
      await this.collaborators.api.regeneratePaperReview(id);
      await this.readDetail(id, { quiet: true });
      const list = await this.collaborators.api.listPaperReviews();
      if (Array.isArray(list)) {
        this.dropTickets('list');
        this.patch({ list: asPaperList(list), listLoading: false });
      }
    } catch (error) {
      this.alert(error, PAPER_TEXTS.regenerateFailed);
    } finally {
      this.markRegenerating(id, false);
    }
  };

  private markRegenerating(id: PaperId, on: boolean): void {
    const regenerating = new Set(this.getState().regenerating);
    if (on) regenerating.add(id);
    else regenerating.delete(id);
    this.patch({ regenerating });
  }

  /**
   * Changes one paper where the page holds it: the detail when it shows that paper, and its entry
   * in the list. Another paper's change never reaches the detail.
   */
  readonly update = (id: PaperId, change: (paper: PaperReview) => PaperReview): void => {
    const { detail, list } = this.getState();
    const key = String(id);
    const next: Partial<PaperLibraryState> = {};
    if (detail.kind === 'ready' && idOf(detail.paper) === key) next.detail = { kind: 'ready', paper: change(detail.paper) };
    if (list.some((paper) => idOf(paper) === key)) next.list = list.map((paper) => (idOf(paper) === key ? change(paper) : paper));
    if (next.detail || next.list) this.patch(next);
  };
}
