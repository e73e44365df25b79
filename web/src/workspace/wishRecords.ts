// The wishes page's records and the pure rules that order and measure them.

export type WishStatus = 'ACTIVE' | 'PAUSED' | 'COMPLETED' | 'ABANDONED';

export interface Wish {
  id: string;
  title: string;
  description?: string;
  plan_summary?: string;
  status: WishStatus | string;
  created_at: string;
}

export interface WishQuest {
  id: string;
  title: string;
  progress_current: number;
  progress_total: number;
  recurrence: string;
  custom_days?: Array<number | string>;
  reward_exp_per_day?: number | null;
  objective_per_day?: string | null;
}

export const WISH_STATUS_CHIPS: Record<WishStatus, { label: string; className: string }> = {
  ACTIVE: { label: 'ATIVO', className: 'n-chip n-chip-ok' },
  PAUSED: { label: 'PAUSADO', className: 'n-chip' },
  COMPLETED: { label: 'COMPLETO', className: 'n-chip n-chip-gold' },
  ABANDONED: { label: 'ABANDONADO', className: 'n-chip n-chip-bad' },
};

export function statusChip(status: string): { label: string; className: string } {
  return Object.hasOwn(WISH_STATUS_CHIPS, status) ? WISH_STATUS_CHIPS[status as WishStatus] : WISH_STATUS_CHIPS.ACTIVE;
}

export const RECURRENCE_LABELS: Record<string, string> = {
  DAILY: 'Todo dia',
  WEEKDAY: 'Seg-Sex',
  WEEKLY: 'Semanal',
  BIWEEKLY: 'Quinzenal',
  CUSTOM: 'Custom',
};

/** Day and month, two digits each ("05/03"); nothing when absent or unreadable. */
export function shortDate(time: string | null | undefined): string {
  if (!time) return '';
  const at = new Date(time);
  if (Number.isNaN(at.getTime())) return '';
  return at.toLocaleDateString('pt-BR', { day: '2-digit', month: '2-digit' });
}

const STATUS_RANK: Record<string, number> = { ACTIVE: 0, PAUSED: 1 };

/** Active first, then paused, then the rest together, each group in the service's order. */
export function orderWishes(wishes: readonly Wish[]): Wish[] {
  return wishes
    .map((wish, index) => ({ wish, index, rank: STATUS_RANK[wish.status] ?? 2 }))
    .sort((a, b) => a.rank - b.rank || a.index - b.index)
    .map((entry) => entry.wish);
}

function ratio(quest: WishQuest): number {
  const total = Number(quest.progress_total);
  if (!(total > 0)) return 0;
  return (Number(quest.progress_current) || 0) / total;
}

/** The goal's bar in whole percent; 0 when it has no window. */
export function goalPercent(quest: WishQuest): number {
  return Math.round(ratio(quest) * 100);
}

/** The mean of the goals' progress in whole percent. */
export function overallPercent(quests: readonly WishQuest[]): number {
  if (quests.length === 0) return 0;
  return Math.round((quests.reduce((sum, q) => sum + ratio(q), 0) / quests.length) * 100);
}

/** The longest window among the goals, in days. */
export function windowDays(quests: readonly WishQuest[]): number {
  return quests.reduce((most, q) => Math.max(most, Number(q.progress_total) || 0), 0);
}

/** "Custom (1,3,5) · +20 pontos/dia": recurrence, its days and the points a day. */
export function goalLabel(quest: WishQuest): string {
  let label = RECURRENCE_LABELS[quest.recurrence] ?? quest.recurrence;
  if (quest.custom_days && quest.custom_days.length > 0) label += ` (${quest.custom_days.join(',')})`;
  if (quest.reward_exp_per_day !== undefined && quest.reward_exp_per_day !== null) label += ` · +${quest.reward_exp_per_day} pontos/dia`;
  return label;
}

/** The status changes a wish offers, besides deletion. */
export function statusActions(status: string): Array<'pause' | 'complete' | 'resume'> {
  if (status === 'ACTIVE') return ['pause', 'complete'];
  if (status === 'PAUSED') return ['resume'];
  return [];
}
