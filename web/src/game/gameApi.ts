// The game's answers, typed once: each read names the record the game pages take from the service.
// Members keep the core request names, so a page or a controller can take this in place of `api`.
import { api } from '../core/api';
import type { DailySurvival, ExpLogEntry, InventoryItem, Mission, Penalty, Quest, RecurringQuest, Shadow, Skill } from './gameRecords';
import type { HuntCardList } from './hunts';
import type { Note, NoteTag } from './notes';

type Args<K extends keyof typeof api> = Parameters<(typeof api)[K]>;

export const gameApi = {
  getGameProfile: () => api.getGameProfile(),
  getGamePenalties: () => api.getGamePenalties<Penalty[] | null>(),
  getDailySurvival: (...args: Args<'getDailySurvival'>) => api.getDailySurvival<DailySurvival | null>(...args),
  getGameSkills: () => api.getGameSkills<Skill[] | null>(),
  getGameShadows: () => api.getGameShadows<Shadow[] | null>(),
  getGameMissions: () => api.getGameMissions<Mission[] | null>(),
  getGameQuests: (...args: Args<'getGameQuests'>) => api.getGameQuests<Quest[] | null>(...args),
  getGameExpLog: (...args: Args<'getGameExpLog'>) => api.getGameExpLog<ExpLogEntry[] | null>(...args),
  getRecurringQuests: () => api.getRecurringQuests<RecurringQuest[] | null>(),
  getInventory: () => api.getInventory<InventoryItem[] | null>(),
  getEquipmentBonus: () => api.getEquipmentBonus<{ bonus?: Record<string, number> } | null>(),
  getActiveHuntCards: () => api.getActiveHuntCards<HuntCardList | null>(),
  listNotes: (...args: Args<'listNotes'>) => api.listNotes<Note[] | null>(...args),
  listTags: () => api.listTags<{ tags?: NoteTag[] } | null>(),
  createNote: (...args: Args<'createNote'>) => api.createNote(...args),
  updateNote: (...args: Args<'updateNote'>) => api.updateNote(...args),
  deleteNote: (...args: Args<'deleteNote'>) => api.deleteNote(...args),
};
