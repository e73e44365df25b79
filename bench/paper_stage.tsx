// The paper stage at scale, in jsdom:
//   - turning the 40 pages of a paper (30 text blocks a page), one page button press at a time;
//   - a page of 400 text blocks and 2,000 user marks (500 ink strokes of 200 points, 1,500 highlights,
//     underlines and notes): the first render, and one pointer move of a pen stroke while drawing,
//     against the same move on an empty page (a stage whose marks are kept out of the stroke's
//     redraw stays near ×1).
//
//   cd web && npx vite-node ../bench/paper_stage.tsx
import { installDom, median, RUNS } from '../web/src/test/pageBench';

// act() runs each event's render to the end before the clock is read.
installDom({ act: true });
const { act } = await import('react');
const flushSync = (fn: () => void) => act(fn);
const { createRoot } = await import('react-dom/client');
const { PdfStage } = await import('../web/src/papers/PdfStage');
type PaperReview = import('../web/src/papers/paperRecords').PaperReview;
type UserAnnotation = import('../web/src/papers/paperRecords').UserAnnotation;

const noop = () => {};

function paper(pages: number, blocksPerPage: number, marks: UserAnnotation[]): PaperReview {
  return {
    id: 'bench',
    title: 'Artigo de teste',
    has_pdf: false,
    page_count: pages,
    pages_meta: Array.from({ length: pages }, (_, p) => ({
      page: p + 1,
      width: 612,
      height: 792,
      blocks: Array.from({ length: blocksPerPage }, (_, b) => {
        const row = b % 40;
        const col = Math.floor(b / 40) % 10;
        return {
          id: `p${p + 1}-b${b}`,
          text: `Bloco ${b} da página ${p + 1}: a meia-vida cresce a cada revisão bem-sucedida.`,
          bbox: [col * 0.1, row * 0.025, col * 0.1 + 0.09, row * 0.025 + 0.02] as [number, number, number, number],
        };
      }),
    })),
    sections: [],
    user_annotations: marks,
  };
}

function marks(): UserAnnotation[] {
  const list: UserAnnotation[] = [];
  for (let i = 0; i < 500; i += 1) {
    const points = Array.from({ length: 200 }, (_, k) => [0.1 + (k / 200) * 0.8, 0.1 + ((i % 50) / 50) * 0.8 + Math.sin(k / 9) * 0.01, 0.3 + (k % 7) / 10] as [number, number, number]);
    list.push({ id: `usr-ink-${i}`, page: 1, color: '#9184d9', created_at: '', kind: 'ink', rect: [0.1, 0.1, 0.9, 0.9], points });
  }
  const kinds = ['highlight', 'underline', 'note'] as const;
  for (let i = 0; i < 1500; i += 1) {
    const y = (i % 100) / 100;
    list.push({ id: `usr-box-${i}`, page: 1, color: '#f3b34c', created_at: '', kind: kinds[i % 3], rect: [0.1, y, 0.6, y + 0.01], text: `Trecho ${i}` });
  }
  return list;
}

function mount(record: PaperReview) {
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  const start = performance.now();
  flushSync(() =>
    root.render(
      <PdfStage
        paper={record}
        activeSection={null}
        onSelectStepIndex={noop}
        activeZoomAction={null}
        onTriggerCognitiveZoom={noop}
        onUpdateUserAnnotations={noop}
        lecturePlaying={false}
        onToggleLecturePlay={noop}
        audioProgress={0}
      />,
    ),
  );
  const first = performance.now() - start;
  return {
    first,
    host,
    unmount: () => {
      root.unmount();
      host.remove();
    },
  };
}

const pointer = (type: string, x: number, y: number) =>
  new window.MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0 });

function button(host: HTMLElement, label: string): HTMLButtonElement {
  const found = host.querySelector<HTMLButtonElement>(`button[aria-label="${label}"]`);
  if (!found) throw new Error(`no button "${label}"`);
  return found;
}

function turnPages(): number {
  const times: number[] = [];
  for (let run = 0; run <= RUNS; run += 1) {
    const stage = mount(paper(40, 30, []));
    const next = button(stage.host, 'Próxima página do PDF');
    const start = performance.now();
    for (let i = 1; i < 40; i += 1) flushSync(() => next.click());
    const each = (performance.now() - start) / 39;
    stage.unmount();
    if (run > 0) times.push(each);
  }
  return median(times);
}

function drawing(record: PaperReview, moves = 60): { first: number; move: number } {
  const firsts: number[] = [];
  const perMove: number[] = [];
  for (let run = 0; run <= RUNS; run += 1) {
    const stage = mount(record);
    flushSync(() => button(stage.host, 'Escrever').click());
    const page = stage.host.querySelector<HTMLElement>('[data-testid="pdf-page"]')!;
    flushSync(() => page.dispatchEvent(pointer('pointerdown', 10, 10)));
    const start = performance.now();
    for (let i = 0; i < moves; i += 1) flushSync(() => page.dispatchEvent(pointer('pointermove', 10 + i * 3, 10 + i)));
    const move = (performance.now() - start) / moves;
    if (!stage.host.querySelector('[data-testid="live-stroke"]')) throw new Error('the stroke is not drawn');
    flushSync(() => page.dispatchEvent(pointer('pointerup', 200, 70)));
    stage.unmount();
    if (run > 0) {
      firsts.push(stage.first);
      perMove.push(move);
    }
  }
  return { first: median(firsts), move: median(perMove) };
}

const turn = turnPages();
const empty = drawing(paper(1, 0, []));
const full = drawing(paper(1, 400, marks()));

console.log('page turn, 40 pages of 30 blocks'.padEnd(46), `${turn.toFixed(2)} ms a page`.padStart(16));
console.log('first render, 400 blocks + 2,000 marks'.padEnd(46), `${full.first.toFixed(1)} ms`.padStart(16));
console.log(
  'pen move while drawing'.padEnd(46),
  `empty: ${empty.move.toFixed(2)} ms`.padStart(16),
  `full: ${full.move.toFixed(2)} ms`.padStart(16),
  `×${(full.move / empty.move).toFixed(2)}`.padStart(8),
);
