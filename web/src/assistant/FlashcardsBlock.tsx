import { useState } from 'react';
import { useShownSlice } from '../core/useShownSlice';
import type { Flashcard } from './a2uiContent';

export interface FlashcardsBlockProps {
  cards: readonly Flashcard[];
}

function FlashcardButton({ card }: { card: Flashcard }) {
  const [flipped, setFlipped] = useState(false);
  return (
    <button
      type="button"
      aria-pressed={flipped}
      className="n-card-flat flex flex-col items-start gap-1 p-3 text-left"
      style={{ minHeight: 72, cursor: 'pointer', boxShadow: flipped ? '0 0 0 1px color-mix(in srgb, var(--color-accent) 40%, transparent)' : undefined }}
      onClick={() => setFlipped((f) => !f)}
    >
      <span className="n-kicker">{flipped ? 'resposta' : 'pergunta'}</span>
      <span className="min-w-0 break-words" style={{ fontSize: 13 }}>{flipped ? card.back : card.front}</span>
    </button>
  );
}

// Cards turned over on the page only; nothing is sent.
export const FLASHCARDS_SHOWN = 24;

export function FlashcardsBlock({ cards }: FlashcardsBlockProps) {
  const { shown, more } = useShownSlice(cards, FLASHCARDS_SHOWN);
  if (cards.length === 0) return null;
  return (
    <section aria-label="Flashcards" className="flex flex-col gap-2">
      <h4 style={{ fontSize: 13, fontWeight: 600 }}>🃏 Flashcards ({cards.length}): clique para virar</h4>
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
        {shown.map((card, i) => (
          <FlashcardButton key={i} card={card} />
        ))}
      </div>
      {more}
    </section>
  );
}
