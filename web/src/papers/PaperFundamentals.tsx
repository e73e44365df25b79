// The studio's tab "fundamentos": the paper's prerequisite concepts as a knowledge graph measured
// by the verification answers, and one card per concept to zoom into it or make a study track.
import { useMemo } from 'react';
import { KnowledgeGraph } from '../study/kit/KnowledgeGraph';
import { ImportanceChip } from './ImportanceChip';
import type { PaperReview } from './paperRecords';
import { PaperText, PaperTitle } from './PaperText';
import { prerequisiteGraphGroup } from './paperVerification';
import type { PaperStudioView } from './usePaperStudio';
import { graphNodeZoomRequest, prerequisiteZoomRequest } from './zoomRequest';

interface Props {
  studio: PaperStudioView;
  paper: PaperReview;
}

export function PaperFundamentals({ studio, paper }: Props) {
  const groups = useMemo(() => prerequisiteGraphGroup(paper), [paper]);
  const concepts = Array.isArray(paper.prerequisites_dag) ? paper.prerequisites_dag : [];
  const toLesson = () => studio.setTab('aula');
  return (
    <div className="h-full overflow-auto">
      <div className="mx-auto flex max-w-5xl flex-col gap-4 p-3 md:p-5">
        {groups.length > 0 ? (
          <section aria-label="Grafo de Fundamentos" className="n-card p-3 md:p-4">
            <KnowledgeGraph
              gruposTrilha={groups}
              tituloTrilha={paper.title}
              mostrarEscopo={false}
              medida="acertos"
              onAskNode={(node) => {
                toLesson();
                void studio.askZoom(graphNodeZoomRequest(node as typeof node & { why_needed?: unknown; page?: unknown }));
              }}
            />
          </section>
        ) : (
          <p className="n-card p-4 text-sm text-[var(--color-neutral-400)]">Este artigo ainda não tem pré-requisitos mapeados.</p>
        )}
        <ul className="grid grid-cols-1 gap-3 md:grid-cols-2" aria-label="Fundamentos do artigo">
          {concepts.map((c, i) => (
            <li key={c.id ?? `${c.name}-${i}`} className="n-card flex flex-col gap-2 p-4">
              <div className="flex flex-wrap items-start gap-2">
                <h3 className="min-w-0 flex-1 text-sm font-semibold">
                  <PaperTitle>{c.name}</PaperTitle>
                </h3>
                <ImportanceChip importance={c.importance} />
              </div>
              <p className="text-xs text-[var(--color-neutral-400)]">
                {c.domain} · Página {c.page || 1} do PDF
              </p>
              {Array.isArray(c.parents) && c.parents.length > 0 ? (
                <p className="text-xs text-[var(--color-neutral-300)]">
                  Depende de: <PaperText>{c.parents.join(', ')}</PaperText>
                </p>
              ) : null}
              <div className="text-sm text-[var(--color-neutral-300)]">
                <PaperText>{c.why_needed}</PaperText>
              </div>
              {c.intuition_md ? (
                <div className="rounded-md bg-[var(--color-accent-900)] p-2 text-xs text-[var(--color-accent-100)]">
                  Intuição: <PaperText>{c.intuition_md}</PaperText>
                </div>
              ) : null}
              <div className="mt-auto flex flex-wrap gap-1.5">
                <button
                  type="button"
                  className="n-btn n-btn-outline"
                  disabled={studio.zoomPending}
                  onClick={() => {
                    toLesson();
                    void studio.askZoom(prerequisiteZoomRequest(c));
                  }}
                >
                  Aprofundar Fundamento
                </button>
                <button
                  type="button"
                  className="n-btn n-btn-ghost"
                  disabled={studio.creatingTrackKeys.has(c.name)}
                  onClick={() => void studio.createTrack({ concept_name: c.name, why_needed: c.why_needed ?? '', domain: c.domain ?? '' })}
                >
                  {studio.creatingTrackKeys.has(c.name) ? 'Criando trilha...' : 'Criar Trilha em Estudo'}
                </button>
              </div>
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}
