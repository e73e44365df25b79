import { memo } from 'react';
import { rankColour } from './gameLabels';

export interface LevelRingProps {
  level: number;
  rank: string;
  exp: number;
  expToNext: number;
  playerClass?: string | null;
}

/** How much of the level is done, 0..100; 0 when the level needs no points. */
export function levelShare(exp: number, expToNext: number): number {
  if (!(expToNext > 0)) return 0;
  return Math.max(0, Math.min(100, (exp * 100) / expToNext));
}

export function levelRingLabel(level: number, rank: string, share: number): string {
  return `Nível ${level}, rank ${rank}, ${Math.round(share)}% do pontos para o próximo nível`;
}

// The level as a ring that fills with the points toward the next one.
export const LevelRing = memo(function LevelRing({ level, rank, exp, expToNext, playerClass }: LevelRingProps) {
  const share = levelShare(exp, expToNext);
  return (
    <div
      role="img"
      aria-label={levelRingLabel(level, rank, share)}
      className="relative shrink-0 rounded-full"
      data-share={share}
      style={{
        width: 112,
        height: 112,
        background: `conic-gradient(var(--color-accent-400) 0 ${share}%, color-mix(in srgb, var(--color-text) 8%, transparent) ${share}% 100%)`,
      }}
    >
      <div
        className="absolute flex flex-col items-center justify-center rounded-full"
        style={{ inset: 6, background: 'radial-gradient(circle, var(--color-accent-900), var(--color-bg))' }}
      >
        <span style={{ fontSize: 9.5, letterSpacing: '0.25em', color: 'var(--color-accent-300)' }}>NÍVEL</span>
        <span className="tabular-nums" style={{ fontSize: 38, lineHeight: 1, fontWeight: 600 }}>
          {level}
        </span>
        <span style={{ fontFamily: 'var(--font-rank)', fontSize: 13, fontWeight: 700, color: rankColour(rank), marginTop: 2 }}>
          RANK {playerClass === 'SHADOW_MONARCH' ? 'MONARCH' : rank}
        </span>
      </div>
    </div>
  );
});
