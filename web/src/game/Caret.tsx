// The fold button of a recurring quest's or a suggestion's card.
import { CaretDown, CaretRight, type Icon } from '@phosphor-icons/react';

export function Caret({ expanded, onToggle, folded = CaretRight }: { expanded: boolean; onToggle: () => void; folded?: Icon }) {
  const Folded = folded;
  return (
    <button
      type="button"
      className="flex min-h-0 shrink-0 cursor-pointer items-center justify-center rounded-md"
      style={{ width: 26, height: 26, color: 'var(--color-neutral-400)' }}
      aria-label={expanded ? 'Recolher' : 'Expandir'}
      aria-expanded={expanded}
      onClick={onToggle}
    >
      {expanded ? <CaretDown size={14} aria-hidden="true" /> : <Folded size={14} aria-hidden="true" />}
    </button>
  );
}
