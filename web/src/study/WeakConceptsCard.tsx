// The six concepts the learner knows least on the selected track.
import { ShownTitle } from '../core/ShownText';
import { masteryColour, pKnow } from './kit/conceptLayout';
import type { ConceptMastery } from './kit/kitRecords';
import { weakestConcepts } from './lessonOverlay';
import { masteryText, percentOf } from './trackRules';

export interface WeakConceptsCardProps {
  concepts: ConceptMastery[];
  onArvore: () => void;
}

export function WeakConceptsCard({ concepts, onArvore }: WeakConceptsCardProps) {
  if (concepts.length === 0) return null;
  return (
    <section aria-label="Domínio por conceito" className="n-card-flat flex flex-col gap-2" style={{ padding: 16 }}>
      <div className="flex items-center justify-between gap-2">
        <p className="n-kicker m-0">DOMÍNIO POR CONCEITO</p>
        <button type="button" className="n-btn n-btn-ghost text-xs" style={{ minHeight: 28, padding: '0 8px' }} onClick={onArvore}>
          {' '}
          árvore
        </button>
      </div>
      <ul className="m-0 flex list-none flex-col gap-2 p-0">
        {weakestConcepts(concepts, 6).map((concept) => (
          <li key={concept.name} className="grid items-center gap-2 text-xs" style={{ gridTemplateColumns: 'minmax(0, 1fr) 90px 34px' }}>
            <span className="truncate"><ShownTitle text={concept.name} /></span>
            <span className="n-bar">
              <span style={{ width: `${percentOf(pKnow(concept))}%`, background: masteryColour(concept) }} />
            </span>
            <span className="text-right font-mono text-[var(--color-neutral-300)]">{masteryText(concept)}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
