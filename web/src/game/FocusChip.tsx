import { CrosshairIcon, StopIcon } from '@phosphor-icons/react';
import { useIsMobile } from '../core/useIsMobile';
import { useHunts } from './HuntProvider';
import { cleanCardTitle, focusTimeText } from './huntHelpers';

// The header's mark of a running session; opens the session panel.
export function FocusChip() {
  const { hunt, remainingSeconds, elapsedSeconds, expired, openPanel } = useHunts();
  const isMobile = useIsMobile();
  if (!hunt) return null;

  return (
    <button
      type="button"
      title="Sessão de foco em curso: abrir o painel"
      className="flex min-w-0 cursor-pointer items-center gap-2 rounded-full py-1 pr-1 pl-3"
      style={{
        background: 'color-mix(in srgb, var(--color-accent) 12%, transparent)',
        boxShadow: '0 0 0 1px color-mix(in srgb, var(--color-accent) 45%, transparent)',
      }}
      onClick={openPanel}
    >
      <CrosshairIcon size={15} weight="fill" aria-hidden="true" className="n-sys-pulse shrink-0" style={{ color: 'var(--color-accent-300)' }} />
      <span className="hidden sm:inline" style={{ fontSize: 10.5, letterSpacing: '0.2em', color: 'var(--color-accent-300)' }}>
        FOCO
      </span>
      {!isMobile ? (
        <span className="truncate text-xs" style={{ maxWidth: 220, color: 'var(--color-neutral-200)' }}>
          {cleanCardTitle(hunt.cardName)}
        </span>
      ) : null}
      <span className="tabular-nums" style={{ fontSize: 13, color: expired ? 'var(--warn-text)' : 'var(--color-accent-200)' }}>
        {focusTimeText(expired, elapsedSeconds, hunt.plannedMinutes, remainingSeconds)}
      </span>
      <span
        title="Gerenciar Sessão de foco"
        className="hidden shrink-0 items-center justify-center rounded-full sm:inline-flex"
        style={{ width: 26, height: 26, background: 'color-mix(in srgb, var(--color-accent) 22%, transparent)', color: 'var(--color-accent-200)' }}
      >
        <StopIcon size={12} weight="fill" aria-hidden="true" />
      </span>
    </button>
  );
}
