// A flashcard of the review: its front, then on request its back and the four grades.
import { useState } from 'react';
import { STAGE_FOCUS, useStageFocus } from '../core/useStageFocus';
import { MathText } from './kit/MathText';
import { inlineMarkdown } from './kit/inlineMarkdown';
import { REVIEW_GRADES } from './reviewSession';
import type { ReviewItem } from './studyRecords';

export interface FlashcardReviewProps {
  item: ReviewItem;
  onNota: (answer: { nota: number }) => void;
  enviando: boolean;
}

export function FlashcardReview({ item, onNota, enviando }: FlashcardReviewProps) {
  // The session keys this view by item, so a new item starts hidden again.
  const [revealed, setRevealed] = useState(false);
  const payload = item.payload ?? {};
  // A new item takes the focus on its front; showing the answer takes it to the back.
  const root = useStageFocus(revealed ? 'back' : null);
  return (
    <div ref={root} className="flex flex-col gap-3">
      <div {...(revealed ? {} : STAGE_FOCUS)} tabIndex={-1} className="n-card-flat px-4 py-6 text-center text-lg">
        <MathText inlineRenderer={inlineMarkdown}>{payload.front ?? ''}</MathText>
      </div>
      {!revealed ? (
        <>
          {payload.hint ? (
            <p className="m-0 text-center text-sm text-[var(--color-neutral-400)]">
              dica: <MathText inlineRenderer={inlineMarkdown}>{payload.hint}</MathText>
            </p>
          ) : null}
          <button type="button" className="n-btn n-btn-primary w-full" style={{ minHeight: 44 }} onClick={() => setRevealed(true)}>
            Mostrar resposta
          </button>
          <p className="m-0 text-center text-xs text-[var(--color-neutral-400)]">
            tente lembrar antes: é a tentativa que fixa, não a leitura
          </p>
        </>
      ) : (
        <>
          <div
            {...STAGE_FOCUS}
            tabIndex={-1}
            className="rounded-md px-4 py-3"
            style={{ border: '1px solid var(--color-accent-700)', background: 'color-mix(in srgb, var(--color-accent) 10%, transparent)' }}
          >
            <MathText inlineRenderer={inlineMarkdown}>{payload.back ?? ''}</MathText>
          </div>
          <div className="grid grid-cols-4 gap-2" role="group" aria-label="Como foi lembrar?">
            {REVIEW_GRADES.map((grade) => (
              <button
                key={grade.nota}
                type="button"
                className="n-btn flex flex-col items-center gap-0.5 px-1 py-2"
                style={{ minHeight: 44, borderColor: grade.color, color: grade.color, opacity: enviando ? 0.5 : 1 }}
                disabled={enviando}
                onClick={() => onNota({ nota: grade.nota })}
              >
                <span className="text-sm font-semibold">{grade.label}</span>
                <span className="text-[11px] opacity-80">{grade.hint}</span>
              </button>
            ))}
          </div>
        </>
      )}
    </div>
  );
}
