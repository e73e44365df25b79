// The doubts already asked on a lesson, each reopening its answer.
import { ShownTitle } from '../../core/ShownText';
import type { StudyDoubt } from './kitRecords';

// A doubt's question inside its button: cut, with the whole text on hover.
const QUESTION_CHARS = 400;

/** The passage as listed: longer than 90 characters, its first 90 and "…". */
export function doubtExcerpt(text: string | null | undefined): string {
  const chars = Array.from(text ?? '');
  return chars.length > 90 ? `${chars.slice(0, 90).join('')}…` : chars.join('');
}

export interface DoubtListProps {
  duvidas: readonly StudyDoubt[];
  onOpen: (doubt: StudyDoubt) => void;
}

export function DoubtList({ duvidas, onOpen }: DoubtListProps) {
  if (duvidas.length === 0) return null;
  return (
    <ul className="m-0 flex list-none flex-col gap-2 p-0">
      {duvidas.map((doubt, index) => {
        const saved = doubt.review_item_id !== null && doubt.review_item_id !== undefined && doubt.review_item_id !== '';
        return (
          <li key={`${String(doubt.id)}:${index}`}>
            <button type="button" className="n-card-flat flex w-full flex-col items-start gap-1 rounded-[var(--radius-md)] p-3 text-left" onClick={() => onOpen(doubt)}>
              {doubt.excerpt ? <span className="text-sm italic">“{doubtExcerpt(doubt.excerpt)}”</span> : null}
              {doubt.question ? <span className="text-sm"><ShownTitle text={doubt.question} max={QUESTION_CHARS} /></span> : null}
              <span className={`text-xs ${saved ? 'text-[var(--ok-text)]' : 'text-[var(--color-neutral-400)]'}`}>
                {saved ? 'respondida · guardada para revisão' : 'respondida'}
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
