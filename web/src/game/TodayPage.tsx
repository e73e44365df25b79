import { ArrowsClockwise, Warning } from '@phosphor-icons/react';
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { ErrorState } from '../core/ErrorState';
import type { LiveEvent } from '../core/eventStream';
import { LoadingState } from '../core/LoadingState';
import { sendSystemNotification } from '../core/native';
import { PAGE } from '../core/pageKeys';
import { setPageHash } from '../core/pageLinks';
import { StaleBanner } from '../core/StaleBanner';
import { useIsMobile } from '../core/useIsMobile';
import { useLiveEvents } from '../core/useLiveEvents';
import { STAGE_FOCUS } from '../core/useStageFocus';
import { ActiveQuestsWidget } from './ActiveQuestsWidget';
import { eventNotice, feedEntryFor, isFeedEvent, notificationBody, pushFeedEntry, recentActivity, type FeedEntry } from './activityFeed';
import { AutomationsPanel } from './AutomationsPanel';
import { AutomationsSummaryCard } from './AutomationsSummaryCard';
import { CharacterCard } from './CharacterCard';
import { DailyActivityBanner } from './DailyActivityBanner';
import { DebuffsBanner } from './DebuffsBanner';
import { hourMinute } from './gameLabels';
import { gameApi } from './gameApi';
import { GameNotice } from './GameNotice';
import { useHunts } from './HuntProvider';
import type { HuntCardList } from './hunts';
import { InventoryTab } from './InventoryTab';
import { chooseNextStep, urgentQuest } from './nextStep';
import { NextStepCard } from './NextStepCard';
import { QuestLog } from './QuestLog';
import { RecentActivityCard } from './RecentActivityCard';
import { SkillsWidget } from './SkillsWidget';
import { TodayTabBar, tabId, tabPanelId, type TodayTab } from './TodayTabBar';
import { greeting, incompleteText, levelLine, syncTooltip } from './todayTexts';
import { useTodayData } from './useTodayData';

export const NOTICE_MS = 6000;
const NOTIFICATION_TITLE = 'QUILLMARK';
const NO_CARDS: HuntCardList = { to_do: [], doing: [] };

