// The notes wall's rules: the list for the search and filter (only the latest read's answer is
// shown), the tags, and the create, update and delete that refresh both. The page renders this
// state through useStore.
import type { gameApi } from './gameApi';
import type { cachedRead as coreCachedRead } from '../core/cachedRead';
import { Store } from '../core/Store';
import { listParams, NO_FILTER, notesCacheKey, type Note, type NoteFields, type NoteFilter, type NoteTag } from './notes';
import { failureText } from '../core/failureText';

export type NotesApi = Pick<typeof gameApi, 'listNotes' | 'listTags' | 'createNote' | 'updateNote' | 'deleteNote'>;

export interface NotesDeps {
  api: NotesApi;
  read: typeof coreCachedRead;
  log?: (message: string, failure: unknown) => void;
  /** Starts with the composer shown: a draft kept from a sign-out the service forced waits for it. */
  composing?: boolean;
}

export interface NotesState {
  notes: Note[];
  /** The cache key of the read the shown notes answer: the wall is built anew for another read. */
  shownKey: string;
  tags: NoteTag[];
  loading: boolean;
  error: string | null;
  staleAt: number | null;
  search: string;
  filter: NoteFilter;
  editing: Note | null;
  /** The open editor's own failure; the page's error also comes from refreshes and the cards. */
  editorError: string | null;
  composing: boolean;
}

const INITIAL: NotesState = {
  notes: [],
  shownKey: '',
  tags: [],
  loading: true,
  error: null,
  staleAt: null,
  search: '',
  filter: NO_FILTER,
  editing: null,
  editorError: null,
  composing: false,
};

export class NotesController extends Store<NotesState> {
  private composerHolds = false;
  private readonly log: (message: string, failure: unknown) => void;

  constructor(private readonly deps: NotesDeps) {
    super({ ...INITIAL, composing: deps.composing === true });
    this.log = deps.log ?? ((message, failure) => console.error(message, failure));
  }

  readonly loadList = async (): Promise<void> => {
    // Only the newest list read applies its answer.
    const current = this.ticket('list');
    const { search, filter } = this.getState();
    const key = notesCacheKey(search, filter);
    try {
      const result = await this.deps.read(key, () => this.deps.api.listNotes(listParams(search, filter)));
      if (!current()) return;
      this.patch({ notes: Array.isArray(result.data) ? result.data : [], shownKey: key, staleAt: result.stale ? result.at : null, error: null });
    } catch (failure) {
      if (!current()) return;
      this.log('Falha ao carregar notas:', failure);
      this.patch({ error: failureText(failure, 'Falha ao carregar notas') });
    }
    if (current()) this.patch({ loading: false });
  };

  readonly loadTags = async (): Promise<void> => {
    try {
      const answer = await this.deps.api.listTags();
      this.patch({ tags: Array.isArray(answer?.tags) ? answer.tags : [] });
    } catch (failure) {
      this.log('Falha ao carregar as tags:', failure);
    }
  };

  readonly refresh = (): Promise<unknown> => Promise.all([this.loadList(), this.loadTags()]);

  readonly setSearch = (search: string): void => {
    if (search === this.getState().search) return;
    this.patch({ search });
    void this.loadList();
  };

  readonly setFilter = (filter: NoteFilter): void => {
    if (filter === this.getState().filter) return;
    this.patch({ filter });
    void this.loadList();
  };

  /** The composer says whether it holds text that is not kept yet. */
  readonly composerHolding = (holding: boolean): void => {
    this.composerHolds = holding;
  };

  /**
   * "Nova nota" opens the composer, or folds it when it is empty. While it holds text, the press
   * outside it has sent the note: it stays until that create succeeds, so a failure keeps the text.
   */
  readonly toggleComposer = (): void => {
    const shown = this.getState().composing;
    this.patch({ composing: (shown && this.composerHolds) || !shown });
  };

  readonly openEditor = (note: Note | null): void => {
    this.patch({ editorError: null, editing: note });
  };

  private async afterChange(): Promise<void> {
    await this.loadList();
    await this.loadTags();
  }

  /** Answers whether the note was kept. */
  readonly create = async (fields: NoteFields): Promise<boolean> => {
    try {
      await this.deps.api.createNote(fields);
    } catch (failure) {
      this.patch({ error: `Falha ao gravar a nota: ${failureText(failure, 'erro desconhecido')}` });
      return false;
    }
    if (this.disposed) return true;
    this.patch({ error: null, composing: false });
    void this.afterChange();
    return true;
  };

  // `fromEditor`: the failure is the open editor's own and shows inside it too.
  private failed(text: string, fromEditor: boolean): void {
    this.patch({ error: text, ...(fromEditor ? { editorError: text } : {}) });
  }

  /** Answers whether the change went through; the editor closes then. */
  readonly update = async (id: Note['id'], body: Partial<NoteFields>, fromEditor = false): Promise<boolean> => {
    try {
      await this.deps.api.updateNote(id, body);
    } catch (failure) {
      this.failed(`Falha ao atualizar a nota: ${failureText(failure, 'erro desconhecido')}`, fromEditor);
      return false;
    }
    if (this.disposed) return true;
    this.patch({ editorError: null, editing: null, error: null });
    void this.afterChange();
    return true;
  };

  readonly remove = async (id: Note['id'], fromEditor = false): Promise<void> => {
    try {
      await this.deps.api.deleteNote(id);
    } catch (failure) {
      this.failed(`Falha ao apagar a nota: ${failureText(failure, 'erro desconhecido')}`, fromEditor);
      return;
    }
    if (this.disposed) return;
    this.patch({ editorError: null, editing: null, error: null });
    void this.afterChange();
  };
}
