// A small tinted icon button of the recurring quests, in one of the four tones.
import type { Icon } from '@phosphor-icons/react';
import { useState, type ReactNode } from 'react';
import { Spinner } from '../core/Spinner';

export type Tone = 'ok' | 'info' | 'warn' | 'bad';
const TONE_MIX: Record<Tone, number> = { ok: 16, info: 18, warn: 16, bad: 14 };

export interface ToneButtonProps {
  tone: Tone;
  title: string;
  icon: Icon;
  onClick: () => void;
  disabled?: boolean;
  busy?: boolean;
  children?: ReactNode;
}

export function ToneButton({ tone, title, icon: ButtonIcon, onClick, disabled = false, busy = false, children }: ToneButtonProps) {
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      title={title}
      aria-label={children ? undefined : title}
      disabled={disabled}
      className="inline-flex min-h-0 cursor-pointer items-center justify-center gap-1 disabled:cursor-not-allowed disabled:opacity-45"
      style={{
        height: 26,
        minWidth: 26,
        padding: children ? '0 8px' : 0,
        borderRadius: 6,
        fontSize: 11.5,
        background: `color-mix(in srgb, var(--${tone}) ${TONE_MIX[tone] + (hover && !disabled ? 10 : 0)}%, transparent)`,
        color: `var(--${tone}-text)`,
      }}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onClick={onClick}
    >
      {busy ? <Spinner /> : <ButtonIcon size={14} aria-hidden="true" />}
      {children}
    </button>
  );
}
