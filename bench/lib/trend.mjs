// Growth over the rounds of the driven run: a robust slope (Siegel's repeated median), so readings
// that the collector caught late or early, up to half of them, do not make a leak, and a steady
// gain per round shows whatever the noise around it.
import { quantile } from './stats.mjs';
import { MB } from './table.mjs';

// The middle value, or the mean of the two middle ones.
function medianOf(values) {
  const sorted = Float64Array.from(values).sort();
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/**
 * The repeated-median slope of ys over xs: for each point the median of its slopes to every other
 * point, then the median of those; with the middle half (25th to 75th percentile) of the points'
 * own slopes as its spread. One wild point of seven moves it little (Theil–Sen's median of all
 * pairs' slopes already leans on it: a third of the pairs hold that point).
 */
export function repeatedMedian(xs, ys) {
  const perPoint = [];
  for (let i = 0; i < xs.length; i += 1) {
    const slopes = [];
    for (let j = 0; j < xs.length; j += 1) if (j !== i && xs[j] !== xs[i]) slopes.push((ys[j] - ys[i]) / (xs[j] - xs[i]));
    if (slopes.length) perPoint.push(medianOf(slopes));
  }
  if (!perPoint.length) return { slope: NaN, low: NaN, high: NaN };
  return { slope: medianOf(perPoint), low: quantile(perPoint, 0.25), high: quantile(perPoint, 0.75) };
}

// Round 1 loads every page's code and data for the first time; growth is measured from round 2 on.
export const FIRST_COUNTED_ROUND = 2;
// The fewest rounds from FIRST_COUNTED_ROUND on that give a slope worth a budget.
export const MIN_COUNTED_ROUNDS = 5;

/**
 * The memory of the driven run per round (bytes after each round, round 1 first) as growth in MB
 * per round from round 2 on: { perRound, low, high, rounds } (rounds: how many were counted), or
 * { error } when there are too few.
 */
export function roundGrowth(bytesAfterRound, { budgetMb = 2 } = {}) {
  const counted = bytesAfterRound.slice(FIRST_COUNTED_ROUND - 1);
  if (counted.length < MIN_COUNTED_ROUNDS) {
    return { error: `${bytesAfterRound.length} rounds: at least ${FIRST_COUNTED_ROUND - 1 + MIN_COUNTED_ROUNDS} needed`, holds: false };
  }
  const fit = repeatedMedian(counted.map((_, i) => i + FIRST_COUNTED_ROUND), counted.map((b) => b / MB));
  return { perRound: fit.slope, low: fit.low, high: fit.high, rounds: counted.length, holds: fit.slope <= budgetMb };
}

/** The page with the largest memory increment in one round ({ page, bytes }), from { page: bytes }. */
export function largestIncrement(increments) {
  let best = null;
  for (const [page, bytes] of Object.entries(increments ?? {})) if (!best || bytes > best.bytes) best = { page, bytes };
  return best;
}

/** The private part of a tree's memory (bytes): anonymous and shared-memory PSS, mapped files left out. */
export function privateBytes(tree) {
  return tree.processes.reduce((total, p) => total + p.anon + p.shmem, 0);
}

/** Takes `count` readings `gapMs` apart and gives the one with the least private memory. */
export async function lowestPrivate(read, count, gapMs) {
  let lowest = null;
  for (let i = 0; i < count; i += 1) {
    if (i) await new Promise((r) => setTimeout(r, gapMs));
    const tree = read();
    if (!lowest || privateBytes(tree) < privateBytes(lowest)) lowest = tree;
  }
  return lowest;
}
