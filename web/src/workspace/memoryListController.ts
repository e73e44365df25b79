// The memories tab's state and rules: loading through the read cache, searching by meaning,
// deleting, and the type filter. Collaborators come in, so the tests drive it without React; the
// component follows it through useStore.
import type { CachedResult } from '../core/cachedRead';
import { Store } from '../core/Store';
import { ALL_TYPES, memoryFailure, resultsOf, type MemoryRecord } from './memoryRecords';

export const MEMORIES_CACHE_KEY = 'memories';

export interface MemoryListState {
  memories: MemoryRecord[];
  loading: boolean;
  error: string | null;
  staleAt: number | null;
  query: string;
  searching: boolean;
  /** null while no search is shown. */
  searchResults: MemoryRecord[] | null;
  typeFilter: string;
  /** The records whose deletion is on its way: their "Sim" waits for it. */
  deleting: ReadonlySet<string>;
}

export interface MemoryListDeps {
  listMemories: () => Promise<unknown>;
  searchMemories: (query: string) => Promise<unknown>;
  deleteMemory: (id: string) => Promise<unknown>;
  cachedRead: <T>(key: string, fetcher: () => Promise<T>) => Promise<CachedResult<T>>;
  writeCacheEntry: (key: string, data: unknown) => void;
}

export const initialMemoryListState: MemoryListState = {
  memories: [],
  loading: true,
  error: null,
  staleAt: null,
  query: '',
  searching: false,
  searchResults: null,
  typeFilter: ALL_TYPES,
  deleting: new Set(),
};

export class MemoryListController extends Store<MemoryListState> {
  // Deleted here: an answer that left before its deletion cannot bring the record back.
  private readonly removed = new Set<string>();

  constructor(private readonly deps: MemoryListDeps) {
    super(initialMemoryListState);
  }

  private kept(answer: unknown): MemoryRecord[] {
    const records = resultsOf(answer);
    return this.removed.size === 0 ? records : records.filter((record) => !this.removed.has(record.id));
  }

  async load(): Promise<void> {
    // Only the latest read's answer shows (strict mode reads twice).
    const current = this.ticket('list');
    this.patch({ loading: true, error: null });
    try {
      const result = await this.deps.cachedRead(MEMORIES_CACHE_KEY, this.deps.listMemories);
      if (current()) this.patch({ memories: this.kept(result.data), staleAt: result.stale ? result.at : null });
    } catch (error) {
      if (current()) this.patch({ error: memoryFailure(error) });
    } finally {
      if (current()) this.patch({ loading: false });
    }
  }

  setQuery(query: string): void {
    this.patch({ query });
  }

  setTypeFilter(typeFilter: string): void {
    this.patch({ typeFilter });
  }

  /** Only the newest search counts: an answer after a later search, a blank one or a clear is dropped. */
  async search(): Promise<void> {
    const query = this.getState().query.trim();
    if (query === '') {
      this.clearShownSearch();
      return;
    }
    const current = this.ticket('search');
    this.patch({ searching: true });
    try {
      const answer = await this.deps.searchMemories(query);
      if (current()) this.patch({ searchResults: this.kept(answer) });
    } catch (error) {
      if (current()) this.patch({ error: memoryFailure(error) });
    } finally {
      if (current()) this.patch({ searching: false });
    }
  }

  clearSearch(): void {
    this.clearShownSearch();
    this.patch({ query: '' });
  }

  private clearShownSearch(): void {
    this.dropTickets('search');
    this.patch({ searchResults: null, searching: false });
  }

  /** Deletes one record; a second press while its deletion is on its way sends nothing. */
  async remove(id: string): Promise<void> {
    if (this.getState().deleting.has(id)) return;
    this.markDeleting(id, true);
    try {
      await this.deps.deleteMemory(id);
    } catch (error) {
      this.patch({ error: memoryFailure(error) });
      return;
    } finally {
      this.markDeleting(id, false);
    }
    if (this.disposed) return;
    this.removed.add(id);
    const memories = this.getState().memories.filter((record) => record.id !== id);
    const searchResults = this.getState().searchResults?.filter((record) => record.id !== id) ?? null;
    // The offline copy loses the record too, so it never comes back from the cache.
    this.deps.writeCacheEntry(MEMORIES_CACHE_KEY, { results: memories });
    this.patch({ memories, searchResults });
  }

  private markDeleting(id: string, on: boolean): void {
    const deleting = new Set(this.getState().deleting);
    if (on) deleting.add(id);
    else deleting.delete(id);
    this.patch({ deleting });
  }
}
