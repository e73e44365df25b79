// The progress page's reads without React: the summary through the read cache, then the
// character's attributes and points history beside it. Only the newest read's answers land, and
// nothing lands once the page is gone.
import type { CachedResult } from '../core/cachedRead';
import type { GameProfile } from '../core/gameProfile';
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import type { AnalyticsSummary } from './analyticsCharts';
import type { ExpLogEntry } from '../game/gameRecords';
import type { ProfileAttributes } from './characterCharts';

/** What a side read gave: not fetched (it failed), or its value. */
export type Fetched<T> = { fetched: false } | { fetched: true; value: T };
export const NOT_FETCHED = { fetched: false } as const;

export interface AnalyticsState {
  summary: AnalyticsSummary | null;
  loading: boolean;
  error: string | null;
  staleAt: number | null;
  attributes: Fetched<ProfileAttributes['attributes'] | null>;
  logs: Fetched<ExpLogEntry[]>;
}

export interface AnalyticsCollaborators {
  readSummary(): Promise<CachedResult<AnalyticsSummary | null | undefined>>;
  readProfile(): Promise<GameProfile | null>;
  readExpLog(): Promise<ExpLogEntry[] | null>;
}

export const ANALYTICS_FAILED = 'Falha ao carregar o progresso.';

export class AnalyticsController extends Store<AnalyticsState> {
  constructor(private readonly collaborators: AnalyticsCollaborators) {
    super({ summary: null, loading: true, error: null, staleAt: null, attributes: NOT_FETCHED, logs: NOT_FETCHED });
  }

  load = async (): Promise<void> => {
    const current = this.ticket('read');
    this.patch({ loading: true, error: null });
    try {
      const result = await this.collaborators.readSummary();
      if (!current()) return;
      this.patch({ summary: result.data ?? {}, staleAt: result.stale ? result.at : null });
    } catch (failure) {
      if (!current()) return;
      this.patch({ error: failureText(failure, ANALYTICS_FAILED) });
    }
    this.patch({ loading: false });
    const [profile, log] = await Promise.allSettled([this.collaborators.readProfile(), this.collaborators.readExpLog()]);
    if (!current()) return;
    this.patch({
      attributes: profile.status === 'fulfilled' ? { fetched: true, value: profile.value?.attributes ?? null } : NOT_FETCHED,
      logs: log.status === 'fulfilled' ? { fetched: true, value: Array.isArray(log.value) ? log.value : [] } : NOT_FETCHED,
    });
  };
}
