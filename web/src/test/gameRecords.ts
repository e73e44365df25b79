// Builders of the game records for page tests: a believable record, with `over` on top.
import type { Mission, Quest, RecurringQuest, RecurringSuggestion, Shadow } from '../game/gameRecords';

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
