// The study kit's text scan against hostile lines: one line of openers that never close (formula
// delimiters, link brackets, link addresses, and all of them mixed), from 100 KB to 1 MB. Each size
// runs the scan a lesson line gets from `MathText` with `inlineMarkdown`: the formulas, then the
// inline marks of the prose between them. A linear scan keeps the time per KB flat, so the ratio of
// the 1 MB figure per KB to the 100 KB figure per KB stays near ×1; a scan that looks for a closer
// from every opener to the end of the line grows it with the length.
//
//   cd web && NODE_OPTIONS=--expose-gc npx vite-node ../bench/hostile_text.tsx [RESULTS.json]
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

// The fastest of the runs at each size, the sizes taken in turns (100 KB, 200 KB, 500 KB, 1 MB, then
// again), so that a drift of the machine's speed during the case (another process, a slower core)
// hits every size alike instead of the sizes measured last. A collection of the engine's that lands
// on one run, more often on the longer lines that leave more garbage, is not the scan's own cost:
// with the engine's collector exposed (node --expose-gc) each run starts after a full collection.
const collect = (globalThis as { gc?: () => void }).gc ?? (() => {});

function fastestTimes(lines: string[]): number[] {
  const fastest = lines.map(() => Infinity);
  for (let run = 0; run < RUNS; run += 1) {
    lines.forEach((line, i) => {
      collect();
      const start = performance.now();
      scan(line);
      fastest[i] = Math.min(fastest[i], performance.now() - start);
    });
  }
  return fastest;
}

// Every case at every size once first, so that no row is the one that warms the engine up.
for (const [, unit] of cases) for (const bytes of SIZES) scan(lineOf(unit, bytes));

const results: Array<{ name: string; sizes: Array<{ bytes: number; ms: number }> }> = [];
for (const [name, unit] of cases) {
  const times = fastestTimes(SIZES.map((bytes) => lineOf(unit, bytes)));
  const perKb = SIZES.map((bytes, i) => ({ bytes, ms: times[i] }));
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
