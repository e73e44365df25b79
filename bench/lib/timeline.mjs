// The start-up timeline: each launch's steps on one clock, from the spawn, and where slow launches
// lose their time against the others.
import { median, quantile } from './stats.mjs';

/**
 * A timeline line ("process=<ms> main=<ms> ... origin=<ms> paint=<ms>", epoch ms) as the steps'
 * offsets from the spawn, in the order the line gives them (the page's two come last).
 */
export function parseTimeline(text, spawnedAt) {
  const steps = [];
  for (const field of text.trim().split(/\s+/)) {
    const at = field.indexOf('=');
    if (at <= 0) continue;
    const value = Number(field.slice(at + 1));
    if (Number.isFinite(value) && value > 0) steps.push([field.slice(0, at), value - spawnedAt]);
  }
  return steps;
}

/** Each step's time since the step before it (the first since the spawn), by name. */
export function stepGaps(steps) {
  const gaps = {};
  let before = 0;
  for (const [name, at] of steps) {
    gaps[name] = at - before;
    before = at;
  }
  return gaps;
}

/** Step names in the order they come in most launches (their median offsets). */
export function stepOrder(launches) {
  const names = new Set(launches.flatMap((l) => l.steps.map(([name]) => name)));
  const offset = (name) => median(launches.flatMap((l) => l.steps.filter(([n]) => n === name).map(([, at]) => at)));
  return [...names].sort((a, b) => offset(a) - offset(b));
}

/**
 * Launches slower than the median by more than `margin` ms are slow. Names the step whose gap grew
 * the most in them against the others (medians of both), with the figures per step.
 */
export function slowLaunches(launches, margin) {
  const middle = median(launches.map((l) => l.startup));
  const slow = launches.filter((l) => l.startup > middle + margin);
  const fast = launches.filter((l) => l.startup <= middle + margin);
  const order = stepOrder(launches);
  const gapOf = (group, name) => median(group.map((l) => stepGaps(l.steps)[name]).filter(Number.isFinite));
  const perStep = order.map((name) => ({ name, fast: gapOf(fast, name), slow: gapOf(slow, name) }));
  const worst = slow.length ? perStep.reduce((a, b) => ((b.slow - b.fast) > (a.slow - a.fast) ? b : a), perStep[0]) : null;
  return { slow: slow.length, of: launches.length, perStep, worst };
}

/** Median and 90th percentile of each step's offset from the spawn. */
export function stepOffsets(launches) {
  return stepOrder(launches).map((name) => {
    const at = launches.flatMap((l) => l.steps.filter(([n]) => n === name).map(([, t]) => t));
    return { name, p50: median(at), p90: quantile(at, 0.9) };
  });
}

/** The median gap before each step (its time since the step before it), in step order. */
export function stepGapMedians(launches) {
  return stepOrder(launches).map((name) => ({ name, gap: median(launches.map((l) => stepGaps(l.steps)[name]).filter(Number.isFinite)) }));
}
