import { useRef, type CSSProperties, type ReactNode } from 'react';
import { useModalLayer } from '../core/useModalLayer';

export interface FocusOverlayProps {
  /** Id of the element that names the dialog. */
  labelledBy: string;
  busy: boolean;
  onClose: () => void;
  maxWidth: number;
  className?: string;
  style?: CSSProperties;
  children: ReactNode;
}

// The dimmed layer and dialog card of the start dialog and the session panel. Escape and a click
// on the layer close it unless a request is under way; keyboard focus moves in and stays inside,
// and goes back where it was on close.
export function FocusOverlay({ labelledBy, busy, onClose, maxWidth, className = '', style, children }: FocusOverlayProps) {
  const cardRef = useRef<HTMLDivElement>(null);
  const layerRef = useRef<HTMLDivElement>(null);

  // A confirmation above this dialog takes the keys first.
  useModalLayer(layerRef, { onEscape: busy ? null : onClose, initialFocus: () => cardRef.current });

  return (
    <div
      ref={layerRef}
      data-focus-overlay=""
      className="fixed inset-0 flex items-center justify-center p-4"
      style={{
        zIndex: 90,
        background: 'color-mix(in srgb, var(--color-neutral-900) 72%, transparent)',
        backdropFilter: 'blur(4px)',
        WebkitBackdropFilter: 'blur(4px)',
      }}
      onClick={(event) => {
        if (event.target === event.currentTarget && !busy) onClose();
      }}
    >
      <div
        ref={cardRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        tabIndex={-1}
        className={`relative w-full outline-none ${className}`}
        style={{
          maxWidth,
          maxHeight: 'calc(100dvh - 32px)',
          overflowY: 'auto',
          borderRadius: 'var(--radius-lg)',
          boxShadow: '0 0 0 1px var(--color-accent-600), 0 24px 64px color-mix(in srgb, black 65%, transparent)',
          ...style,
        }}
      >
        {children}
      </div>
    </div>
  );
}

/** A corner mark of the dialog card; `at` picks the corner. */
export function CornerMark({ at }: { at: 'top-left' | 'bottom-right' }) {
  const top = at === 'top-left';
  return (
    <span
      aria-hidden="true"
      className="pointer-events-none absolute"
      style={{
        width: 16,
        height: 16,
        ...(top
          ? {
              top: 0,
              left: 0,
              borderTop: '2px solid var(--color-accent-300)',
              borderLeft: '2px solid var(--color-accent-300)',
              borderTopLeftRadius: 'var(--radius-lg)',
            }
          : {
              bottom: 0,
              right: 0,
              borderBottom: '2px solid var(--color-accent-300)',
              borderRight: '2px solid var(--color-accent-300)',
              borderBottomRightRadius: 'var(--radius-lg)',
            }),
      }}
    />
  );
}
