// Builders of the game and focus records that tests repeat: a believable record, with the fields a
// test cares about given in `over`.
import type { GameProfile } from '../core/gameProfile';
import type { InventoryItem, Mission, Quest, RecurringQuest, RecurringSuggestion, Shadow } from '../game/gameRecords';
import { ACTIVE_HUNT_KEY, type ActiveHunt, type HuntCard } from '../game/hunts';
import type { Note } from '../game/notes';
import profileRecord from './gameProfile.json';

export function makeShadow(over: Partial<Shadow> = {}): Shadow {
  return {
    id: 'sh-1',
    name: 'Revisor de Cálculo',
    rank: 'C',
    shadow_level: 3,
    loyalty_level: 4,
    abilities: ['Gera lista de revisão'],
    times_invoked: 11,
    source_card_name: '(8) Prova de Cálculo I',
    shadow_type: 'REVISOR',
    ...over,
  };
}

/** A running mission of `shadow_id` that returns at `completes_at`. */
export function makeMission(over: Partial<Mission> = {}): Mission {
  return {
    shadow_id: 'sh-1',
    status: 'RUNNING',
    completes_at: '2026-03-10T13:30:00.000Z',
    mission_type: 'RECON',
    difficulty: 1,
    duration_hours: 2,
    ...over,
  };
}

export function makeQuest(over: Partial<Quest> = {}): Quest {
  return {
    id: 'q-12345678-abcd',
    quest_type: 'DAILY',
    title: 'Revisar 20 cartões de memória',
    description: 'Revisão espaçada do dia.',
    objective: 'Revisar 20 cartões',
    status: 'ACTIVE',
    deadline: '',
    expired: false,
    days_overdue: 0,
    reward_exp: 40,
    reward_extra: {},
    penalty: {},
    progress_current: 0,
    progress_total: 0,
    completed_at: '',
    ...over,
  };
}

export function makeRecurring(over: Partial<RecurringQuest> = {}): RecurringQuest {
  return {
    id: 'rq-1',
    title: 'Estudar inglês diariamente',
    description: '20 minutos de leitura ou escuta.',
    status: 'ACTIVE',
    recurrence: 'DAILY',
    objective_per_day: '20 minutos de inglês',
    card_name_template: 'Inglês do dia',
    card_difficulty: 2,
    card_labels: ['idiomas'],
    start_date: '2026-03-01',
    end_date: '2026-05-30',
    progress_current: 9,
    progress_total: 90,
    ...over,
  };
}

export function makeSuggestion(over: Partial<RecurringSuggestion> = {}): RecurringSuggestion {
  return {
    title: 'Python 30 minutos por dia',
    description: 'Exercícios curtos de Python.',
    recurrence: 'DAILY',
    objective_per_day: 'Resolver 2 exercícios',
    card_name_template: 'Python do dia',
    card_difficulty: 3,
    card_labels: ['python'],
    duration_days: 90,
    ...over,
  };
}

// The record lives in a JSON file so that the end-to-end tiers build the same profile.
export function makeProfile(over: Partial<GameProfile> = {}): GameProfile {
  return { ...(structuredClone(profileRecord) as GameProfile), ...over };
}

export function makeHuntCard(over: Partial<HuntCard> = {}): HuntCard {
  return { id: 'c-3', name: '(5) Lista de exercícios de física', minutes_logged: 25, list_name: 'Doing', ...over };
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

let nextId = 0;

export function makeItem(over: Partial<InventoryItem> = {}): InventoryItem {
  nextId += 1;
  return {
    id: `it-${nextId}`,
    name: `Item ${nextId}`,
    description: '',
    rarity: 'COMMON',
    slot: 'weapon',
    item_type: 'equipment',
    stats: {},
    equipped: false,
    ...over,
  };
}

export function makeNote(over: Partial<Note> = {}): Note {
  nextId += 1;
  return {
    id: `n-${nextId}`,
    title: `Nota ${nextId}`,
    content: 'Conteúdo',
    tags: [],
    category: 'geral',
    pinned: false,
    created_at: '2026-03-08T10:00:00Z',
    updated_at: '2026-03-09T10:00:00Z',
    ...over,
  };
}