// The page that opens first: the character and the state of the day, one next step, the recent
// activity and the tabs of quests, automations and inventory.
export default function TodayPage() {
  const data = useTodayData();
  const { profile, penalties, daily, skills, shadows, missions, quests, expLog, recurring, loading, error, failed, staleSince, lastLoad, syncFailedAt, syncing, fullReload, syncNow } =
    data;
  const { openPicker } = useHunts();
  const mobile = useIsMobile();

  const [tab, setTab] = useState<TodayTab>('visao');
  const [feed, setFeed] = useState<FeedEntry[]>([]);
  const [notice, setNotice] = useState<{ text: string; key: number } | null>(null);
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const noticeKey = useRef(0);
  const [huntCards, setHuntCards] = useState<HuntCardList | null>(null);

  useEffect(
    () => () => {
      if (noticeTimer.current) clearTimeout(noticeTimer.current);
    },
    [],
  );

  const closeNotice = useCallback(() => {
    if (noticeTimer.current) clearTimeout(noticeTimer.current);
    noticeTimer.current = null;
    setNotice(null);
  }, []);

  const showNotice = useCallback((text: string) => {
    if (noticeTimer.current) clearTimeout(noticeTimer.current);
    noticeKey.current += 1;
    setNotice({ text, key: noticeKey.current });
    noticeTimer.current = setTimeout(() => {
      noticeTimer.current = null;
      setNotice(null);
    }, NOTICE_MS);
  }, []);

  useLiveEvents((event: LiveEvent) => {
    if (!isFeedEvent(event)) return;
    const text = eventNotice(event);
    if (text !== null) {
      showNotice(text);
      if (document.visibilityState === 'hidden') sendSystemNotification(NOTIFICATION_TITLE, notificationBody(text));
    }
    setFeed((prev) => pushFeedEntry(prev, feedEntryFor(event)));
  });

  const urgent = useMemo(() => urgentQuest(quests), [quests]);

  // The card-based next step waits for the first full load, so that an emergency quest arriving
  // with it is not preceded by a card; it is fetched again after every secondary load.
  useEffect(() => {
    if (urgent || loading || lastLoad === null) return;
    let current = true;
    gameApi.getActiveHuntCards().then(
      (answer) => {
        if (current) setHuntCards(answer ?? NO_CARDS);
      },
      () => {
        if (current) setHuntCards(NO_CARDS);
      },
    );
    return () => {
      current = false;
    };
  }, [urgent, loading, lastLoad]);

  const nextStep = useMemo(() => chooseNextStep(urgent, urgent ? null : huntCards), [urgent, huntCards]);
  const recent = useMemo(() => recentActivity(feed, expLog), [feed, expLog]);

  const startNextStep = useCallback(() => {
    openPicker(nextStep?.card ?? null);
  }, [openPicker, nextStep]);
  const askAssistant = useCallback(() => setPageHash(PAGE.assistant), []);
  const showQuests = useCallback(() => setTab('quests'), []);
  const manageAutomations = useCallback(() => setTab('sombras'), []);
  const reload = useCallback(() => void fullReload(), [fullReload]);

  const counts = useMemo(
    () => ({
      quests: quests.length + recurring.filter((q) => !q.status || q.status === 'ACTIVE').length,
      sombras: shadows.length,
    }),
    [quests, recurring, shadows],
  );

  if (loading) {
    return (
      <TodaySection>
        <LoadingState />
      </TodaySection>
    );
  }
  if (error) {
    return (
      <TodaySection>
        <ErrorState detail={error} onRetry={reload} />
      </TodaySection>
    );
  }

  const syncedAt = lastLoad !== null ? hourMinute(lastLoad) : null;

  return (
    <TodaySection>
      <header className="flex flex-wrap items-end gap-3">
        <div className="min-w-0 flex-1">
          <p className="n-kicker">SEU DIA</p>
          <h1 {...STAGE_FOCUS} tabIndex={-1} style={{ fontSize: 26, fontWeight: 600, lineHeight: 1.2 }}>
            {greeting(new Date().getHours())}
          </h1>
          {profile ? (
            <p className="mt-1" style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
              {levelLine(profile, urgent !== null)}
            </p>
          ) : null}
        </div>
        <button type="button" className="n-btn n-btn-ghost" title={syncTooltip(syncedAt, syncFailedAt !== null ? hourMinute(syncFailedAt) : null)} disabled={syncing} onClick={() => void syncNow()}>
          <ArrowsClockwise size={15} aria-hidden="true" className={syncing ? 'animate-spin' : undefined} />
          Sync
          {syncedAt ? (
            <span className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>
              {syncedAt}
            </span>
          ) : null}
        </button>
      </header>

      {notice ? <GameNotice key={notice.key} text={notice.text} mobile={mobile} onClose={closeNotice} /> : null}

      <DebuffsBanner penalties={penalties} loadedAt={lastLoad} />

      {staleSince !== null ? <StaleBanner since={staleSince} onRetry={reload} /> : null}

      {failed.length > 0 ? (
        <div
          role="alert"
          className="flex flex-wrap items-center gap-2 px-3 py-2"
          style={{
            fontSize: 12,
            borderRadius: 'var(--radius-md)',
            background: 'color-mix(in srgb, var(--bad) 10%, transparent)',
            boxShadow: '0 0 0 1px color-mix(in srgb, var(--bad) 25%, transparent)',
            color: 'var(--bad-text)',
          }}
        >
          <Warning size={15} aria-hidden="true" />
          <span className="min-w-0 flex-1">{incompleteText(failed)}</span>
          <button type="button" className="min-h-0 cursor-pointer underline" style={{ color: 'var(--bad-text)' }} onClick={reload}>
            Tentar agora
          </button>
        </div>
      ) : null}

      <DailyActivityBanner daily={daily} streak={profile?.streak_days} unavailable={daily === null && failed.includes('daily')} />

      <div className="grid gap-4" style={{ gridTemplateColumns: 'repeat(auto-fit, minmax(min(100%, 420px), 1fr))' }}>
        <CharacterCard profile={profile} onDistributed={fullReload} />
        {nextStep ? <NextStepCard step={nextStep} onStart={startNextStep} onAsk={askAssistant} /> : null}
      </div>

      <TodayTabBar tab={tab} counts={counts} mobile={mobile} onChoose={setTab} />

      <div role="tabpanel" id={tabPanelId(tab)} aria-labelledby={tabId(tab)}>
        {tab === 'quests' ? (
          <QuestLog />
        ) : tab === 'sombras' ? (
          <AutomationsPanel shadows={shadows} missions={missions} loadedAt={lastLoad} onRefresh={fullReload} />
        ) : tab === 'inv' ? (
          <InventoryTab />
        ) : (
          <div className="grid gap-4" style={{ gridTemplateColumns: 'repeat(auto-fit, minmax(min(100%, 340px), 1fr))' }}>
            <ActiveQuestsWidget quests={quests} onShowAll={showQuests} />
            <RecentActivityCard rows={recent} />
            <SkillsWidget skills={skills} />
            <AutomationsSummaryCard shadows={shadows} missions={missions} loadedAt={lastLoad} onManage={manageAutomations} />
          </div>
        )}
      </div>
    </TodaySection>
  );
}

// The page is one region named after its route, whatever state it is in.
function TodaySection({ children }: { children: ReactNode }) {
  return (
    <section aria-label="Hoje" className="flex flex-col gap-4">
      {children}
    </section>
  );
}
