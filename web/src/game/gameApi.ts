// The game's endpoints, one line each with its answer: the character, automations and missions,
// focus sessions, recurring quests, notes and the inventory.
import { defineApi } from '../core/api';
import { del, formQuery, get, op, post, present, put, query, seg, uid, type FailureWords, type PathId } from '../core/apiClient';
import type { GameProfile } from '../core/gameProfile';
import type { AttributeCode } from '../core/gameProfile';
import type { DailySurvival, ExpLogEntry, InventoryItem, Mission, Penalty, Quest, RecurringQuest, Shadow, Skill } from './gameRecords';
import type { HuntCardList } from './hunts';
import type { RequestIdentity } from './inventoryRequests';
import type { Note, NoteTag } from './notes';

export interface NotesFilter {
  q?: string;
  tag?: string;
  category?: string;
  pinned?: boolean;
}

export interface MissionOptions {
  mission_type?: string;
  difficulty?: number;
  duration_hours?: number;
  rewards?: Record<string, unknown>;
}

/** An inventory sale's answer; members are read by the sale itself. */
export type SaleAnswer = Record<string, unknown> | null;

// The inventory's requests carry the identity's token, and a 401 there is an ordinary failure: it
// never signs the user out. A refusal fails with the service's `detail`, else the words given.
const inventoryWords = (fallback: (status: number) => string): FailureWords => ({
  refused: (status, detail) => (typeof detail === 'string' && detail !== '' ? detail : fallback(status)),
});
const inventory = (identity: RequestIdentity, fallback: (status: number) => string, json = true) => ({
  token: identity.token,
  signOutOn401: false,
  json,
  words: inventoryWords(fallback),
});
const httpStatus = (status: number) => `HTTP ${status}`;
const inventoryPath = (identity: RequestIdentity, tail: string) => `/game/inventory/${seg(identity.userId)}/${tail}`;

