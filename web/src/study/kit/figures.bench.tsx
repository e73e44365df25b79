// Scale of the figure and graph kit (`make bench`): a graph of 300 concepts in 6 groups with
// chains 15 deep, and a plot of 12 functions while a slider moves.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, bench, describe } from 'vitest';
import type { ConceptMastery } from './kitRecords';
import { layoutGroups, type ConceptGroup } from './conceptLayout';
import { PLOT_FUNCTIONS } from './figureGeometry';
import { KnowledgeGraph } from './KnowledgeGraph';
import { LessonFigure } from './LessonFigure';

const groups: ConceptGroup[] = Array.from({ length: 6 }, (_, g) => ({
  titulo: `Trilha ${g + 1}`,
  conceitos: Array.from({ length: 50 }, (_, i): ConceptMastery => ({
    name: `Conceito ${g}.${i}`,
    parents: i % 15 === 0 ? [] : [`Conceito ${g}.${i - 1}`],
    p_know: ((i * 37) % 100) / 100,
    opportunities: i % 4,
    correct: i % 3,
    track_id: `trk-${g}`,
  })),
}));

afterAll(() => cleanup());

describe('knowledge graph, 300 concepts', () => {
  bench('layout', () => {
    layoutGroups(groups);
  });
  bench('first render', () => {
    render(<KnowledgeGraph gruposTrilha={groups} gruposGeral={groups} />).unmount();
  });
});

describe('function plot, 12 functions', () => {
  const fig = {
    kind: 'funcao',
    caption: 'doze funções',
    interativo: true,
    funcoes: Object.keys(PLOT_FUNCTIONS).map((nome) => ({ nome })),
  };
  render(<LessonFigure fig={fig} />);
  const slider = screen.getByLabelText('a de sen(x)');
  let step = 0;
  bench('slider move', () => {
    step = (step + 1) % 60;
    fireEvent.change(slider, { target: { value: String(-3 + step / 10) } });
  });
});
