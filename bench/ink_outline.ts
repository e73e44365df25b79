// Handwriting at scale: a page of 2,000 ink strokes (pen and mouse, every width, some erasers) of
// 60 samples each, through `inkOutline`. Only the outline work is timed: jsdom has no canvas, so
// building the paths and painting them is left to the browser.
//
//   cd web && npx vite-node ../bench/ink_outline.ts
import { INK_WIDTHS, inkOutline, type InkStroke } from '../web/src/study/kit/inkOutline';
import { median, RUNS } from '../web/src/test/pageBench';

const STROKES = 2000;

const strokes: InkStroke[] = Array.from({ length: STROKES }, (_, i) => ({
  cor: '#e4e7f5',
  espessura: INK_WIDTHS[i % INK_WIDTHS.length],
  borracha: i % 25 === 0,
  tipoPonteiro: i % 3 === 0 ? 'mouse' : 'pen',
  pontos: Array.from({ length: 60 }, (_, k) => [
    40 + (i % 40) * 30 + k * 2 + Math.sin(k / 4) * 6,
    40 + Math.floor(i / 40) * 24 + Math.cos(k / 5) * 8,
    0.3 + 0.5 * Math.abs(Math.sin((i + k) / 7)),
  ]),
  caminho: null,
}));

let points = 0;
const times: number[] = [];
for (let run = 0; run <= RUNS; run += 1) {
  const start = performance.now();
  points = 0;
  for (const stroke of strokes) points += inkOutline(stroke).length;
  // The first run warms the code up.
  if (run > 0) times.push(performance.now() - start);
}
const ms = median(times);
console.log(`ink outlines, ${STROKES} strokes × 60 samples: median ${ms.toFixed(1)} ms per page (${(ms / STROKES * 1000).toFixed(1)} µs a stroke, ${points} outline points, ${RUNS} runs)`);
