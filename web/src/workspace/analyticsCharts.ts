// The progress summary as the dashboard's charts read it: the service's answer, the label and
// colour tables, and one pure mapper per chart. No React.

export interface ListFigures {
  cards?: number | null;
  points?: number | null;
}

export interface AnalyticsSummary {
  notes?: {
    total?: number | null;
    pinned_count?: number | null;
    by_category?: Record<string, number> | null;
    by_tag?: { tag: string; count: number }[] | null;
    activity?: { date: string; created?: number | null; updated?: number | null }[] | null;
  } | null;
  trello?: {
    board_health?: { todo?: ListFigures | null; doing?: ListFigures | null; done?: ListFigures | null } | null;
    total_cards?: number | null;
    total_points?: number | null;
    sprint_velocity?: { sprint: string; points?: number | null; cards?: number | null }[] | null;
    overdue?: { name: string; due?: string | null; list?: string | null; points?: number | null }[] | null;
  } | null;
  quests?: {
    total_quests?: number | null;
    completion_rate?: number | null;
    active_recurring?: number | null;
    avg_reward?: number | null;
    by_type?: Record<string, number> | null;
    timeline?: { date: string; created?: number | null; completed?: number | null }[] | null;
    recurring_progress?: { title: string; current?: number | null; total?: number | null; progress?: number | null; status?: string | null }[] | null;
    exp_sources?: { source: string; exp?: number | null }[] | null;
  } | null;
}

export type NotesFigures = NonNullable<AnalyticsSummary['notes']>;
export type BoardFigures = NonNullable<AnalyticsSummary['trello']>;
export type QuestFigures = NonNullable<AnalyticsSummary['quests']>;

/** A number from the service; 0 when absent or not finite. */
export function count(value: unknown): number {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? n : 0;
}

export const CHART_PALETTE = [
  'var(--color-accent-400)',
  'var(--gold)',
  'var(--info)',
  'var(--ok)',
  'oklch(0.8 0.13 55)',
  'var(--mp)',
  'var(--color-neutral-500)',
] as const;

export const NOTE_CATEGORY_LABELS: Record<string, string> = {
  ideia: 'Ideias',
  reflexao: 'Reflexões',
  lembrete: 'Lembretes',
  reuniao: 'Reuniões',
  referencia: 'Referências',
  diario: 'Diário',
  geral: 'Geral',
};

export const NOTE_CATEGORY_COLOURS: Record<string, string> = {
  ideia: 'var(--gold)',
  reflexao: 'var(--color-accent-400)',
  lembrete: 'oklch(0.8 0.13 55)',
  reuniao: 'var(--info)',
  referencia: 'var(--ok)',
  diario: 'oklch(0.8 0.12 165)',
  geral: 'var(--color-neutral-500)',
};

export const QUEST_TYPE_LABELS: Record<string, string> = {
  DAILY: 'Diária',
  EMERGENCY: 'Emergência',
  WEEKLY: 'Semanal',
  CHALLENGE: 'Desafio',
  BOSS: 'Boss',
};

export const QUEST_TYPE_COLOURS: Record<string, string> = {
  DAILY: 'var(--color-accent-400)',
  EMERGENCY: 'var(--bad)',
  WEEKLY: 'var(--info)',
  CHALLENGE: 'var(--warn)',
  BOSS: 'var(--mp)',
};

export const POINT_SOURCE_LABELS: Record<string, string> = {
  quest_completed: 'Meta',
  card_completed: 'Card',
  recurring_quest_day: 'Recorrente',
  recurring_quest_complete: 'Recorrente (Bônus)',
  bootstrap: 'Bootstrap',
  shadow_mission: 'Missão Automação',
};

export const CHART_TOOLTIP_STYLE = {
  contentStyle: {
    background: 'var(--color-surface)',
    border: '1px solid var(--color-neutral-700)',
    borderRadius: 8,
    fontSize: 12,
  },
  itemStyle: { color: 'var(--color-text)' },
  labelStyle: { color: 'var(--color-text)' },
} as const;

