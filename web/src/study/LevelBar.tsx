// A track's level as a row of cells, the ones below the level filled.
export interface LevelBarProps {
  level: number | null | undefined;
  max?: number;
}

export function LevelBar({ level, max = 10 }: LevelBarProps) {
  const filled = Number(level) || 0;
  return (
    <div className="flex w-full" style={{ gap: 3 }} role="img" aria-label={`nível ${filled} de ${max}`}>
      {Array.from({ length: max }, (_, i) => (
        <span
          key={i}
          data-filled={i < filled ? 'true' : 'false'}
          className="block flex-1 rounded-sm"
          style={{
            height: 4,
            background: i < filled ? 'var(--color-accent)' : 'color-mix(in srgb, var(--color-text) 10%, transparent)',
          }}
        />
      ))}
    </div>
  );
}