export const gameApi = defineApi({
  // Character and game
  getGameProfile: op(() => get<GameProfile | null>(`/game/profile/${uid()}`)),
  getGameSkills: op(() => get<Skill[] | null>(`/game/skills/${uid()}`)),
  getGameShadows: op(() => get<Shadow[] | null>(`/game/shadows/${uid()}`)),
  getGameQuests: op((status?: string) => get<Quest[] | null>(`/game/quests/${uid()}${query({ status })}`)),
  getGameExpLog: op((limit = 15) => get<ExpLogEntry[] | null>(`/game/exp/${uid()}${query({ limit })}`)),
  getGamePenalties: op(() => get<Penalty[] | null>(`/game/penalties/${uid()}`)),
  getGameMissions: op(() => get<Mission[] | null>(`/game/missions/${uid()}`)),
  getRecurringQuests: op(() => get<RecurringQuest[] | null>(`/game/recurring/${uid()}`)),
  getDailySurvival: op((date: string) => get<DailySurvival | null>(`/game/daily/${uid()}/${seg(date)}`)),
  getInventory: op(() => get<InventoryItem[] | null>(`/game/inventory/${uid()}`)),
  getEquipmentBonus: op(() => get<{ bonus?: Record<string, number> } | null>(`/game/equipment-bonus/${uid()}`)),
  invokeShadow: op((id: PathId) => post<unknown>(`/game/shadows/${seg(id)}/invoke`)),
  invokeAllShadows: op((statusFilter = 'IDLE') => post<unknown>(`/game/shadows/${uid()}/invoke-all${query({ status_filter: statusFilter })}`)),
  deployMission: op((id: PathId, options: MissionOptions = {}) =>
    post<unknown>(`/game/missions/${seg(id)}/deploy`, {
      mission_type: options.mission_type || 'RESOURCE_GATHER',
      difficulty: options.difficulty || 3,
      duration_hours: options.duration_hours || 4,
      rewards: options.rewards || {},
    }),
  ),
  deployMissionsBulk: op((list: unknown) => post<unknown>(`/game/missions/deploy-bulk/${uid()}`, list)),
  resolveMissions: op(() => post<unknown>('/game/missions/resolve')),
  triggerSync: op((force = false) => post<unknown>(`/sync${force ? '?force=true' : ''}`)),

  // Focus sessions
  getActiveHuntCards: op(() => get<HuntCardList | null>('/game/pomodoro/active-cards')),
  startHunt: op((cardId: string, plannedMinutes: number) => post<unknown>('/game/pomodoro/start', { card_id: cardId, planned_minutes: plannedMinutes })),
  completeHunt: op((cardId: string, loggedMinutes: number, moveToDone = false) =>
    post<unknown>('/game/pomodoro/complete', { card_id: cardId, logged_minutes: loggedMinutes, move_to_done: moveToDone }),
  ),
  abortHunt: op((cardId: string, cardName: string, plannedMinutes: number, elapsedMinutes: number) =>
    post<unknown>('/game/pomodoro/abort', { card_id: cardId, card_name: cardName, planned_minutes: plannedMinutes, elapsed_minutes: elapsedMinutes }),
  ),

  // Recurring quests
  listRecurringQuests: op((status?: string) => get<unknown>(`/game/recurring/${uid()}${query({ status })}`)),
  suggestRecurringQuests: op((goal: string, context = '', durationDays = 90) => post<unknown>('/recurring/suggest', { goal, context, duration_days: durationDays })),
  refineRecurringQuests: op((goal: string, context: string, durationDays: number, previousSuggestions: unknown, feedback: string) =>
    post<unknown>('/recurring/refine', { goal, context, duration_days: durationDays, previous_suggestions: previousSuggestions, feedback }),
  ),
  createRecurringQuest: op((suggestion: unknown) => post<unknown>(`/recurring/${uid()}/create`, suggestion)),
  updateRecurringQuest: op((id: PathId, body: unknown) => put<unknown>(`/game/recurring/${uid()}/${seg(id)}`, body)),
  deleteRecurringQuest: op((id: PathId) => del<unknown>(`/recurring/${uid()}/${seg(id)}`)),

  // Notes
  listNotes: op((filter: NotesFilter = {}) => {
    const params = new URLSearchParams();
    for (const name of ['q', 'tag', 'category'] as const) {
      const value = filter[name];
      if (present(value)) params.append(name, String(value));
    }
    if (filter.pinned !== undefined && filter.pinned !== null) params.append('pinned', String(filter.pinned));
    return get<Note[] | null>(`/notes${formQuery(params)}`);
  }),
  createNote: op((note: unknown) => post<unknown>('/notes', note)),
  updateNote: op((id: PathId, body: unknown) => put<unknown>(`/notes/${seg(id)}`, body)),
  deleteNote: op((id: PathId) => del<unknown>(`/notes/${seg(id)}`)),
  listTags: op(() => get<{ tags?: NoteTag[] } | null>('/notes/tags')),

  // Inventory
  setItemEquipped: op((itemId: PathId, equip: boolean, identity: RequestIdentity) =>
    post<unknown>(inventoryPath(identity, `${equip ? 'equip' : 'unequip'}/${seg(itemId)}`), undefined, inventory(identity, httpStatus)),
  ),
  sellItem: op((itemId: PathId, identity: RequestIdentity) => post<unknown>(inventoryPath(identity, `sell/${seg(itemId)}`), undefined, inventory(identity, httpStatus, false))),
  sellItems: op((itemIds: readonly PathId[], identity: RequestIdentity) => post<SaleAnswer>(inventoryPath(identity, 'sell-bulk'), { item_ids: itemIds }, inventory(identity, httpStatus))),
  distributePoints: op((points: Partial<Record<AttributeCode, number>>, identity: RequestIdentity) =>
    post<unknown>(`/game/distribute-points/${seg(identity.userId)}`, { points }, inventory(identity, (status) => `Falhou (HTTP ${status})`)),
  ),
});
