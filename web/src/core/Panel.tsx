import type { ReactNode } from 'react';

export interface PanelToneColours {
  ring: string;
  corners: string;
  heading: string;
  /** Tints the top of the background gradient. */
  base: string;
}

export const PANEL_TONES = {
  blue: {
    ring: 'color-mix(in srgb, var(--color-accent) 28%, transparent)',
    corners: 'var(--color-accent-400)',
    heading: 'var(--color-accent-300)',
    base: 'var(--color-accent)',
  },
  red: {
    ring: 'color-mix(in srgb, var(--bad) 40%, transparent)',
    corners: 'var(--bad)',
    heading: 'var(--bad-text)',
    base: 'var(--bad)',
  },
  gold: {
    ring: 'color-mix(in srgb, var(--gold) 40%, transparent)',
    corners: 'var(--gold)',
    heading: 'var(--gold-text)',
    base: 'var(--gold)',
  },
} satisfies Record<string, PanelToneColours>;

export type PanelTone = keyof typeof PANEL_TONES;

export interface PanelProps {
  tone?: PanelTone;
  title?: string;
  children?: ReactNode;
}

// The framed status panel behind the loading, error and empty states.
export function Panel({ tone = 'blue', title, children }: PanelProps) {
  const colours = PANEL_TONES[tone] ?? PANEL_TONES.blue;
  return (
    <section
      className="relative mx-auto w-full max-w-xl"
      style={{
        borderRadius: 'var(--radius-lg)',
        background: `linear-gradient(160deg, color-mix(in srgb, ${colours.base} 10%, var(--color-surface)), color-mix(in srgb, var(--color-surface) 62%, transparent))`,
        boxShadow: `0 0 0 1px ${colours.ring}`,
      }}
    >
      <span
        aria-hidden="true"
        className="pointer-events-none absolute top-0 left-0"
        style={{ width: 14, height: 14, borderTop: `2px solid ${colours.corners}`, borderLeft: `2px solid ${colours.corners}` }}
      />
      <span
        aria-hidden="true"
        className="pointer-events-none absolute right-0 bottom-0"
        style={{ width: 14, height: 14, borderBottom: `2px solid ${colours.corners}`, borderRight: `2px solid ${colours.corners}` }}
      />
      <header
        className="flex items-center justify-between gap-3"
        style={{ padding: '10px 20px', borderBottom: '1px solid var(--color-divider)' }}
      >
        <span style={{ fontSize: 10, letterSpacing: '0.3em', color: colours.heading }}>◆ QUILLMARK</span>
        {title ? (
          <span className="uppercase" style={{ fontSize: 10, letterSpacing: '0.2em', color: 'var(--color-neutral-500)' }}>
            {title}
          </span>
        ) : null}
      </header>
      <div className="flex flex-col items-center text-center" style={{ padding: 24 }}>
        {children}
      </div>
    </section>
  );
}
