// A quiz item of the review: its prompt and options; with the service's verdict, the key, the
// chosen option and the explanation.
import { useState } from 'react';
import { STAGE_FOCUS } from '../core/useStageFocus';
import { MathText } from './kit/MathText';
import { inlineMarkdown } from './kit/inlineMarkdown';
import type { ReviewItem, ReviewResult } from './studyRecords';

export interface QuizReviewProps {
  item: ReviewItem;
  onNota: (answer: { choice: number }) => void;
  enviando: boolean;
  resultado: ReviewResult | null;
}

function optionStyle(index: number, chosen: number | null, key: number | null, judged: boolean): React.CSSProperties {
  const base: React.CSSProperties = { minHeight: 44, justifyContent: 'flex-start', textAlign: 'left' };
  if (judged) {
    // Disabled buttons are dimmed by the style sheet; the key and the choice stay fully visible.
    if (index === key) return { ...base, opacity: 1, borderColor: 'var(--ok)', color: 'var(--ok-text)' };
    if (index === chosen) return { ...base, opacity: 1, borderColor: 'var(--bad)', color: 'var(--bad-text)' };
    return { ...base, opacity: 0.45 };
  }
  return index === chosen ? { ...base, borderColor: 'var(--color-accent)', color: 'var(--color-accent-300)' } : base;
}

export function QuizReview({ item, onNota, enviando, resultado }: QuizReviewProps) {
  // Keyed by item in the session, so a new item clears the choice.
  const [chosen, setChosen] = useState<number | null>(null);
  const payload = item.payload ?? {};
  const verdict = resultado?.item?.payload ?? null;
  const judged = resultado !== null;
  const key = typeof verdict?.answer_index === 'number' ? verdict.answer_index : null;
  const choose = (index: number) => {
    setChosen(index);
    onNota({ choice: index });
  };
  return (
    <div className="flex flex-col gap-3">
      {/* The prompt is where a new item takes the focus; once judged, the verdict below is. */}
      <p {...(judged ? {} : STAGE_FOCUS)} tabIndex={-1} className="m-0 text-lg">
        <MathText inlineRenderer={inlineMarkdown}>{payload.prompt ?? ''}</MathText>
      </p>
      <div className="grid gap-2" style={{ gridTemplateColumns: 'repeat(auto-fit, minmax(150px, 1fr))' }}>
        {(payload.options ?? []).map((option, index) => (
          <button
            key={index}
            type="button"
            className="n-btn n-btn-outline"
            style={optionStyle(index, chosen, key, judged)}
            aria-pressed={chosen === index}
            disabled={judged || enviando}
            onClick={() => choose(index)}
          >
            <MathText inlineRenderer={inlineMarkdown}>{option}</MathText>
          </button>
        ))}
      </div>
      {judged && verdict?.explanation ? (
        <p className="n-card-flat m-0 px-3 py-2 text-sm">
          <MathText inlineRenderer={inlineMarkdown}>{verdict.explanation}</MathText>
        </p>
      ) : null}
    </div>
  );
}
