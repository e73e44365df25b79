import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { useMountSignal } from '../core/useMountSignal';
import { api } from '../core/api';
import { readCacheEntry, writeCacheEntry } from '../core/cachedRead';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { gameApi } from './gameApi';
import { localDateKey } from './gameLabels';
import type { GameProfile } from '../core/gameProfile';
import type { DailySurvival, ExpLogEntry, Mission, Penalty, Quest, RecurringQuest, Shadow, Skill } from './gameRecords';
import { failureText } from '../core/failureText';

export const PROFILE_CACHE_KEY = 'game:profile';

export const TODAY_REFRESH_EVENTS = [
  'CARD',
  'QUEST',
  'MISSION',
  'SHADOW',
  'EXP',
  'LEVEL',
  'RANK',
  'CLASS',
  'STAMINA',
  'PENALTY',
  'DAILY',
  'INVENTORY',
  'POMODORO',
  'SPRINT',
] as const;

export const EXP_LOG_LIMIT = 15;

export type RecordName = 'profile' | 'penalties' | 'daily' | 'skills' | 'shadows' | 'missions' | 'quests' | 'expLog' | 'recurring';

// Refused sessions, forbidden reads and answers of a changed session never fall back to the
// stored profile, as in the read cache: stored data must not hide a sign-out or a permission.
const NEVER_STALE = new Set([401, 403, 499]);

function statusOf(error: unknown): number | undefined {
  const status = typeof error === 'object' && error !== null ? (error as { status?: unknown }).status : undefined;
  return typeof status === 'number' ? status : undefined;
}

const TODAY_FAILED_TEXT = 'Falha ao carregar os dados do seu dia.';

function asList<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

// Refreshes come every 30 seconds: a loaded value replaces the shown one only when its JSON text
// differs, so memoised widgets are not drawn again for the same data.
function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  try {
    return JSON.stringify(a) === JSON.stringify(b);
  } catch {
    return false;
  }
}

function setIfChanged<T>(set: Dispatch<SetStateAction<T>>, next: T): void {
  set((prev) => (sameJson(prev, next) ? prev : next));
}

export interface TodayData {
  profile: GameProfile | null;
  penalties: Penalty[];
  daily: DailySurvival | null;
  skills: Skill[];
  shadows: Shadow[];
  missions: Mission[];
  quests: Quest[];
  expLog: ExpLogEntry[];
  recurring: RecurringQuest[];
  loading: boolean;
  error: string | null;
  failed: RecordName[];
  staleSince: number | null;
  lastLoad: number | null;
  /** When the last board sync failed, while no later one has worked; null otherwise. */
  syncFailedAt: number | null;
  syncing: boolean;
  fullReload: () => Promise<void>;
  syncNow: () => Promise<void>;
}

/**
 * The Today page's records: the primary group (profile, penalties, daily record) and then the
 * secondary one, each request settling on its own; a failed profile read falls back to the copy
 * stored within the last 24 hours. Runs the mount sequence (primary, then secondary beside a
 * background board sync) on mount and again when the local date has changed at a refresh.
 */
