import { ArrowsClockwise } from '@phosphor-icons/react';
import { lazy, Suspense, useEffect, type ReactNode } from 'react';
import { cachedRead } from '../core/cachedRead';
import { ErrorState } from '../core/ErrorState';
import { LoadingState } from '../core/LoadingState';
import { StaleBanner } from '../core/StaleBanner';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { gameApi } from '../game/gameApi';
import type { AnalyticsSummary } from './analyticsCharts';
import { AnalyticsController } from './analyticsController';
import {
  BoardHealthCard,
  NotesActivityChart,
  NotesByCategoryChart,
  NotesStats,
  OverdueCardsList,
  PointSourcesChart,
  QuestStats,
  QuestTimelineChart,
  QuestTypeChart,
  RecurringProgressList,
  SprintVelocityChart,
  TopTagsChart,
  WipCapacityGauge,
} from './DashboardCards';
import { DownloadsPanel } from './DownloadsPanel';
import { workspaceApi } from './workspaceApi';

const ExpTimeline = lazy(() => import('./ExpTimeline'));
const AttributeRadar = lazy(() => import('./AttributeRadar'));

export const ANALYTICS_VIEW_KEY = 'analytics';
export const ANALYTICS_EVENTS = ['CARD', 'EXP', 'STUDY', 'SPRINT'] as const;
export const EXP_LOG_LIMIT = 60;

export function DashboardSection({ kicker, control, children }: { kicker: string; control?: ReactNode; children: ReactNode }) {
  return (
    <section aria-label={kicker} className="flex flex-col gap-3">
      <div className="flex items-center gap-3">
        <div className="n-section min-w-0 flex-1">
          <h2 className="n-kicker">{kicker}</h2>
          <span />
        </div>
        {control}
      </div>
      {children}
    </section>
  );
}

export function ChartSkeleton() {
  return <div aria-hidden="true" className="n-card animate-pulse" style={{ height: 220 }} />;
}

// The progress page: the character, the quests, the board and the notes in counters and charts.
export default function AnalyticsPage() {
  const model = useOwnedStore(
    () =>
      new AnalyticsController({
        readSummary: () => cachedRead<AnalyticsSummary>(ANALYTICS_VIEW_KEY, () => workspaceApi.getAnalytics()),
        readProfile: () => gameApi.getGameProfile(),
        readExpLog: () => gameApi.getGameExpLog(EXP_LOG_LIMIT),
      }),
  );
  const { summary, loading, error, staleAt, attributes, logs } = useStore(model);
  const { load } = model;

  useEffect(() => {
    void load();
  }, [load]);
  useAutoRefresh(load, ANALYTICS_EVENTS);

  if (summary === null && loading) return <LoadingState message="Quillmark mede a jornada da sua conta…" />;
  if (summary === null) return <ErrorState detail={error ?? undefined} onRetry={() => void load()} />;

  const quests = summary.quests;
  return (
    <section aria-label="Progresso" className="flex flex-col gap-6">
      {staleAt !== null || error ? <StaleBanner since={staleAt ?? undefined} onRetry={() => void load()} /> : null}
      <DownloadsPanel />
      <NotesStats notes={summary.notes} />

      {attributes.fetched || logs.fetched ? (
        <DashboardSection kicker="O você">
          <div className="grid gap-4 lg:grid-cols-2">
            {attributes.fetched ? (
              <Suspense fallback={<ChartSkeleton />}>
                <AttributeRadar attributes={attributes.value} />
              </Suspense>
            ) : null}
            {logs.fetched ? (
              <Suspense fallback={<ChartSkeleton />}>
                <ExpTimeline logs={logs.value} />
              </Suspense>
            ) : null}
          </div>
        </DashboardSection>
      ) : null}

      {quests ? (
        <DashboardSection
          kicker="Metas"
          control={
            <button type="button" className="n-btn" style={{ minHeight: 30, fontSize: 12 }} disabled={loading} onClick={() => void load()}>
              <ArrowsClockwise size={14} aria-hidden="true" className={loading ? 'animate-spin' : undefined} />
              Atualizar
            </button>
          }
        >
          <QuestStats quests={quests} />
          <div className="grid gap-4 lg:grid-cols-2">
            <QuestTypeChart quests={quests} />
            <QuestTimelineChart quests={quests} />
          </div>
          <div className="grid gap-4 lg:grid-cols-2">
            <RecurringProgressList quests={quests} />
            <PointSourcesChart quests={quests} />
          </div>
        </DashboardSection>
      ) : null}

      <DashboardSection kicker="Board & Notas">
        <div className="grid gap-4 lg:grid-cols-2">
          <div className="flex min-w-0 flex-col gap-4">
            <BoardHealthCard trello={summary.trello} />
            <SprintVelocityChart trello={summary.trello} />
            <OverdueCardsList trello={summary.trello} />
          </div>
          <div className="flex min-w-0 flex-col gap-4">
            <NotesByCategoryChart notes={summary.notes} />
            <NotesActivityChart notes={summary.notes} />
            <div className="grid gap-4 sm:grid-cols-2">
              <WipCapacityGauge trello={summary.trello} />
              <TopTagsChart notes={summary.notes} />
            </div>
          </div>
        </div>
      </DashboardSection>
    </section>
  );
}
