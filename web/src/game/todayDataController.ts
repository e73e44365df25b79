// The Today page's records: the primary group (profile, penalties, daily record) and then the
// secondary one, each request settling on its own; a failed profile read falls back to the copy
// stored within the last 24 hours. The mount sequence runs the primary group, then the secondary
// one beside a background board sync; answers after the page went away change nothing.
import { readCacheEntry, writeCacheEntry } from '../core/cachedRead';
import { failureText } from '../core/failureText';
import type { GameProfile } from '../core/gameProfile';
import { Store } from '../core/Store';
import { gameApi } from './gameApi';
import { localDateKey } from './gameLabels';
import type { DailySurvival, ExpLogEntry, Mission, Penalty, Quest, RecurringQuest, Shadow, Skill } from './gameRecords';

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

export interface TodayState {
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
}

const INITIAL: TodayState = {
  profile: null,
  penalties: [],
  daily: null,
  skills: [],
  shadows: [],
  missions: [],
  quests: [],
  expLog: [],
  recurring: [],
  loading: true,
  error: null,
  failed: [],
  staleSince: null,
  lastLoad: null,
  syncFailedAt: null,
  syncing: false,
};

type ListName = 'skills' | 'shadows' | 'missions' | 'quests' | 'expLog' | 'recurring';

export class TodayDataController extends Store<TodayState> {
  // The local date the last mount sequence ran for.
  private day: string | null = null;

  constructor() {
    super(INITIAL);
  }

  /** Sets one record only when its JSON text changed, so memoised widgets are not drawn again. */
  private keep<K extends keyof TodayState>(key: K, next: TodayState[K]): void {
    if (!sameJson(this.getState()[key], next)) this.patch({ [key]: next } as Pick<TodayState, K>);
  }

  readonly primaryLoad = async (): Promise<void> => {
    const current = this.ticket('primary');
    let answers: [PromiseSettledResult<GameProfile | null>, PromiseSettledResult<Penalty[] | null>, PromiseSettledResult<DailySurvival | null>];
    try {
      // The date is taken now, so a load after midnight asks for the new day.
      const date = localDateKey();
      answers = await Promise.allSettled([gameApi.getGameProfile(), gameApi.getGamePenalties(), gameApi.getDailySurvival(date)]);
    } catch (failure) {
      if (!current()) return;
      this.patch({ error: failureText(failure, TODAY_FAILED_TEXT), loading: false });
      return;
    }
    if (!current()) return;
    const [profileAnswer, penaltiesAnswer, dailyAnswer] = answers;
    const names: RecordName[] = [];

    if (profileAnswer.status === 'fulfilled') {
      const value = profileAnswer.value ?? null;
      this.keep('profile', value);
      if (value !== null) writeCacheEntry(PROFILE_CACHE_KEY, value);
      this.patch({ staleSince: null });
    } else {
      const status = statusOf(profileAnswer.reason);
      const entry = status !== undefined && NEVER_STALE.has(status) ? null : readCacheEntry<GameProfile>(PROFILE_CACHE_KEY);
      if (entry) {
        this.keep('profile', entry.data);
        this.patch({ staleSince: entry.at });
      } else {
        names.push('profile');
      }
    }
    if (penaltiesAnswer.status === 'fulfilled') this.keep('penalties', asList<Penalty>(penaltiesAnswer.value));
    else names.push('penalties');
    if (dailyAnswer.status === 'fulfilled') this.keep('daily', dailyAnswer.value ?? null);
    else names.push('daily');

    // Without a user (or with a refused session) nothing can load: say so instead of a page of gaps.
    const refused = profileAnswer.status === 'rejected' && statusOf(profileAnswer.reason) === 401 && names.length === 3;
    this.patch({ error: refused ? failureText(profileAnswer.reason, TODAY_FAILED_TEXT) : null });
    this.keep('failed', names);
    this.patch({ loading: false });
  };

  readonly secondaryLoad = async (): Promise<void> => {
    const current = this.ticket('secondary');
    try {
      const [skillsAnswer, shadowsAnswer, missionsAnswer, questsAnswer, expAnswer, recurringAnswer] = await Promise.allSettled([
        gameApi.getGameSkills(),
        gameApi.getGameShadows(),
        gameApi.getGameMissions(),
        gameApi.getGameQuests('ACTIVE'),
        gameApi.getGameExpLog(EXP_LOG_LIMIT),
        gameApi.getRecurringQuests(),
      ]);
      if (!current()) return;
      const names: RecordName[] = [];
      const apply = (answer: PromiseSettledResult<unknown>, name: ListName) => {
        if (answer.status === 'fulfilled') this.keep(name, asList(answer.value) as TodayState[ListName]);
        else names.push(name);
      };
      apply(skillsAnswer, 'skills');
      apply(shadowsAnswer, 'shadows');
      apply(missionsAnswer, 'missions');
      apply(questsAnswer, 'quests');
      apply(expAnswer, 'expLog');
      apply(recurringAnswer, 'recurring');
      const { failed } = this.getState();
      const added = names.filter((name) => !failed.includes(name));
      if (added.length > 0) this.patch({ failed: [...failed, ...added] });
      this.patch({ lastLoad: Date.now() });
    } catch (failure) {
      console.error('Falha na leitura dos registros do dia:', failure);
    }
  };

  readonly fullReload = async (): Promise<void> => {
    await this.primaryLoad();
    await this.secondaryLoad();
  };

  // Asks the service to sync the board; answers whether it worked. Failures stay out of the page
  // but for the sync button's tooltip.
  private async sync(force: boolean): Promise<boolean> {
    try {
      await (force ? gameApi.triggerSync(true) : gameApi.triggerSync());
    } catch (failure) {
      console.error('Falha ao sincronizar o quadro:', failure);
      this.patch({ syncFailedAt: Date.now() });
      return false;
    }
    this.patch({ syncFailedAt: null });
    return true;
  }

  private async backgroundSync(): Promise<void> {
    if (await this.sync(false)) await this.fullReload();
  }

  /** The page is shown (or the day changed): the primary group, then the rest beside a sync. */
  readonly mountSequence = async (): Promise<void> => {
    this.day = localDateKey();
    await this.primaryLoad();
    void this.secondaryLoad();
    void this.backgroundSync();
  };

  /** A refresh reads everything again; after midnight it runs the whole mount sequence. */
  readonly refresh = (): Promise<void> => (localDateKey() !== this.day ? this.mountSequence() : this.fullReload());

  readonly syncNow = async (): Promise<void> => {
    this.patch({ syncing: true });
    await this.sync(true);
    await this.fullReload();
    this.patch({ syncing: false });
  };
}
