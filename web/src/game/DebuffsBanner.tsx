import { Skull } from '@phosphor-icons/react';
import { memo } from 'react';
import type { Penalty } from './gameRecords';

export interface DebuffsBannerProps {
  penalties: readonly Penalty[];
  /** When the records were last loaded; the hours left are counted from a fresh clock then. */
  loadedAt?: number | null;
}

/** Whole hours until `expiresAt`, not below 0; null when it is empty or does not parse. */
export function hoursLeft(expiresAt: string | null | undefined, now: number): number | null {
  if (!expiresAt) return null;
  const at = Date.parse(expiresAt);
  if (Number.isNaN(at)) return null;
  return Math.max(0, Math.round((at - now) / 3_600_000));
}

export function effectsText(effects: Penalty['effects']): string {
  if (!effects || typeof effects !== 'object') return '';
  return Object.entries(effects)
    .map(([name, value]) => `${name}: ${typeof value === 'object' && value !== null ? JSON.stringify(value) : String(value)}`)
    .join(' · ');
}

// The active debuffs, each with its severity, time left, effects and cause.
export const DebuffsBanner = memo(function DebuffsBanner({ penalties }: DebuffsBannerProps) {
  if (penalties.length === 0) return null;
  const now = Date.now();
  return (
    <section
      aria-label="Debuffs ativos"
      className="px-4 py-3"
      style={{
        borderRadius: 'var(--radius-md)',
        background: 'linear-gradient(90deg, color-mix(in srgb, var(--bad) 14%, transparent), transparent 75%)',
        borderLeft: '2px solid var(--bad)',
      }}
    >
      <div className="flex items-center gap-2">
        <Skull size={16} weight="fill" aria-hidden="true" style={{ color: 'var(--bad)' }} />
        <span className="n-kicker" style={{ color: 'var(--bad-text)' }}>
          DEBUFFS ATIVOS
        </span>
      </div>
      <ul className="mt-2 flex flex-col gap-2">
        {penalties.map((penalty) => {
          const hours = hoursLeft(penalty.expires_at, now);
          const effects = effectsText(penalty.effects);
          return (
            <li key={penalty.id} className="flex flex-col gap-1">
              <div className="flex flex-wrap items-center gap-2">
                <span className="text-sm" style={{ color: 'var(--bad-text)', fontWeight: 500 }}>
                  {penalty.penalty_type}
                </span>
                <span className="n-chip n-chip-bad">Sev. {penalty.severity}</span>
                {hours !== null ? (
                  <span className="ml-auto tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
                    expira em {hours}h
                  </span>
                ) : null}
              </div>
              {effects ? <p style={{ fontSize: 12, color: 'var(--color-neutral-300)' }}>{effects}</p> : null}
              {penalty.triggered_by ? (
                <p style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>Causa: {penalty.triggered_by}</p>
              ) : null}
            </li>
          );
        })}
      </ul>
    </section>
  );
});
