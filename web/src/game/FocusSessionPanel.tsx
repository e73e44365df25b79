import { BrainIcon, CheckIcon, XIcon } from '@phosphor-icons/react';
import { useId } from 'react';
import { CornerMark, FocusOverlay } from './FocusOverlay';
import { cleanCardTitle, focusTimeText } from './huntHelpers';
import type { ActiveHunt } from './hunts';

export interface FocusSessionPanelProps {
  hunt: ActiveHunt;
  expired: boolean;
  elapsedSeconds: number;
  elapsedMinutes: number;
  remainingSeconds: number;
  busy: boolean;
  onClose: () => void;
  onSeal: () => unknown;
  onAbort: () => unknown;
  onStudy: () => void;
}

// The running session: time left (or over), and seal, study or discard it.
export function FocusSessionPanel({
  hunt,
  expired,
  elapsedSeconds,
  elapsedMinutes,
  remainingSeconds,
  busy,
  onClose,
  onSeal,
  onAbort,
  onStudy,
}: FocusSessionPanelProps) {
  const titleId = useId();
  const tone = expired ? 'var(--warn-text)' : 'var(--color-accent-200)';

  return (
    <FocusOverlay
      labelledBy={titleId}
      busy={busy}
      onClose={onClose}
      maxWidth={420}
      className="p-6 text-center"
      style={{ background: 'linear-gradient(180deg, color-mix(in srgb, var(--color-accent) 9%, var(--color-surface)), var(--color-surface))' }}
    >
      <CornerMark at="top-left" />
      <CornerMark at="bottom-right" />
      <h2 id={titleId} className="n-kicker" style={expired ? { color: 'var(--warn-text)' } : undefined}>
        {expired ? '[ FOCO EXPIRADA ]' : '[ FOCO EM CURSO ]'}
      </h2>
      <p className="mt-2 text-base font-semibold break-words" style={{ color: 'var(--color-text)' }}>
        {cleanCardTitle(hunt.cardName)}
      </p>
      <p className="mt-1 text-xs" style={{ color: 'var(--color-neutral-400)' }}>
        {`Plano: ${hunt.plannedMinutes}min · Decorrido: ${elapsedMinutes}min`}
      </p>
      <p data-focus-time="" className="my-4 font-semibold tabular-nums" style={{ fontSize: 56, lineHeight: 1.1, color: tone }}>
        {focusTimeText(expired, elapsedSeconds, hunt.plannedMinutes, remainingSeconds)}
      </p>
      <div className="flex flex-col gap-2">
        <button type="button" className="n-btn n-btn-primary font-semibold" disabled={busy} onClick={() => void onSeal()}>
          <CheckIcon size={16} weight="bold" aria-hidden="true" />
          Registrar tempo
        </button>
        <button type="button" className="n-btn" disabled={busy} onClick={onStudy}>
          <BrainIcon size={16} aria-hidden="true" />
          Estudar com o Assistente
        </button>
        <button type="button" className="n-btn n-btn-ghost self-center min-h-0 px-2 py-1 text-xs" disabled={busy} onClick={() => void onAbort()}>
          <XIcon size={12} aria-hidden="true" />
          Cancelar (descarta o tempo)
        </button>
      </div>
    </FocusOverlay>
  );
}
