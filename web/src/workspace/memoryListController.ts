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
};

export class MemoryListController extends Store<MemoryListState> {
  // Bumped by every list read; only the latest read's answer shows (strict mode reads twice).
  private reads = 0;

  constructor(private readonly deps: MemoryListDeps) {
    super(initialMemoryListState);
  }

  async load(): Promise<void> {
    const read = ++this.reads;
    const latest = (change: Partial<MemoryListState>) => {
      if (read === this.reads) this.patch(change);
    };
    this.patch({ loading: true, error: null });
    try {
      const result = await this.deps.cachedRead(MEMORIES_CACHE_KEY, this.deps.listMemories);
      latest({ memories: resultsOf(result.data), staleAt: result.stale ? result.at : null });
    } catch (error) {
      latest({ error: memoryFailure(error) });
    } finally {
      latest({ loading: false });
    }
  }

  setQuery(query: string): void {
    this.patch({ query });
  }

  setTypeFilter(typeFilter: string): void {
    this.patch({ typeFilter });
  }

  async search(): Promise<void> {
    const query = this.getState().query.trim();
    if (query === '') {
      this.patch({ searchResults: null });
      return;
    }
    this.patch({ searching: true });
    try {
      this.patch({ searchResults: resultsOf(await this.deps.searchMemories(query)) });
    } catch (error) {
      this.patch({ error: memoryFailure(error) });
    } finally {
      this.patch({ searching: false });
    }
  }

  clearSearch(): void {
    this.patch({ query: '', searchResults: null });
  }

  async remove(id: string): Promise<void> {
    try {
      await this.deps.deleteMemory(id);
    } catch (error) {
      this.patch({ error: memoryFailure(error) });
      return;
    }
    if (this.disposed) return;
    const memories = this.getState().memories.filter((record) => record.id !== id);
    const searchResults = this.getState().searchResults?.filter((record) => record.id !== id) ?? null;
    // The offline copy loses the record too, so it never comes back from the cache.
    this.deps.writeCacheEntry(MEMORIES_CACHE_KEY, { results: memories });
    this.patch({ memories, searchResults });
  }
}
