// The study kit's text scan against hostile lines: one line of openers that never close (formula
// delimiters, link brackets, link addresses, and all of them mixed), from 100 KB to 1 MB. Each size
// runs the scan a lesson line gets from `MathText` with `inlineMarkdown`: the formulas, then the
// inline marks of the prose between them. A linear scan keeps the time per KB flat, so the ratio of
// the 1 MB figure per KB to the 100 KB figure per KB stays near ×1; a scan that looks for a closer
// from every opener to the end of the line grows it with the length.
//
//   cd web && npx vite-node ../bench/hostile_text.tsx [RESULTS.json]
// With a file named, the figures are also written there for the bench table.
import { writeFileSync } from 'node:fs';
import { inlineMarkdown } from '../web/src/study/kit/inlineMarkdown';
import { splitMathSegments } from '../web/src/study/kit/mathSegments';
import { RUNS } from '../web/src/test/pageBench';

const KB = 1000;
const SIZES = [100 * KB, 200 * KB, 500 * KB, 1000 * KB];

const cases: Array<[string, string]> = [
  ['unclosed \\(', '\\( a '],
  ['unclosed \\[', '\\[ b '],
  ['unclosed [', '[ c '],
  ['unclosed link addresses', '[d](e'],
  ['mixed openers', '\\( $$ [f]( \\[ [g ** ` $h '],
];

const lineOf = (unit: string, bytes: number) => unit.repeat(Math.ceil(bytes / unit.length)).slice(0, bytes);

function scan(line: string): number {
  let pieces = 0;
  for (const segment of splitMathSegments(line)) pieces += segment.tipo === 'math' ? 1 : inlineMarkdown(segment.valor).length;
  return pieces;
}

// The fastest of the runs: a collection of the engine's that lands on one run, more often on the
// longer lines that leave more garbage, is not the scan's own cost.
function fastestTime(line: string): number {
  scan(line);
  const times: number[] = [];
  for (let i = 0; i < RUNS; i += 1) {
    const start = performance.now();
    scan(line);
    times.push(performance.now() - start);
  }
  return Math.min(...times);
}

// One pass over every case first, so that the first row is not the one that warms the engine up.
for (const [, unit] of cases) scan(lineOf(unit, SIZES[0]));

const results: Array<{ name: string; sizes: Array<{ bytes: number; ms: number }> }> = [];
for (const [name, unit] of cases) {
  const perKb = SIZES.map((bytes) => ({ bytes, ms: fastestTime(lineOf(unit, bytes)) }));
  const first = perKb[0];
  const last = perKb[perKb.length - 1];
  const ratio = last.ms / last.bytes / (first.ms / first.bytes);
  console.log(
    `hostile text, ${name}`.padEnd(42),
    perKb.map(({ bytes, ms }) => `${bytes / KB} KB ${ms.toFixed(1)} ms`).join(' · ').padEnd(70),
    `per KB at 1 MB ×${ratio.toFixed(2)} of 100 KB`,
  );
  results.push({ name, sizes: perKb });
}
const out = process.argv[2];
if (out) writeFileSync(out, JSON.stringify(results));
