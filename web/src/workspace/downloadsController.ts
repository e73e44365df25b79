// The download figures' reading: one set-up per period (or reload) that reads at once, every
// minute while the window is visible and when it becomes visible again, one read at a time; a
// refusal hides the panel and the reading goes on. Plus the figures the panel shows. No React.
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';

export interface DownloadMetricsRow {
  day: string;
  platform: string;
  version: string;
  channel: string;
  automated?: boolean | null;
  started?: number | string | null;
  completed?: number | string | null;
  requests?: number | string | null;
}

export interface DownloadMetrics {
  rows?: DownloadMetricsRow[] | null;
  page_views?: { views?: number | string | null; automated?: boolean | null }[] | null;
  tracking_started_at?: string | null;
}

export const DOWNLOAD_PLATFORM_LABELS: Record<string, string> = {
  'darwin-aarch64': 'Mac · Apple Silicon',
  'windows-x86_64': 'Windows · x64',
  'linux-x86_64': 'Linux · x64',
};

export const DOWNLOAD_CHANNEL_LABELS: Record<string, string> = {
  site: 'Site',
  direct: 'Link direto',
  updater: 'Atualização',
};

export const DOWNLOAD_PERIODS = [
  { days: 7, label: 'Últimos 7 dias' },
  { days: 30, label: 'Últimos 30 dias' },
  { days: 90, label: 'Últimos 90 dias' },
  { days: 365, label: 'Últimos 365 dias' },
] as const;

export const DEFAULT_PERIOD = 30;
export const READ_EVERY_MS = 60_000;

/** A count as a number: numeric texts read as their number, anything else as 0. */
export function figure(value: unknown): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? n : 0;
}

const grouping = new Intl.NumberFormat('pt-BR');
export const grouped = (n: number) => grouping.format(n);

/** "2026-12-14" → "14/12/2026" */
export const dayText = (day: string) => String(day ?? '').split('-').reverse().join('/');

export interface DownloadGroup {
  platform: string;
  version: string;
  channel: string;
  started: number;
  completed: number;
  requests: number;
}

export interface DownloadFigures {
  pageViews: number;
  started: number;
  completed: number;
  updatesStarted: number;
  partial: number;
  extraRequests: number;
  updatesCompleted: number;
  automatedStarted: number;
  groups: DownloadGroup[];
  /** Visitor rows by day, newest first. */
  days: { day: string; started: number; completed: number }[];
}

export function downloadFigures(metrics: DownloadMetrics): DownloadFigures {
  const rows = metrics.rows ?? [];
  const visitors = rows.filter((r) => !r.automated && r.channel !== 'updater');
  const updates = rows.filter((r) => !r.automated && r.channel === 'updater');
  const automated = rows.filter((r) => r.automated);
  const sum = (list: DownloadMetricsRow[], key: 'started' | 'completed' | 'requests') => list.reduce((total, r) => total + figure(r[key]), 0);

  const groups = new Map<string, DownloadGroup>();
  for (const row of rows) {
    if (row.automated) continue;
    const key = [row.platform, row.version, row.channel].join('/');
    const group = groups.get(key) ?? { platform: row.platform, version: row.version, channel: row.channel, started: 0, completed: 0, requests: 0 };
    group.started += figure(row.started);
    group.completed += figure(row.completed);
    group.requests += figure(row.requests);
    groups.set(key, group);
  }

  const days = new Map<string, { day: string; started: number; completed: number }>();
  for (const row of visitors) {
    const day = days.get(row.day) ?? { day: row.day, started: 0, completed: 0 };
    day.started += figure(row.started);
    day.completed += figure(row.completed);
    days.set(row.day, day);
  }

  const started = sum(visitors, 'started');
  const completed = sum(visitors, 'completed');
  return {
    pageViews: (metrics.page_views ?? []).filter((v) => !v?.automated).reduce((total, v) => total + figure(v?.views), 0),
    started,
    completed,
    updatesStarted: sum(updates, 'started'),
    partial: started - completed,
    extraRequests: sum(visitors, 'requests') - started,
    updatesCompleted: sum(updates, 'completed'),
    automatedStarted: sum(automated, 'started'),
    groups: [...groups.values()],
    days: [...days.values()].sort((a, b) => (a.day < b.day ? 1 : a.day > b.day ? -1 : 0)),
  };
}

export interface DownloadsState {
  metrics: DownloadMetrics | null;
  metricsPeriod: number | null;
  hidden: boolean;
  loading: boolean;
  error: string;
  lastRead: number | null;
}

export interface DownloadsDeps {
  read: (days: number) => Promise<unknown>;
  setInterval?: (fn: () => void, ms: number) => unknown;
  clearInterval?: (handle: unknown) => void;
  isHidden?: () => boolean;
  /** Calls `fn` whenever the window becomes visible; answers the unsubscribe. */
  onVisible?: (fn: () => void) => () => void;
  now?: () => number;
}

function statusOf(error: unknown): unknown {
  return typeof error === 'object' && error !== null ? (error as { status?: unknown }).status : undefined;
}

export class DownloadsController extends Store<DownloadsState> {
  private readonly deps: Required<DownloadsDeps>;

  constructor(deps: DownloadsDeps) {
    super({ metrics: null, metricsPeriod: null, hidden: false, loading: true, error: '', lastRead: null });
    this.deps = {
      setInterval: (fn, ms) => setInterval(fn, ms),
      clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
      isHidden: () => typeof document !== 'undefined' && document.visibilityState === 'hidden',
      onVisible: (fn) => {
        const listener = () => {
          if (document.visibilityState === 'visible') fn();
        };
        document.addEventListener('visibilitychange', listener);
        return () => document.removeEventListener('visibilitychange', listener);
      },
      now: () => Date.now(),
      ...deps,
    } as Required<DownloadsDeps>;
  }

  /** A new set-up for `period`: reads at once and then on its own; answers the stop. */
  start(period: number): () => void {
    if (this.getState().metricsPeriod !== period) this.patch({ metrics: null, metricsPeriod: null });
    let running = false;
    // Only the newest set-up applies its answers.
    const current = this.ticket('setup');
    const read = async () => {
      if (running || !current()) return;
      running = true;
      this.patch({ loading: true });
      try {
        const answer = (await this.deps.read(period)) as DownloadMetrics | null;
        if (!current()) return;
        this.patch({ metrics: answer ?? {}, metricsPeriod: period, hidden: false, error: '', lastRead: this.deps.now() });
      } catch (error) {
        if (!current()) return;
        if (statusOf(error) === 403) this.patch({ hidden: true, metrics: null, metricsPeriod: null, error: '' });
        else this.patch({ error: failureText(error, 'Falha ao carregar os downloads.') });
      } finally {
        running = false;
        if (current()) this.patch({ loading: false });
      }
    };
    void read();
    const timer = this.deps.setInterval(() => {
      if (!this.deps.isHidden()) void read();
    }, READ_EVERY_MS);
    const unsubscribe = this.deps.onVisible(() => void read());
    return () => {
      if (current()) this.dropTickets('setup');
      this.deps.clearInterval(timer);
      unsubscribe();
    };
  }
}
