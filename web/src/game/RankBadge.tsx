import { memo } from 'react';

export interface RankBadgeProps {
  rank: string;
  size?: number;
  fontSize?: number;
}

// A rank letter in its square.
export const RankBadge = memo(function RankBadge({ rank, size = 38, fontSize = 15 }: RankBadgeProps) {
  return (
    <span
      title={`Rank ${rank}`}
      className="inline-flex shrink-0 items-center justify-center"
      style={{
        width: size,
        height: size,
        borderRadius: 9,
        fontFamily: 'var(--font-rank)',
        fontWeight: 700,
        fontSize,
        background: 'var(--color-accent-900)',
        boxShadow: '0 0 0 1px var(--color-accent-600)',
        color: 'var(--color-accent-200)',
      }}
    >
      {rank}
    </span>
  );
});
