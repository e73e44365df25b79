// Figures taken over several short sessions of each program, in turns: the median of the sessions'
// figures (what the budgets hold on) and how far the sessions spread around it.
import { quantile } from './stats.mjs';

// The middle value, or the mean of the two middle ones.
function middle(values) {
  const sorted = Float64Array.from(values).sort();
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/**
 * The order of `sessions` rounds of several programs, each round the one before turned by one (a, b,
 * c, then b, c, a, and so on), so drift and each place in a round hit every program alike.
 */
export function alternated(programs, sessions) {
  const order = [];
  for (let i = 0; i < sessions; i += 1) {
    const turn = i % programs.length;
    order.push(...programs.slice(turn), ...programs.slice(0, turn));
  }
  return order;
}

/**
 * One figure over sessions: { median, low, high, n, spread }, where low and high are the least and
 * greatest session's and spread is (high − low) / median, the sessions' own run-to-run noise.
 */
export function acrossSessions(values) {
  const finite = values.filter(Number.isFinite);
  if (!finite.length) return { median: NaN, low: NaN, high: NaN, n: 0, spread: NaN };
  const median = middle(finite);
  const [low, high] = [Math.min(...finite), Math.max(...finite)];
  return { median, low, high, n: finite.length, spread: (high - low) / median };
}

/** p50 and p99 of one session's round trips (ms). */
export function sessionQuantiles(periodsMs) {
  return { p50: quantile(periodsMs, 0.5), p99: quantile(periodsMs, 0.99), n: periodsMs.length };
}

/**
 * The bridge's budgets from per-session quantiles of two programs ({ p50, p99 } per session): for
 * p50 and p99, the first program's median over its sessions against the second's (the host
 * against the bare window, or any other pair the table compares), with both spreads.
 */
export function bridgeVerdicts(hostSessions, bareSessions, limits = { p50: 1.2, p99: 1.5 }) {
  const out = {};
  for (const key of Object.keys(limits)) {
    const host = acrossSessions(hostSessions.map((s) => s[key]));
    const bare = acrossSessions(bareSessions.map((s) => s[key]));
    const ratio = host.median / bare.median;
    out[key] = { host, bare, ratio, limit: limits[key], holds: Number.isFinite(ratio) && ratio <= limits[key] };
  }
  return out;
}
