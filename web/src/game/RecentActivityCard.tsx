import { memo } from 'react';
import { ShownText } from '../core/ShownText';
import type { RecentRow } from './activityFeed';

export interface RecentActivityCardProps {
  rows: readonly RecentRow[];
}

// Live events and the latest points, newest first.
export const RecentActivityCard = memo(function RecentActivityCard({ rows }: RecentActivityCardProps) {
  return (
    <section aria-label="Atividade recente" className="n-card p-4">
      <h3 className="n-kicker">ATIVIDADE RECENTE</h3>
      {rows.length === 0 ? (
        <p className="mt-3 italic" style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
          Suas próximas atividades aparecerão aqui.
        </p>
      ) : (
        <ul className="mt-2 flex flex-col">
          {rows.map((row) => (
            <li key={row.key} className="grid items-start gap-2 py-1.5" style={{ gridTemplateColumns: '42px 7px 1fr' }}>
              <span className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-500)', paddingTop: 1 }}>
                {row.t}
              </span>
              <span aria-hidden="true" className="rounded-full" style={{ width: 7, height: 7, marginTop: 5, background: row.color }} />
              <div className="min-w-0">
                <p className="break-words" style={{ fontSize: 13 }}>
                  <ShownText text={row.text} />
                </p>
                {row.detail ? <p style={{ fontSize: 11, color: row.color }}><ShownText text={row.detail} /></p> : null}
              </div>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
});
