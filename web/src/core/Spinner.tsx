// The one turning ring: small beside a button's text, large where a page or a panel loads. Hidden
// from assistive technology: the text beside it (or a status around it) says what is happening.
const TONES = {
  accent: ['var(--color-accent-700)', 'var(--color-accent-200)'],
  neutral: ['var(--color-neutral-600)', 'var(--color-neutral-200)'],
  page: ['var(--color-accent-700)', 'var(--color-accent-300)'],
  // The colour of the text around it, for a ring inside a coloured button.
  current: ['currentColor', 'transparent'],
} as const;

export interface SpinnerProps {
  /** The ring's width and height in pixels. */
  size?: number;
  tone?: keyof typeof TONES;
  /** A block ring stands on its own line; an inline one sits in a line of text. */
  block?: boolean;
}

export function Spinner({ size = 14, tone = 'accent', block = false }: SpinnerProps) {
  const [ring, head] = TONES[tone];
  return (
    <span
      aria-hidden="true"
      className={`${block ? 'block' : 'inline-block'} shrink-0 animate-spin rounded-full`}
      style={{ width: size, height: size, border: `2px solid ${ring}`, borderTopColor: head }}
    />
  );
}
