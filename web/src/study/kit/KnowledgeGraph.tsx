// The concepts a learner is measured on, as layered trees per group: roots on top, dependants
// below, the weakest of each layer on the left. Selecting a concept shows its estimate and what it
// depends on, and offers a lesson on it or a question to the assistant.
import { useEffect, useMemo, useRef, useState } from 'react';
import { ShownTitle } from '../../core/ShownText';
import type { ConceptMastery, RecordId } from './kitRecords';
import {
  defaultSelection,
  GRAPH_LAYOUT,
  isObserved,
  layoutGroups,
  MASTERY_COLOURS,
  MASTERY_LEGEND,
  masteryColour,
  masteryLabel,
  parentsInGroup,
  pKnow,
  type ConceptGroup,
  type PlacedConcept,
} from './conceptLayout';

export type GraphMeasure = 'bkt' | 'acertos';

/** What the callbacks receive: the concept, its group's title and its track. */
export type GraphConcept = ConceptMastery & { grp: string; trackId: RecordId | null | undefined };

export interface KnowledgeGraphProps {
  gruposTrilha?: ConceptGroup[];
  gruposGeral?: ConceptGroup[] | null;
  tituloTrilha?: string;
  onAskNode?: (concept: GraphConcept) => void;
  onRequestLesson?: (concept: GraphConcept) => void;
  lessonBusy?: boolean;
  mostrarEscopo?: boolean;
  medida?: GraphMeasure;
}

const percent = (value: number | null | undefined) =>
  `${Math.round((typeof value === 'number' && Number.isFinite(value) ? value : 0) * 100)}%`;

export function measureLine(concept: ConceptMastery, medida: GraphMeasure): string {
  const opportunities = concept.opportunities ?? 0;
  const correct = concept.correct ?? 0;
  if (medida === 'acertos') {
    return isObserved(concept)
      ? `${correct} de ${opportunities} ${opportunities === 1 ? 'questão certa' : 'questões certas'} na Verificação`
      : 'Ainda não medido: responda a Verificação do artigo para ver seu acerto neste conceito.';
  }
  return isObserved(concept)
    ? `${opportunities} oportunidades medidas · ${correct} certas`
    : 'Crença vinda de propagação: nenhuma questão ainda.';
}

const TILES: ReadonlyArray<readonly [string, keyof ConceptMastery, string]> = [
  ['P(SABE)', 'p_know', 'crença atual'],
  ['P(APRENDER)', 'p_learn', 'por oportunidade'],
  ['P(CHUTE)', 'p_guess', 'acerta sem saber'],
  ['P(DESLIZE)', 'p_slip', 'erra sabendo'],
];

const NODE_HALF = GRAPH_LAYOUT.nodeWidth / 2;