export const AXIS_TICK = { fill: 'var(--color-neutral-500)' } as const;

export interface Slice {
  key: string;
  label: string;
  value: number;
  colour: string;
}

/** The notes by category: unknown categories show their key in the palette colour of their position. */
export function categorySlices(byCategory: Record<string, number> | null | undefined): Slice[] {
  return Object.entries(byCategory ?? {}).map(([key, value], index) => ({
    key,
    label: NOTE_CATEGORY_LABELS[key] ?? key,
    value: count(value),
    colour: NOTE_CATEGORY_COLOURS[key] ?? CHART_PALETTE[index % CHART_PALETTE.length],
  }));
}

export function questTypeSlices(byType: Record<string, number> | null | undefined): Slice[] {
  return Object.entries(byType ?? {}).map(([key, value]) => ({
    key,
    label: QUEST_TYPE_LABELS[key] ?? key,
    value: count(value),
    colour: QUEST_TYPE_COLOURS[key] ?? 'var(--color-accent-500)',
  }));
}

export const WIP_CAPACITY = 25;
export const WIP_WARNING_POINTS = 20;

export type WipState = { label: 'Saudável' | 'Atenção' | 'Sobrecarregado'; colour: string };

/** Doing's points against the capacity: the share (at most 100) and its state. */
export function wipGauge(points: number): { share: number; state: WipState } {
  const share = Math.min(100, (points / WIP_CAPACITY) * 100);
  const state: WipState =
    share > 80 ? { label: 'Sobrecarregado', colour: 'var(--bad)' } : share > 50 ? { label: 'Atenção', colour: 'var(--warn)' } : { label: 'Saudável', colour: 'var(--ok)' };
  return { share, state };
}

/** "Sprint 01/12/2026" → "Sprint 01/12": every slash followed by four digits goes. */
export function sprintName(name: string): string {
  return name.replace(/\/\d{4}/g, '');
}

export function sprintBars(sprints: BoardFigures['sprint_velocity']): { bars: { name: string; points: number; cards: number }[]; mean: number } {
  const bars = (sprints ?? []).map((s) => ({ name: sprintName(String(s.sprint ?? '')), points: count(s.points), cards: count(s.cards) }));
  const mean = bars.length > 0 ? Math.round(bars.reduce((sum, b) => sum + b.points, 0) / bars.length) : 0;
  return { bars, mean };
}

/** "2026-12-14" → "12-14". */
export const monthDay = (date: string) => String(date ?? '').slice(5);

export function notesActivity(activity: NotesFigures['activity']): { date: string; created: number; updated: number }[] {
  return (activity ?? []).slice(-30).map((a) => ({ date: monthDay(a.date), created: count(a.created), updated: count(a.updated) }));
}

export function questTimeline(timeline: QuestFigures['timeline']): { date: string; created: number; completed: number }[] {
  return (timeline ?? []).map((t) => ({ date: monthDay(t.date), created: count(t.created), completed: count(t.completed) }));
}

/** The bar colour of a recurring quest's progress. */
export function recurringColour(progress: number): string {
  if (progress >= 100) return 'var(--ok)';
  if (progress >= 50) return 'var(--gold)';
  return 'var(--color-accent-500)';
}

export function recurringStatusColour(status: string | null | undefined): string {
  if (status === 'ACTIVE') return 'var(--ok-text)';
  if (status === 'COMPLETED') return 'var(--info-text)';
  return 'var(--color-neutral-500)';
}

export function pointSources(sources: QuestFigures['exp_sources']): { label: string; exp: number }[] {
  return (sources ?? []).slice(0, 8).map((s) => ({ label: POINT_SOURCE_LABELS[s.source] ?? s.source, exp: count(s.exp) }));
}
