// The paper review page at scale (`make bench`): a library of 200 papers, and a paper whose detail
// holds 60 sections (180 narrated steps, formulas in every takeaway) and 40 prerequisites. Times
// the first render of the page with its data and a switch from one paper to the big one.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { bench, describe } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { printMedians, timed } from '../test/benchTimes';
import { makeConcept, makePaper, makeSection, makeStep } from '../test/paperRecords';
import { settle } from '../test/settle';
import PaperReviewPage from './PaperReviewPage';
import type { PaperReview } from './paperRecords';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const PAPERS = 200;
const big = makePaper({
  id: 'big',
  title: 'Um artigo longo: 60 seções e 40 pré-requisitos',
  sections: Array.from({ length: 60 }, (_, i) =>
    makeSection({
      title: `Seção ${i + 1}: o termo $\\lambda_{${i}}$ da perda`,
      pages: [1 + (i % 30), 2 + (i % 30)],
      key_takeaway: `A **ideia** ${i}: $\\hat h_\\theta = 2^{\\theta \\cdot x_{${i}}}$ e $p = 2^{-\\Delta/h}$.`,
      presentation_steps: [makeStep(), makeStep(), makeStep()],
    }),
  ),
  prerequisites_dag: Array.from({ length: 40 }, (_, i) =>
    makeConcept({ name: `Conceito ${i + 1}`, importance: ['essencial', 'recomendado', 'avancado'][i % 3], why_needed: `Aparece em $\\sum_{k=1}^{${i}} k^2$ e na **seção** ${i}.` }),
  ),
  summary_5c: { problem_solved: 'Um problema $x^2$', contributions: ['a', 'b', 'c'], correctness: 'Sólido.' },
});
const library: PaperReview[] = [
  makePaper({ id: 'first', title: 'O primeiro da lista' }),
  big,
  ...Array.from({ length: PAPERS - 2 }, (_, i) =>
    makePaper({ title: `Artigo ${i}: um título longo o bastante para ocupar duas linhas no cartão da biblioteca`, level: [3, 5, 7, 9][i % 4], zoom_count: i % 5, answered_at: i % 7 === 0 ? '2026-01-01' : null, score_correct: 3, score_total: 4, status: i % 11 === 0 ? 'LESSON_FAILED' : 'READY' }),
  ),
];

function answer() {
  fakeApi.reset();
  fakeApi.answer('listPaperReviews', library).answer('getPaperReview', ([id]: unknown[]) => library.find((p) => p.id === id));
}

async function renderPage() {
  render(<PaperReviewPage />);
  await settle();
}

// Checked outside the timings: role queries over hundreds of elements cost more than the render.
function checkLibrary() {
  if (within(screen.getByRole('region', { name: 'Sua biblioteca' })).getAllByRole('button').length !== PAPERS) {
    throw new Error('the library did not draw every paper');
  }
}

printMedians('the paper review page');

describe('paper review, 200 papers and a 60-section detail', () => {
  bench(
    'first render of a 200-paper library',
    async () => {
      answer();
      await timed('papers: 200-paper library, first render', renderPage);
      checkLibrary();
      cleanup();
    },
    { iterations: 10, warmupIterations: 1, throws: true },
  );

  bench(
    'open the 60-section, 40-prerequisite detail',
    async () => {
      answer();
      await renderPage();
      const button = screen.getByText(big.title).closest('button')!;
      await timed('papers: open 60 sections + 40 prerequisites', async () => {
        fireEvent.click(button);
        await settle();
      });
      if (!screen.getByText('Roteiro da Aula (60 seções · 180 passos no PDF)')) throw new Error('the detail did not open');
      cleanup();
    },
    { iterations: 10, warmupIterations: 1, throws: true },
  );
});
