import { CheckIcon, XIcon } from '@phosphor-icons/react';
import { useRef } from 'react';
import { useModalLayer } from '../core/useModalLayer';
import { VoiceInput } from '../core/VoiceInput';

export const REVIEW_MIN_LENGTH = 3;

export interface ProfileReviewDialogProps {
  text: string;
  onText: (text: string) => void;
  busy: boolean;
  /** The failure of the last confirmation, shown inside the dialog too (the page's card lies under it). */
  error: string;
  onClose: () => void;
  onConfirm: () => void;
}

/** Whether a review text may be confirmed: at least 3 characters once trimmed. */
export function reviewReady(text: string): boolean {
  return text.trim().length >= REVIEW_MIN_LENGTH;
}

// The user's own wording of a preference or a correction. Escape closes it like the close button.
export function ProfileReviewDialog({ text, onText, busy, error, onClose, onConfirm }: ProfileReviewDialogProps) {
  const fieldRef = useRef<HTMLTextAreaElement | HTMLInputElement>(null);
  const layerRef = useRef<HTMLDivElement>(null);
  useModalLayer(layerRef, { onEscape: onClose, initialFocus: () => fieldRef.current });

  return (
    <div ref={layerRef} className="fixed inset-0 z-50 flex items-center justify-center p-4" style={{ background: 'color-mix(in srgb, var(--color-bg) 85%, transparent)' }}>
      <div role="dialog" aria-modal="true" aria-label="Revisar registro" className="n-card flex w-full flex-col gap-3 p-5" style={{ maxWidth: 512 }}>
        <div className="flex items-start justify-between gap-3">
          <h2 className="font-medium" style={{ fontSize: 17 }}>Como você descreveria isso?</h2>
          <button type="button" aria-label="Fechar revisão" className="n-btn n-btn-ghost" style={{ minWidth: 44 }} onClick={onClose}>
            <XIcon size={18} aria-hidden="true" />
          </button>
        </div>
        <VoiceInput
          ref={fieldRef}
          rows={5}
          aria-label="Sua preferência ou correção"
          className="n-input w-full"
          value={text}
          onChange={(event) => onText(event.target.value)}
        />
        <p style={{ fontSize: 12.5, color: 'var(--color-neutral-400)' }}>Revise o texto. Ao confirmar, ele será registrado como informação sua.</p>
        {error ? (
          <p role="alert" style={{ fontSize: 13, color: 'var(--bad-text)' }}>
            {error}
          </p>
        ) : null}
        <div className="flex justify-end">
          <button type="button" className="n-btn n-btn-primary inline-flex items-center gap-2" disabled={busy || !reviewReady(text)} onClick={onConfirm}>
            <CheckIcon size={16} aria-hidden="true" />
            Confirmar registro
          </button>
        </div>
      </div>
    </div>
  );
}
