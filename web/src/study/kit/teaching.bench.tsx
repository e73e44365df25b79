// Scale of the tutor kit (`make bench`): a concept map of 200 nodes five levels deep, and 500
// materials arriving in 25 pages that each repeat the last item of the page before.
import { cleanup, render } from '@testing-library/react';
import { afterAll, bench, describe } from 'vitest';
import { MindMap } from './MindMap';
import { appendMaterials, mindMapLayout, type TeachingJob, type TeachingNode } from './teaching';

const nodes: TeachingNode[] = Array.from({ length: 200 }, (_, i) => ({
  id: `n${i}`,
  label: `Conceito número ${i} da explicação`,
  detail: `Detalhe do conceito ${i}`,
  ...(i === 0 ? {} : { parent: `n${Math.floor((i - 1) / 4)}` }),
}));

const pages: TeachingJob[][] = Array.from({ length: 25 }, (_, p) =>
  Array.from({ length: 21 }, (_, i) => ({ id: `tj-${Math.max(0, p * 20 + i - 1)}`, status: 'READY' })),
);

afterAll(() => cleanup());

describe('tutor kit at scale', () => {
  bench('mind map layout, 200 nodes', () => {
    mindMapLayout(nodes);
  });
  bench('mind map first render, 200 nodes', () => {
    render(<MindMap nodes={nodes} />).unmount();
  });
  bench('materials, 500 items in 25 pages', () => {
    pages.reduce<TeachingJob[]>((list, page) => appendMaterials(list, page), []);
  });
});
