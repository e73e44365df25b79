// Timing for the page benchmarks: each case keeps its own samples and prints their median at the
// end, beside the table vitest prints (whose mean a few slow first runs pull up).
import { afterAll } from 'vitest';

const samples = new Map<string, number[]>();

/** Runs `work` and keeps how long it took under `name`. */
export async function timed(name: string, work: () => unknown): Promise<void> {
  const start = performance.now();
  await work();
  const list = samples.get(name) ?? [];
  list.push(performance.now() - start);
  samples.set(name, list);
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Prints one line per case: its median and how many runs it is of. */
export function printMedians(title: string): void {
  afterAll(() => {
    console.log(`\n${title}`);
    for (const [name, list] of samples) {
      console.log(`  ${name.padEnd(46)} median ${median(list).toFixed(1).padStart(8)} ms   (${list.length} runs)`);
    }
  });
}

/**
 * Prints each case, timed under "<case> · <size>" for the two sizes given, with both medians and
 * how many times longer the larger size took (a case that scales linearly with the data doubles).
 */
export function printScaling(title: string, [small, large]: [string, string]): void {
  afterAll(() => {
    console.log(`\n${title}`);
    const cases = [...new Set([...samples.keys()].map((name) => name.split(' · ')[0]))];
    for (const name of cases) {
      const a = samples.get(`${name} · ${small}`);
      const b = samples.get(`${name} · ${large}`);
      if (!a || !b) continue;
      const [x, y] = [median(a), median(b)];
      console.log(`  ${name.padEnd(46)} ${small} ${x.toFixed(1).padStart(8)} ms   ${large} ${y.toFixed(1).padStart(8)} ms   ×${(y / x).toFixed(2)}   (${b.length} runs)`);
    }
  });
}