export function useTodayData(): TodayData {
  const [profile, setProfile] = useState<GameProfile | null>(null);
  const [penalties, setPenalties] = useState<Penalty[]>([]);
  const [daily, setDaily] = useState<DailySurvival | null>(null);
  const [skills, setSkills] = useState<Skill[]>([]);
  const [shadows, setShadows] = useState<Shadow[]>([]);
  const [missions, setMissions] = useState<Mission[]>([]);
  const [quests, setQuests] = useState<Quest[]>([]);
  const [expLog, setExpLog] = useState<ExpLogEntry[]>([]);
  const [recurring, setRecurring] = useState<RecurringQuest[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [failed, setFailed] = useState<RecordName[]>([]);
  const [staleSince, setStaleSince] = useState<number | null>(null);
  const [lastLoad, setLastLoad] = useState<number | null>(null);
  const [syncing, setSyncing] = useState(false);
  const [syncFailedAt, setSyncFailedAt] = useState<number | null>(null);

  // Answers that arrive after the page went away change nothing.
  const mountSignal = useMountSignal();
  // The local date the last mount sequence ran for.
  const day = useRef<string | null>(null);

  const primaryLoad = useCallback(async () => {
    const signal = mountSignal();
    let answers: [PromiseSettledResult<GameProfile | null>, PromiseSettledResult<Penalty[] | null>, PromiseSettledResult<DailySurvival | null>];
    try {
      // The date is taken now, so a load after midnight asks for the new day.
      const date = localDateKey();
      answers = await Promise.allSettled([
        gameApi.getGameProfile(),
        gameApi.getGamePenalties(),
        gameApi.getDailySurvival(date),
      ]);
    } catch (failure) {
      if (signal.aborted) return;
      setError(failureText(failure, TODAY_FAILED_TEXT));
      setLoading(false);
      return;
    }
    if (signal.aborted) return;
    const [profileAnswer, penaltiesAnswer, dailyAnswer] = answers;
    const names: RecordName[] = [];

    if (profileAnswer.status === 'fulfilled') {
      const value = profileAnswer.value ?? null;
      setIfChanged(setProfile, value);
      if (value !== null) writeCacheEntry(PROFILE_CACHE_KEY, value);
      setStaleSince(null);
    } else {
      const status = statusOf(profileAnswer.reason);
      const entry = status !== undefined && NEVER_STALE.has(status) ? null : readCacheEntry<GameProfile>(PROFILE_CACHE_KEY);
      if (entry) {
        setIfChanged<GameProfile | null>(setProfile, entry.data);
        setStaleSince(entry.at);
      } else {
        names.push('profile');
      }
    }
    if (penaltiesAnswer.status === 'fulfilled') setIfChanged(setPenalties, asList<Penalty>(penaltiesAnswer.value));
    else names.push('penalties');
    if (dailyAnswer.status === 'fulfilled') setIfChanged(setDaily, dailyAnswer.value ?? null);
    else names.push('daily');

    // Without a user (or with a refused session) nothing can load: say so instead of a page of gaps.
    const refused =
      profileAnswer.status === 'rejected' && statusOf(profileAnswer.reason) === 401 && names.length === 3;
    setError(refused ? failureText(profileAnswer.reason, TODAY_FAILED_TEXT) : null);
    setIfChanged(setFailed, names);
    setLoading(false);
  }, [mountSignal]);

  const secondaryLoad = useCallback(async () => {
    const signal = mountSignal();
    try {
      const [skillsAnswer, shadowsAnswer, missionsAnswer, questsAnswer, expAnswer, recurringAnswer] = await Promise.allSettled([
        gameApi.getGameSkills(),
        gameApi.getGameShadows(),
        gameApi.getGameMissions(),
        gameApi.getGameQuests('ACTIVE'),
        gameApi.getGameExpLog(EXP_LOG_LIMIT),
        gameApi.getRecurringQuests(),
      ]);
      if (signal.aborted) return;
      const names: RecordName[] = [];
      const apply = <T>(answer: PromiseSettledResult<unknown>, set: Dispatch<SetStateAction<T[]>>, name: RecordName) => {
        if (answer.status === 'fulfilled') setIfChanged(set, asList<T>(answer.value));
        else names.push(name);
      };
      apply(skillsAnswer, setSkills, 'skills');
      apply(shadowsAnswer, setShadows, 'shadows');
      apply(missionsAnswer, setMissions, 'missions');
      apply(questsAnswer, setQuests, 'quests');
      apply(expAnswer, setExpLog, 'expLog');
      apply(recurringAnswer, setRecurring, 'recurring');
      if (names.length > 0) {
        setFailed((prev) => {
          const added = names.filter((name) => !prev.includes(name));
          return added.length > 0 ? [...prev, ...added] : prev;
        });
      }
      setLastLoad(Date.now());
    } catch (failure) {
      console.error('Falha na leitura dos registros do dia:', failure);
    }
  }, [mountSignal]);

  const fullReload = useCallback(async () => {
    await primaryLoad();
    await secondaryLoad();
  }, [primaryLoad, secondaryLoad]);

  // Asks the service to sync the board; answers whether it worked. Failures stay out of the page
  // but for the sync button's tooltip.
  const sync = useCallback(async (force: boolean) => {
    const signal = mountSignal();
    try {
      await (force ? api.triggerSync(true) : api.triggerSync());
    } catch (failure) {
      console.error('Falha ao sincronizar o quadro:', failure);
      if (!signal.aborted) setSyncFailedAt(Date.now());
      return false;
    }
    if (!signal.aborted) setSyncFailedAt(null);
    return true;
  }, [mountSignal]);

  const backgroundSync = useCallback(async () => {
    if (await sync(false)) await fullReload();
  }, [sync, fullReload]);

  const mountSequence = useCallback(async () => {
    day.current = localDateKey();
    await primaryLoad();
    void secondaryLoad();
    void backgroundSync();
  }, [primaryLoad, secondaryLoad, backgroundSync]);

  useEffect(() => {
    void mountSequence();
  }, [mountSequence]);

  const refresh = useCallback(() => (localDateKey() !== day.current ? mountSequence() : fullReload()), [mountSequence, fullReload]);
  useAutoRefresh(refresh, TODAY_REFRESH_EVENTS);

  const syncNow = useCallback(async () => {
    const signal = mountSignal();
    setSyncing(true);
    await sync(true);
    await fullReload();
    if (!signal.aborted) setSyncing(false);
  }, [mountSignal, sync, fullReload]);

  return {
    profile,
    penalties,
    daily,
    skills,
    shadows,
    missions,
    quests,
    expLog,
    recurring,
    loading,
    error,
    failed,
    staleSince,
    lastLoad,
    syncFailedAt,
    syncing,
    fullReload,
    syncNow,
  };
}
