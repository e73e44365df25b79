// Builders of the game and focus records that tests repeat: a believable record, with the fields a
// test cares about given in `over`.
import type { GameProfile, Quest } from '../game/gameRecords';
import { ACTIVE_HUNT_KEY, type ActiveHunt, type HuntCard } from '../game/hunts';

export function makeProfile(over: Partial<GameProfile> = {}): GameProfile {
  return {
    level: 7,
    exp: 460,
    exp_to_next: 800,
    rank: 'D',
    player_class: 'HUNTER_D',
    title: 'Estudante Persistente',
    streak_days: 12,
    gold: 3,
    silver: 41,
    bronze: 118,
    ascension_completed: false,
    debuffs: [],
    attributes: { FOR: 9, AGI: 12, VIT: 10, INT: 18, PER: 14 },
    unspent_points: 0,
    mp: 35,
    mp_max: 60,
    stamina_current: 42,
    stamina_max: 100,
    ...over,
  };
}

export function makeHuntCard(over: Partial<HuntCard> = {}): HuntCard {
  return { id: 'c-3', name: '(5) Lista de exercícios de física', minutes_logged: 25, list_name: 'Doing', ...over };
}

export function makeQuest(over: Partial<Quest> = {}): Quest {
  return { id: 'q-1', quest_type: 'DAILY', title: 'Revisar cartões', ...over };
}

export function makeActiveHunt(over: Partial<ActiveHunt> = {}): ActiveHunt {
  return { cardId: 'c-1', cardName: '(5) Ler o artigo [10 min]', plannedMinutes: 20, startedAt: Date.now(), url: '', ...over };
}

/** Stores a running session the way the main window's provider writes it, and returns it. */
export function storeActiveHunt(over: Partial<ActiveHunt> = {}): ActiveHunt {
  const hunt = makeActiveHunt(over);
  window.localStorage.setItem(ACTIVE_HUNT_KEY, JSON.stringify(hunt));
  return hunt;
}
