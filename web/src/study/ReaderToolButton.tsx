// One button of the reading tools bar: square unless it grows to fit a label.
import type { ReactNode } from 'react';

export interface ReaderToolButtonProps {
  onClick: () => void;
  title: string;
  active?: boolean;
  /** The colour of the active state; the accent by default. */
  activeColour?: string;
  /** Grows to fit a label instead of staying square. */
  wide?: boolean;
  children: ReactNode;
}

export function ReaderToolButton({ onClick, title, active = false, activeColour = 'var(--color-accent)', wide = false, children }: ReaderToolButtonProps) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={active}
      onClick={onClick}
      className={`inline-flex h-9 shrink-0 items-center justify-center gap-1.5 rounded-md text-sm ${wide ? 'px-3' : 'w-9'}`}
      style={{
        border: `1px solid ${active ? activeColour : 'var(--color-neutral-700)'}`,
        color: active ? activeColour : 'var(--color-text)',
        background: active ? `color-mix(in srgb, ${activeColour} 14%, transparent)` : 'transparent',
      }}
    >
      {children}
    </button>
  );
}