export function KnowledgeGraph({
  gruposTrilha = [],
  gruposGeral = null,
  tituloTrilha,
  onAskNode,
  onRequestLesson,
  lessonBusy = false,
  mostrarEscopo = true,
  medida = 'bkt',
}: KnowledgeGraphProps) {
  const [scope, setScope] = useState<'trilha' | 'geral'>('trilha');
  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const graph = useMemo(() => {
    const shown = scope === 'trilha' ? gruposTrilha : (gruposGeral ?? []);
    return layoutGroups(Array.isArray(shown) ? shown : []);
  }, [scope, gruposTrilha, gruposGeral]);
  const selected = graph.placed.find((p) => p.key === selectedKey) ?? defaultSelection(graph.placed);
  const scrollBox = useRef<HTMLDivElement>(null);

  // On a narrow screen the canvas scrolls sideways: bring the selected concept into view.
  const selectedX = selected?.x;
  useEffect(() => {
    const box = scrollBox.current;
    if (!box || selectedX === undefined) return;
    const offset = Math.max(0, (box.clientWidth - graph.width) / 2);
    const left = offset + selectedX - NODE_HALF;
    const right = offset + selectedX + NODE_HALF;
    if (left < box.scrollLeft || right > box.scrollLeft + box.clientWidth) {
      box.scrollLeft = Math.max(0, offset + selectedX - box.clientWidth / 2);
    }
  }, [selectedX, graph.width]);

  const inGroup = (p: PlacedConcept) => new Set(graph.placed.filter((q) => q.group === p.group).map((q) => q.concept.name));
  const find = (group: ConceptGroup, name: string) => graph.placed.find((p) => p.group === group && p.concept.name === name);
  const forCallback = (p: PlacedConcept): GraphConcept => ({ ...p.concept, grp: p.group.titulo, trackId: p.concept.track_id });

  const edges = graph.placed.flatMap((child) =>
    parentsInGroup(child.concept, inGroup(child)).flatMap((name) => {
      const parent = find(child.group, name);
      return parent ? [{ parent, child }] : [];
    }),
  );

  return (
    <section aria-label="Árvore de conhecimento" className="@container flex flex-col gap-4">
      <header className="flex flex-col gap-1">
        <span className="n-kicker">ÁRVORE DE CONHECIMENTO</span>
        <h3 className="text-lg font-semibold">O que sustenta o quê</h3>
        <p className="text-sm text-[var(--color-neutral-400)]">
          Raízes em cima, dependentes embaixo. Em cada camada, o mais fraco fica à esquerda: é por onde estudar.
        </p>
        {mostrarEscopo ? (
          <div role="group" aria-label="Escopo" className="mt-2 flex gap-2">
            <button
              type="button"
              className={scope === 'trilha' ? 'n-btn n-btn-primary' : 'n-btn n-btn-outline'}
              aria-pressed={scope === 'trilha'}
              title={tituloTrilha}
              onClick={() => setScope('trilha')}
            >
              Esta trilha
            </button>
            <button
              type="button"
              className={scope === 'geral' ? 'n-btn n-btn-primary' : 'n-btn n-btn-outline'}
              aria-pressed={scope === 'geral'}
              disabled={gruposGeral === null}
              title={gruposGeral === null ? 'carregando…' : undefined}
              onClick={() => setScope('geral')}
            >
              Geral
            </button>
          </div>
        ) : null}
        <ul aria-label="Legenda" className="m-0 mt-2 flex list-none flex-wrap gap-x-4 gap-y-1 p-0 text-xs text-[var(--color-neutral-400)]">
          {MASTERY_LEGEND.map(([band, text]) => (
            <li key={band} className="flex items-center gap-1.5">
              <span aria-hidden="true" className="inline-block h-2.5 w-2.5 rounded-full" style={{ background: MASTERY_COLOURS[band] }} />
              {text}
            </li>
          ))}
        </ul>
      </header>

      {graph.placed.length === 0 ? (
        <div className="n-card p-6 text-sm text-[var(--color-neutral-300)]">
          O mapa ainda não nasceu: ele cresce a cada lição respondida.
        </div>
      ) : (
        <div className="flex flex-col gap-4 @5xl:flex-row @5xl:items-start">
          <div ref={scrollBox} className="min-w-0 flex-1 overflow-x-auto">
            <div className="relative mx-auto" style={{ width: graph.width, height: graph.height }} data-testid="graph-canvas">
              <svg className="absolute inset-0" width={graph.width} height={graph.height} aria-hidden="true">
                {edges.map(({ parent, child }) => {
                  const lit = selected !== null && (selected.key === parent.key || selected.key === child.key);
                  const y0 = parent.y + 22;
                  const y1 = child.y - 22;
                  const mid = (y0 + y1) / 2;
                  return (
                    <path
                      key={`${parent.key}>${child.key}`}
                      data-edge={`${parent.concept.name}>${child.concept.name}`}
                      d={`M${parent.x} ${y0} C${parent.x} ${mid}, ${child.x} ${mid}, ${child.x} ${y1}`}
                      fill="none"
                      stroke={lit ? 'var(--color-accent-400)' : '#3f424d'}
                      strokeWidth={lit ? 2 : 1.5}
                    />
                  );
                })}
              </svg>
              {graph.groups.map(({ group, top }, i) => (
                <span
                  key={i}
                  className="absolute text-[10.5px] uppercase tracking-widest text-[var(--color-neutral-500)]"
                  style={{ left: 16, top }}
                >
                  <ShownTitle text={group.titulo} />
                </span>
              ))}
              {graph.placed.map((p) => {
                const colour = masteryColour(p.concept);
                const isSelected = selected?.key === p.key;
                const ring = isSelected ? `0 0 0 2px ${colour}, 0 0 22px ${colour}` : `0 0 0 1px ${colour}, 0 0 10px ${colour}`;
                return (
                  <button
                    key={p.key}
                    type="button"
                    aria-pressed={isSelected}
                    className="absolute flex flex-col items-center gap-1 border-0 bg-transparent p-0 text-[var(--color-text)]"
                    style={{ left: p.x - NODE_HALF, top: p.y - 22, width: GRAPH_LAYOUT.nodeWidth }}
                    onClick={() => setSelectedKey(p.key)}
                  >
                    <span
                      className="flex h-11 w-11 items-center justify-center rounded-full font-mono text-sm font-semibold"
                      style={{ background: `color-mix(in srgb, ${colour} 20%, var(--color-bg))`, boxShadow: ring }}
                    >
                      {isObserved(p.concept) ? Math.round(pKnow(p.concept) * 100) : '·'}
                    </span>
                    <span className="text-[11.5px] leading-tight [text-wrap:balance]"><ShownTitle text={p.concept.name} /></span>
                  </button>
                );
              })}
            </div>
          </div>

          {selected ? (
            <aside
              aria-label="Conceito selecionado"
              className="n-card flex w-full shrink-0 flex-col gap-3 p-4 @5xl:w-72"
              style={{ boxShadow: `0 0 0 1px ${masteryColour(selected.concept)}` }}
            >
              <span className="text-xs font-semibold tracking-wider" style={{ color: masteryColour(selected.concept) }}>
                {masteryLabel(selected.concept)}
              </span>
              <h4 className="text-base font-semibold"><ShownTitle text={selected.concept.name} /></h4>
              <p className="text-sm text-[var(--color-neutral-300)]">{measureLine(selected.concept, medida)}</p>
              {medida === 'bkt' ? (
                <div className="grid grid-cols-2 gap-2">
                  {TILES.map(([name, member, note]) => (
                    <div key={name} className="n-card-flat flex flex-col p-2">
                      <span className="text-[10px] tracking-wider text-[var(--color-neutral-400)]">{name}</span>
                      <span className="font-mono text-lg">{percent(selected.concept[member] as number | null | undefined)}</span>
                      <span className="text-[10px] text-[var(--color-neutral-500)]">{note}</span>
                    </div>
                  ))}
                </div>
              ) : null}
              <p className="text-sm">
                Depende de:{' '}
                {(() => {
                  const parents = parentsInGroup(selected.concept, inGroup(selected))
                    .map((name) => find(selected.group, name))
                    .filter((p): p is PlacedConcept => p !== undefined);
                  if (parents.length === 0) return <span className="text-[var(--color-neutral-400)]">nenhum: é raiz</span>;
                  return parents.map((parent, i) => (
                    <span key={parent.key}>
                      {i > 0 ? ', ' : null}
                      <button
                        type="button"
                        className="border-0 bg-transparent p-0 text-[var(--color-accent-300)] underline underline-offset-2"
                        onClick={() => setSelectedKey(parent.key)}
                      >
                        {parent.concept.name}
                      </button>
                    </span>
                  ));
                })()}
              </p>
              {onRequestLesson ? (
                <button type="button" className="n-btn n-btn-primary" disabled={lessonBusy} onClick={() => onRequestLesson(forCallback(selected))}>
                  {lessonBusy ? 'Quillmark prepara a lição…' : 'Pedir lição sobre isto'}
                </button>
              ) : null}
              {onAskNode ? (
                <button type="button" className="n-btn n-btn-outline" onClick={() => onAskNode(forCallback(selected))}>
                  Perguntar ao Assistente
                </button>
              ) : null}
            </aside>
          ) : null}
        </div>
      )}
    </section>
  );
}
