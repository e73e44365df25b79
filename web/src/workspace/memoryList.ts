// The memories tab's state and rules: loading through the read cache, searching by meaning,
// deleting, and the type filter. Collaborators come in, so the tests drive it without React; the
// component subscribes through useSyncExternalStore.
import type { CachedResult } from '../core/cachedRead';
import { ALL_TYPES, failureText, resultsOf, type MemoryRecord } from './memoryRecords';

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

export class MemoryListModel {
  private state: MemoryListState = initialMemoryListState;
  private readonly listeners = new Set<() => void>();
  private disposed = false;

  constructor(private readonly deps: MemoryListDeps) {}

  getState = (): MemoryListState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** After this, late answers change nothing. */
  dispose(): void {
    this.disposed = true;
    this.listeners.clear();
  }

  private set(change: Partial<MemoryListState>): void {
    if (this.disposed) return;
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }

  async load(): Promise<void> {
    this.set({ loading: true, error: null });
    try {
      const result = await this.deps.cachedRead(MEMORIES_CACHE_KEY, this.deps.listMemories);
      this.set({ memories: resultsOf(result.data), staleAt: result.stale ? result.at : null });
    } catch (error) {
      this.set({ error: failureText(error) });
    } finally {
      this.set({ loading: false });
    }
  }

  setQuery(query: string): void {
    this.set({ query });
  }

  setTypeFilter(typeFilter: string): void {
    this.set({ typeFilter });
  }

  async search(): Promise<void> {
    const query = this.state.query.trim();
    if (query === '') {
      this.set({ searchResults: null });
      return;
    }
    this.set({ searching: true });
    try {
      this.set({ searchResults: resultsOf(await this.deps.searchMemories(query)) });
    } catch (error) {
      this.set({ error: failureText(error) });
    } finally {
      this.set({ searching: false });
    }
  }

  clearSearch(): void {
    this.set({ query: '', searchResults: null });
  }

  async remove(id: string): Promise<void> {
    try {
      await this.deps.deleteMemory(id);
    } catch (error) {
      this.set({ error: failureText(error) });
      return;
    }
    const memories = this.state.memories.filter((record) => record.id !== id);
    const searchResults = this.state.searchResults?.filter((record) => record.id !== id) ?? null;
    // The offline copy loses the record too, so it never comes back from the cache.
    if (!this.disposed) this.deps.writeCacheEntry(MEMORIES_CACHE_KEY, { results: memories });
    this.set({ memories, searchResults });
  }
}
