// The feedback dialog of one suggestion: what to change before the suggestions are written again.
import { Sparkle } from '@phosphor-icons/react';
import { useEffect, useId, useRef } from 'react';
import { ShownTitle } from '../core/ShownText';
import { Spinner } from '../core/Spinner';
import { VoiceInput } from '../core/VoiceInput';
import { CornerMark, FocusOverlay } from './FocusOverlay';
import type { RecurringSuggestion } from './gameRecords';

export interface RefineDialogProps {
  suggestion: RecurringSuggestion;
  feedback: string;
  refining: boolean;
  error: string | null;
  onFeedback: (text: string) => void;
  onRefine: () => void;
  onClose: () => void;
}

export function RefineDialog({ suggestion, feedback, refining, error, onFeedback, onRefine, onClose }: RefineDialogProps) {
  const titleId = useId();
  const field = useRef<HTMLTextAreaElement | HTMLInputElement>(null);
  // Runs after the overlay's own focus move, so the field keeps the focus.
  useEffect(() => field.current?.focus(), []);
  return (
    <FocusOverlay labelledBy={titleId} busy={refining} onClose={onClose} maxWidth={460} className="p-5" style={{ background: 'var(--color-surface)' }}>
      <CornerMark at="top-left" />
      <p className="n-kicker">[ REFINAR SUGESTÃO ]</p>
      <h2 id={titleId} className="mt-1 text-base font-semibold break-words">
        <ShownTitle text={suggestion.title} />
      </h2>
      <p className="mt-2" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
        Descreva o que você gostaria de ajustar nesta sugestão. Quillmark vai regenerar as recomendações considerando seu feedback.
      </p>
      <div className="mt-3">
        <VoiceInput
          ref={field}
          className="n-input"
          rows={4}
          aria-label="Feedback"
          placeholder="Ex: duração muito longa, dificuldade muito alta, prefiro exercícios práticos..."
          value={feedback}
          disabled={refining}
          onChange={(event) => onFeedback(event.target.value)}
        />
      </div>
      {error ? (
        <p role="alert" className="mt-3 rounded-md px-3 py-2 text-sm" style={{ background: 'color-mix(in srgb, var(--bad) 14%, transparent)', color: 'var(--bad-text)' }}>
          {error}
        </p>
      ) : null}
      <div className="mt-4 flex justify-end gap-2">
        <button type="button" className="n-btn" disabled={refining} onClick={onClose}>
          Cancelar
        </button>
        <button type="button" className="n-btn n-btn-primary" disabled={refining || feedback.trim() === ''} onClick={onRefine}>
          {refining ? <Spinner /> : <Sparkle size={15} aria-hidden="true" />}
          Refinar
        </button>
      </div>
    </FocusOverlay>
  );
}
