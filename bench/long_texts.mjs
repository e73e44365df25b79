// Service texts of any size against the built page in Chromium (`make bench`, web part): per page
// the longest main-thread block with a 10 MB text against the same page with the demo answer, and
// per hostile lesson shape against the demo lesson (cases in bench/lib/longTexts.mjs). The stories
// run in the browser tier's harness; the figures print at the end and, with a file named, are
// written there for the bench table.
//
//   QUILLMARK_API_BASE=... QUILLMARK_WEB_DIST=DIR node bench/long_texts.mjs [RESULTS.json]
import { writeFileSync } from 'node:fs';
import { after } from 'node:test';
import { scenario } from '../tests/e2e/browser/harness.mjs';
import { CASES, watchBlocks } from './lib/longTexts.mjs';

const RUNS = Number(process.env.BENCH_TEXT_RUNS ?? 3);
// A case whose page never answered has no figure: null.
const median = (values) => (values.length ? [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] : null);
const results = [];

for (const c of CASES) {
  const figures = { name: c.name, anchor: c.anchor, hostile: [], normal: [], undrawn: [] };
  results.push(figures);
  for (let run = 0; run < RUNS; run += 1) {
    for (const [kind, hostile] of [['normal', false], ['hostile', true], ...(c.undrawn ? [['undrawn', 'undrawn']] : [])]) {
      scenario(`${c.name}, ${kind} ${run + 1}`, async (s) => {
        await s.service.reset({ demo: true });
        await watchBlocks(s.page);
        figures[kind].push(await c.run(s, hostile));
      });
    }
  }
}

after(() => {
  const rows = results.map((r) => ({
    name: r.name,
    anchor: r.anchor,
    ms: median(r.hostile),
    anchorMs: median(r.normal),
    ...(r.undrawn.length ? { undrawnMs: median(r.undrawn) } : {}),
  }));
  const ms = (value) => (value === null ? 'n/a (no answer)' : `${value.toFixed(0)} ms`);
  for (const r of rows) {
    const undrawn = r.undrawnMs === undefined ? '' : ` (10 MB not drawn: ${ms(r.undrawnMs)})`;
    const ratio = r.ms === null || r.anchorMs === null ? 'n/a' : `×${(r.ms / r.anchorMs).toFixed(2)}`;
    process.stdout.write(`long text, ${r.name}`.padEnd(56) + `longest block ${ms(r.ms)}, ${r.anchor} ${ms(r.anchorMs)}: ${ratio}${undrawn}\n`);
  }
  if (process.argv[2]) writeFileSync(process.argv[2], JSON.stringify(rows));
});
