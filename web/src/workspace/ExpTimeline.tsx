import { Bar, BarChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { count } from './analyticsCharts';
import type { ExpLogEntry } from '../game/gameRecords';
import { affectedText, dayTotals, LISTED_ENTRIES, signed } from './characterCharts';

export interface ExpTimelineProps {
  logs: readonly ExpLogEntry[] | null | undefined;
}

const TOOLTIP = {
  contentStyle: { background: 'var(--color-surface)', border: '1px solid var(--color-divider)', borderRadius: 8, fontSize: 12 },
  itemStyle: { color: 'var(--color-text)' },
  labelStyle: { color: 'var(--color-text)' },
};

// The character's points per day over the last days with entries, and the latest entries.
export default function ExpTimeline({ logs }: ExpTimelineProps) {
  const entries = logs ?? [];
  if (entries.length === 0) {
    return (
      <section aria-label="Histórico de pontos" className="n-card p-4">
        <h3 className="n-kicker">HISTÓRICO DE pontos</h3>
        <p className="mt-3 italic" style={{ fontSize: 12.5, color: 'var(--color-neutral-400)' }}>
          Nenhum registro de pontos. Conclua tarefas para acompanhar seu progresso.
        </p>
      </section>
    );
  }
  const days = dayTotals(entries);
  return (
    <section aria-label="Histórico de pontos" className="n-card flex min-w-0 flex-col gap-3 p-4">
      <h3 className="n-kicker">HISTÓRICO DE pontos</h3>
      {days.length >= 2 ? (
        <div style={{ height: 128, width: '100%' }}>
          <ResponsiveContainer width="100%" height="100%" minWidth={0} minHeight={128}>
            <BarChart data={days}>
              <XAxis dataKey="date" tick={{ fill: 'var(--color-neutral-500)', fontSize: 9 }} axisLine={false} tickLine={false} />
              <YAxis hide />
              <Tooltip {...TOOLTIP} formatter={(value) => [`${signed(Number(value))} pontos`, 'Total']} />
              <Bar isAnimationActive={false} dataKey="exp" barSize={16} fill="var(--color-accent-500)" radius={[3, 3, 0, 0]} />
            </BarChart>
          </ResponsiveContainer>
        </div>
      ) : null}
      {/* Focusable, so the keyboard can scroll the list. */}
      <ul tabIndex={0} className="flex flex-col gap-1 overflow-y-auto" style={{ fontSize: 12, maxHeight: 144 }}>
        {entries.slice(0, LISTED_ENTRIES).map((entry, index) => {
          const amount = count(entry.amount);
          const affected = affectedText(entry.attributes_affected);
          return (
            <li key={`${entry.id}-${index}`} className="flex items-baseline gap-2">
              <span className="text-right font-medium tabular-nums" style={{ minWidth: 45, color: amount >= 0 ? 'var(--ok-text)' : 'var(--bad-text)' }}>
                {signed(amount)}
              </span>
              <span className="min-w-0 flex-1 truncate" style={{ color: 'var(--color-neutral-400)' }}>
                {entry.source_detail || entry.source || '?'}
              </span>
              {affected ? (
                <span className="shrink-0" style={{ fontSize: 10.5, color: 'var(--color-accent-300)' }}>
                  {affected}
                </span>
              ) : null}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
