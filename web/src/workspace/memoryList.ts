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
  // Bumped by every start and end of the tab's use; an answer to an older use changes nothing.
  private use = 0;
  private active = true;

  constructor(private readonly deps: MemoryListDeps) {}

  getState = (): MemoryListState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Begins a use of the model (a mount); strict mode ends and begins one again at once. */
  start(): void {
    this.use += 1;
    this.active = true;
  }

  /** After this, late answers change nothing, until the next start. */
  dispose(): void {
    this.use += 1;
    this.active = false;
  }

  private set(change: Partial<MemoryListState>, use = this.use): void {
    if (!this.active || use !== this.use) return;
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }

  async load(): Promise<void> {
    const use = this.use;
    this.set({ loading: true, error: null });
    try {
      const result = await this.deps.cachedRead(MEMORIES_CACHE_KEY, this.deps.listMemories);
      this.set({ memories: resultsOf(result.data), staleAt: result.stale ? result.at : null }, use);
    } catch (error) {
      this.set({ error: failureText(error) }, use);
    } finally {
      this.set({ loading: false }, use);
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
    const use = this.use;
    this.set({ searching: true });
    try {
      this.set({ searchResults: resultsOf(await this.deps.searchMemories(query)) }, use);
    } catch (error) {
      this.set({ error: failureText(error) }, use);
    } finally {
      this.set({ searching: false }, use);
    }
  }

  clearSearch(): void {
    this.set({ query: '', searchResults: null });
  }

  async remove(id: string): Promise<void> {
    const use = this.use;
    try {
      await this.deps.deleteMemory(id);
    } catch (error) {
      this.set({ error: failureText(error) }, use);
      return;
    }
    if (!this.active || use !== this.use) return;
    const memories = this.state.memories.filter((record) => record.id !== id);
    const searchResults = this.state.searchResults?.filter((record) => record.id !== id) ?? null;
    // The offline copy loses the record too, so it never comes back from the cache.
    this.deps.writeCacheEntry(MEMORIES_CACHE_KEY, { results: memories });
    this.set({ memories, searchResults });
  }
}
