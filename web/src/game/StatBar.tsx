import { memo } from 'react';

export interface StatBarProps {
  label: string;
  current?: number | null;
  max?: number | null;
  color: string;
}

const known = (value: number | null | undefined): value is number => typeof value === 'number' && Number.isFinite(value);

/** The filled share of a bar, 0..100; 0 when the maximum is not above 0. */
export function statShare(current: number, max: number): number {
  if (!(max > 0)) return 0;
  return Math.max(0, Math.min(100, Math.round((current * 100) / max)));
}

// Label, bar and figures of one character stat; "indisponível" when the service left it out.
export const StatBar = memo(function StatBar({ label, current, max, color }: StatBarProps) {
  const available = known(current) && known(max);
  const share = available ? statShare(current, max) : 0;
  return (
    <div className="grid items-center gap-2" style={{ gridTemplateColumns: '62px 1fr 68px' }}>
      <span style={{ fontSize: 10.5, letterSpacing: '0.14em', color: 'var(--color-neutral-400)' }}>{label}</span>
      {available ? (
        <div
          role="meter"
          aria-label={label}
          aria-valuemin={0}
          aria-valuemax={max}
          aria-valuenow={current}
          style={{ height: 6, borderRadius: 3, background: 'color-mix(in srgb, var(--color-text) 8%, transparent)', overflow: 'hidden' }}
        >
          <div className="bar-fill" data-share={share} style={{ width: `${share}%`, height: '100%', borderRadius: 3, background: color }} />
        </div>
      ) : (
        <div className="n-bar" style={{ height: 6 }} />
      )}
      <span className="text-right tabular-nums" style={{ fontSize: 11.5, color: available ? 'var(--color-neutral-300)' : 'var(--bad-text)' }}>
        {available ? `${current}/${max}` : 'indisponível'}
      </span>
    </div>
  );
});
