import { CalendarBlankIcon, ClockIcon, FlameIcon, StackIcon, TrophyIcon, type Icon } from '@phosphor-icons/react';
import { fmtMinutes } from './boardHelpers';
import type { BoardStats } from './boardRecords';

interface StatItem {
  icon: Icon;
  label: string;
  value: (stats: BoardStats) => string;
}

const whole = (n: number | null | undefined) => (Number.isFinite(n) ? String(n) : '0');

const ITEMS: StatItem[] = [
  { icon: StackIcon, label: 'sprints finalizados', value: (s) => whole(s.sprints_finalized) },
  { icon: TrophyIcon, label: 'tarefas concluídos', value: (s) => whole(s.cards_completed_total) },
  { icon: CalendarBlankIcon, label: 'esta semana', value: (s) => whole(s.cards_completed_week) },
  { icon: ClockIcon, label: 'em Sessões de foco', value: (s) => fmtMinutes(s.hunt_minutes_total ?? 0) },
  { icon: FlameIcon, label: 'streak', value: (s) => `${whole(s.streak_days)}d` },
];

/** The board's totals in one wrapping row; nothing until they are known. */
export function BoardStatsStrip({ stats }: { stats: BoardStats | null }) {
  if (!stats) return null;
  return (
    <ul
      aria-label="Estatísticas do board"
      className="flex flex-wrap items-center"
      style={{
        columnGap: 28,
        rowGap: 8,
        padding: '12px 16px',
        borderRadius: 'var(--radius-md)',
        background: 'color-mix(in srgb, var(--color-surface) 70%, transparent)',
        boxShadow: '0 0 0 1px color-mix(in srgb, var(--color-text) 6%, transparent)',
      }}
    >
      {ITEMS.map(({ icon: ItemIcon, label, value }) => (
        <li key={label} className="flex items-center gap-2">
          <ItemIcon size={13} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
          <span style={{ fontSize: 14, fontWeight: 500, fontVariantNumeric: 'tabular-nums', color: 'var(--color-text)' }}>{value(stats)}</span>
          <span style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>{label}</span>
        </li>
      ))}
    </ul>
  );
}
