// One active track in the left column: its title, lessons waiting, level and record.
import { memo } from 'react';
import { ShownTitle } from '../core/ShownText';
import { LevelBar } from './LevelBar';
import type { LevelLabelFn } from './studyPageState';
import type { StudyTrack } from './studyRecords';
import { trackButtonLine, waitingText } from './trackRules';

export interface TrackButtonProps {
  track: StudyTrack;
  selecionada: boolean;
  esperando: number;
  levelLabel: LevelLabelFn;
  onClick: (track: StudyTrack) => void;
}

// Memoised: the list re-renders with the page, a button only when its own record or ring changes.
export const TrackButton = memo(function TrackButton({ track, selecionada, esperando, levelLabel, onClick }: TrackButtonProps) {
  const ring = selecionada ? 'var(--color-accent)' : esperando > 0 ? 'color-mix(in srgb, var(--warn) 60%, transparent)' : 'transparent';
  return (
    <button
      type="button"
      aria-pressed={selecionada}
      onClick={() => onClick(track)}
      className="n-card-flat flex w-full flex-col gap-2 text-left"
      style={{
        padding: '12px 14px',
        cursor: 'pointer',
        border: 'none',
        color: 'inherit',
        boxShadow: `0 0 0 1px ${ring}`,
        background: selecionada ? 'color-mix(in srgb, var(--color-accent) 10%, var(--color-surface))' : undefined,
      }}
    >
      <span className="flex min-w-0 items-center gap-2">
        <strong className="min-w-0 flex-1 truncate text-sm"><ShownTitle text={track.title} /></strong>
        {esperando > 0 ? <span className="n-chip n-chip-warn shrink-0">{waitingText(esperando)}</span> : null}
      </span>
      <LevelBar level={track.level} max={10} />
      <span className="text-xs text-[var(--color-neutral-400)]">{trackButtonLine(track, levelLabel)}</span>
    </button>
  );
});
