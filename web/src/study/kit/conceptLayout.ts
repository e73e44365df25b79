// The knowledge graph's rules without React: the mastery bands of a concept and the layered layout
// of a group (roots on top, dependants below, the weakest of each layer on the left).
import type { ConceptMastery } from './kitRecords';
import { listOf } from './figureGeometry';

export interface ConceptGroup {
  titulo: string;
  conceitos: ConceptMastery[];
}

export type MasteryBand = 'novo' | 'fraco' | 'meio' | 'forte';

export const MASTERY_COLOURS: Readonly<Record<MasteryBand, string>> = {
  novo: 'var(--color-neutral-600)',
  fraco: 'var(--bad)',
  meio: 'var(--warn)',
  forte: 'var(--ok)',
};

export const MASTERY_LABELS: Readonly<Record<MasteryBand, string>> = {
  novo: 'AINDA NÃO OBSERVADO',
  fraco: 'FRACO · ESTUDE AQUI',
  meio: 'EM CONSOLIDAÇÃO',
  forte: 'DOMINADO',
};

export const MASTERY_LEGEND: ReadonlyArray<readonly [MasteryBand, string]> = [
  ['novo', 'Ainda não observado'],
  ['fraco', 'Fraco · abaixo de 50%'],
  ['meio', 'Consolidando · 50–80%'],
  ['forte', 'Dominado · 80%+'],
];

export const pKnow = (concept: Pick<ConceptMastery, 'p_know'>) => (typeof concept.p_know === 'number' && Number.isFinite(concept.p_know) ? concept.p_know : 0);

export const isObserved = (concept: Pick<ConceptMastery, 'opportunities'>) =>
  typeof concept.opportunities === 'number' && concept.opportunities > 0;

export function masteryBand(concept: Pick<ConceptMastery, 'p_know' | 'opportunities'>): MasteryBand {
  if (!isObserved(concept)) return 'novo';
  const p = pKnow(concept);
  if (p < 0.5) return 'fraco';
  if (p < 0.8) return 'meio';
  return 'forte';
}

export const masteryColour = (concept: Pick<ConceptMastery, 'p_know' | 'opportunities'>) => MASTERY_COLOURS[masteryBand(concept)];
export const masteryLabel = (concept: Pick<ConceptMastery, 'p_know' | 'opportunities'>) => MASTERY_LABELS[masteryBand(concept)];

export const GRAPH_LAYOUT = {
  nodeWidth: 110,
  columnSpacing: 140,
  layerSpacing: 118,
  minWidth: 620,
  sideMargin: 30,
  firstLayer: 40,
  titleAbove: 14,
  groupsTop: 16,
  groupGap: 44,
} as const;

export interface ConceptLayout {
  pos: Map<string, { x: number; y: number }>;
  largura: number;
  altura: number;
}

/** Parents of a concept that are in its group. */
export function parentsInGroup(concept: ConceptMastery, names: ReadonlySet<string>): string[] {
  return listOf<unknown>(concept.parents).filter((p): p is string => typeof p === 'string' && names.has(p));
}

export function layoutConceptLayers(concepts: readonly ConceptMastery[], top: number): ConceptLayout {
  const { columnSpacing, layerSpacing, minWidth, sideMargin, firstLayer } = GRAPH_LAYOUT;
  const byName = new Map<string, ConceptMastery>();
  for (const concept of concepts) if (!byName.has(concept.name)) byName.set(concept.name, concept);
  const names = new Set(byName.keys());
  const depths = new Map<string, number>();
  const onPath = new Set<string>();

  // A parent already on the path being computed counts as depth 0, so a cycle ends.
  const depthOf = (name: string): number => {
    const known = depths.get(name);
    if (known !== undefined) return known;
    if (onPath.has(name)) return 0;
    onPath.add(name);
    const parents = parentsInGroup(byName.get(name)!, names);
    const depth = parents.length === 0 ? 0 : 1 + Math.max(...parents.map(depthOf));
    onPath.delete(name);
    depths.set(name, depth);
    return depth;
  };

  const placed = [...byName.values()];
  for (const concept of placed) depthOf(concept.name);
  const deepest = placed.length === 0 ? 0 : Math.max(...placed.map((c) => depths.get(c.name)!));
  const layers: ConceptMastery[][] = Array.from({ length: deepest + 1 }, () => []);
  for (const concept of placed) layers[depths.get(concept.name)!].push(concept);
  for (const layer of layers) layer.sort((a, b) => pKnow(a) - pKnow(b));

  const widest = Math.max(0, ...layers.map((layer) => layer.length));
  const largura = Math.max(columnSpacing * widest + 60, minWidth);
  const altura = layerSpacing * (deepest + 1) + 30;
  const pos = new Map<string, { x: number; y: number }>();
  layers.forEach((layer, depth) => {
    layer.forEach((concept, i) => {
      pos.set(concept.name, {
        x: sideMargin + ((i + 0.5) * (largura - 2 * sideMargin)) / layer.length,
        y: top + firstLayer + layerSpacing * depth,
      });
    });
  });
  return { pos, largura, altura };
}

export interface PlacedConcept {
  /** Group position, title and name: unique even when two groups share a title. */
  key: string;
  concept: ConceptMastery;
  group: ConceptGroup;
  x: number;
  y: number;
}

export interface GraphLayout {
  groups: Array<{ group: ConceptGroup; top: number; layout: ConceptLayout }>;
  placed: PlacedConcept[];
  width: number;
  height: number;
}

/** Groups stacked top to bottom; groups without concepts are left out. */
export function layoutGroups(groups: readonly ConceptGroup[]): GraphLayout {
  let top = GRAPH_LAYOUT.groupsTop;
  const out: GraphLayout['groups'] = [];
  const placed: PlacedConcept[] = [];
  let width = 0;
  groups.forEach((group, gi) => {
    const concepts = listOf<ConceptMastery>(group?.conceitos).filter((c) => c && typeof c.name === 'string');
    if (concepts.length === 0) return;
    const layout = layoutConceptLayers(concepts, top + GRAPH_LAYOUT.titleAbove);
    out.push({ group, top, layout });
    const seen = new Set<string>();
    for (const concept of concepts) {
      const at = layout.pos.get(concept.name);
      if (!at || seen.has(concept.name)) continue;
      seen.add(concept.name);
      placed.push({ key: `${gi}|${group.titulo}|${concept.name}`, concept, group, x: at.x, y: at.y });
    }
    width = Math.max(width, layout.largura);
    top += layout.altura + GRAPH_LAYOUT.groupGap;
  });
  return { groups: out, placed, width, height: top };
}

/** The concept to show first: the weakest observed one (the weakest of all when none is). */
export function defaultSelection(placed: readonly PlacedConcept[]): PlacedConcept | null {
  const observed = placed.filter((p) => isObserved(p.concept));
  const pool = observed.length > 0 ? observed : placed;
  let best: PlacedConcept | null = null;
  for (const p of pool) if (best === null || pKnow(p.concept) < pKnow(best.concept)) best = p;
  return best;
}
