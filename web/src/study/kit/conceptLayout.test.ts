import { describe, expect, it } from 'vitest';
import { makeConcept } from '../../test/studyRecords';
import { defaultSelection, layoutConceptLayers, layoutGroups, masteryColour, masteryLabel } from './conceptLayout';

const c = (name: string, parents: unknown = [], p_know = 0.5, opportunities = 3) =>
  makeConcept({ name, parents: parents as string[], p_know, opportunities });

const depthOf = (layout: ReturnType<typeof layoutConceptLayers>, name: string, top = 0) => (layout.pos.get(name)!.y - top - 40) / 118;

describe('layoutConceptLayers', () => {
  it.each<[string, ReturnType<typeof c>[], Record<string, number>, number]>([
    ['a chain', [c('A'), c('B', ['A']), c('C', ['A', 'B'])], { A: 0, B: 1, C: 2 }, 3],
    ['a cycle, in list order', [c('A', ['B']), c('B', ['A'])], { A: 2, B: 1 }, 3],
    ['a parent outside the group', [c('A', ['Fora']), c('B', ['A', 'Fora'])], { A: 0, B: 1 }, 2],
    ['parents that are not a list', [c('A', 'B'), c('B', null)], { A: 0, B: 0 }, 1],
  ])('%s', (_name, concepts, depths, layers) => {
    const layout = layoutConceptLayers(concepts, 10);
    for (const [name, depth] of Object.entries(depths)) expect(depthOf(layout, name, 10)).toBe(depth);
    expect(layout.altura).toBe(118 * layers + 30);
  });

  it('orders a layer by p_know, ties in list order', () => {
    const roots = [c('a', [], 0.9), c('b', [], 0.1), c('c', [], 0.5), c('d', [], 0.1), c('e', [], 0.3)];
    const layout = layoutConceptLayers(roots, 0);
    const order = [...layout.pos.entries()].sort((x, y) => x[1].x - y[1].x).map(([name]) => name);
    expect(order).toEqual(['b', 'd', 'e', 'c', 'a']);
    expect(layout.largura).toBe(760);
  });

  it('keeps the minimum width and spreads one layer of three evenly', () => {
    const layout = layoutConceptLayers([c('a'), c('b'), c('c')], 0);
    expect(layout.largura).toBe(620);
    expect(['a', 'b', 'c'].map((n) => layout.pos.get(n)!.x)).toEqual([30 + 560 / 6, 30 + (560 * 3) / 6, 30 + (560 * 5) / 6]);
  });
});

describe('mastery bands', () => {
  it.each<[number | null, number | null, string, string]>([
    [0.49, 2, 'FRACO · ESTUDE AQUI', 'var(--bad)'],
    [0.5, 2, 'EM CONSOLIDAÇÃO', 'var(--warn)'],
    [0.8, 2, 'DOMINADO', 'var(--ok)'],
    [0.9, 0, 'AINDA NÃO OBSERVADO', 'var(--color-neutral-600)'],
    [null, null, 'AINDA NÃO OBSERVADO', 'var(--color-neutral-600)'],
    [null, 1, 'FRACO · ESTUDE AQUI', 'var(--bad)'],
  ])('p_know %j with %j opportunities: %s', (p_know, opportunities, label, colour) => {
    const concept = makeConcept({ p_know, opportunities });
    expect([masteryLabel(concept), masteryColour(concept)]).toEqual([label, colour]);
  });
});

describe('groups and the first selection', () => {
  it('stacks groups 44 apart, drops empty ones and keys concepts by group position', () => {
    const graph = layoutGroups([
      { titulo: 'trilha', conceitos: [c('A'), c('B', ['A'])] },
      { titulo: 'vazio', conceitos: [] },
      { titulo: 'trilha', conceitos: [c('A')] },
    ]);
    expect(graph.groups.map((g) => [g.group.titulo, g.top])).toEqual([
      ['trilha', 16],
      ['trilha', 16 + 266 + 44],
    ]);
    expect(graph.height).toBe(16 + 266 + 44 + 148 + 44);
    expect(new Set(graph.placed.map((p) => p.key)).size).toBe(3);
    expect(graph.placed[0].y).toBe(16 + 14 + 40);
  });

  it.each<[string, ReturnType<typeof c>[], string]>([
    ['the weakest observed', [c('a', [], 0.2, 0), c('b', [], 0.6), c('c', [], 0.4), c('d', [], 0.4)], 'c'],
    ['the weakest of all when none is observed', [c('a', [], 0.7, 0), c('b', [], 0.3, 0), c('c', [], 0.3, 0)], 'b'],
  ])('selects %s first', (_name, concepts, expected) => {
    const graph = layoutGroups([{ titulo: 't', conceitos: concepts }]);
    expect(defaultSelection(graph.placed)?.concept.name).toBe(expected);
  });
});
