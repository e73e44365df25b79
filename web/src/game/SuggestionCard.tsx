import { ChatCircle, Check, Sparkle, X } from '@phosphor-icons/react';
import { useState } from 'react';
import { cutTitle, ShownText, ShownTitle } from '../core/ShownText';
import { Caret } from './Caret';
import { Details } from './Details';
import { num } from './gameLabels';
import type { RecurringSuggestion } from './gameRecords';
import { labelsText, recurrenceLabel, templateText } from './questLabels';
import { ToneButton } from './ToneButton';

export interface SuggestionCardProps {
  suggestion: RecurringSuggestion;
  onApprove: () => void;
  onReject: () => void;
  onFeedback: () => void;
  approving: boolean;
}

// A proposed recurring quest, to approve, refine with feedback, or discard.
export function SuggestionCard({ suggestion, onApprove, onReject, onFeedback, approving }: SuggestionCardProps) {
  const [expanded, setExpanded] = useState(false);
  return (
    <article
      aria-label={cutTitle(suggestion.title).shown}
      className="n-card-flat flex gap-2 p-3"
      style={{ boxShadow: 'inset 2px 0 0 var(--warn), 0 0 0 1px color-mix(in srgb, var(--color-text) 7%, transparent)' }}
    >
      <Caret expanded={expanded} onToggle={() => setExpanded((open) => !open)} />
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div className="flex flex-wrap items-center gap-1.5">
          <Sparkle size={14} aria-hidden="true" style={{ color: 'var(--warn-text)' }} />
          <span className="min-w-0 text-sm font-semibold break-words"><ShownTitle text={suggestion.title} /></span>
          {suggestion.recurrence ? <span className="n-chip n-chip-accent">{recurrenceLabel(suggestion.recurrence)}</span> : null}
        </div>
        {suggestion.description ? (
          <p className={expanded ? 'break-words' : 'truncate'} style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            <ShownText text={suggestion.description} />
          </p>
        ) : null}
        {expanded ? (
          <Details
            rows={[
              ['Objetivo/dia', suggestion.objective_per_day || '·'],
              ['Template', templateText(suggestion.card_difficulty, suggestion.card_name_template)],
              ['Labels', labelsText(suggestion.card_labels)],
              ['Duração', `${num(suggestion.duration_days)} dias`],
            ]}
          />
        ) : null}
        <div className="flex flex-wrap gap-1.5">
          <ToneButton tone="warn" title="Dar feedback" icon={ChatCircle} disabled={approving} onClick={onFeedback}>
            Dar feedback
          </ToneButton>
          <ToneButton tone="ok" title="Aprovar e criar" icon={Check} disabled={approving} busy={approving} onClick={onApprove}>
            Aprovar e criar
          </ToneButton>
          <ToneButton tone="bad" title="Descartar" icon={X} disabled={approving} onClick={onReject}>
            Descartar
          </ToneButton>
        </div>
      </div>
    </article>
  );
}
