import assert from 'node:assert/strict';
import { test } from 'node:test';
import { largestIncrement, lowestPrivate, privateBytes, repeatedMedian, roundGrowth } from './trend.mjs';
import { MB } from './table.mjs';

// PSS after each of eight rounds, MB: round 1, then the warm-up of round 2, then what the
// collector leaves behind at each reading.
const FLAT_WITH_COLLECTOR_NOISE = [324, 371, 384, 366, 379, 389, 368, 377];
// The same readings over a page that keeps 5 MB each round.
const LEAKING_5_MB = FLAT_WITH_COLLECTOR_NOISE.map((mb, i) => mb + 5 * i);
// A recorded run on a busy machine, PSS: the last reading 74 MB above the others.
const RECORDED_LATE_COLLECTION = [240.73, 262.65, 265.42, 265.77, 267.8, 266.93, 271.96, 346.32];
// Recorded runs, private memory (lowest of six readings): as the program is, and with the page
// keeping 5 MB more each round (BENCH_LEAK_MB=5).
const RECORDED_PRIVATE = [161.84, 171.06, 192.48, 184.07, 187.47, 188.33, 187.58, 191.26];
const RECORDED_PRIVATE_LEAK = [166.04, 198.48, 218.73, 228.37, 236.94, 235.48, 236.64, 243.35];

test('the growth per round, from round 2 on, against the 2 MB budget', () => {
  const cases = [
    { name: 'flat, with collector noise', rounds: FLAT_WITH_COLLECTOR_NOISE, holds: true, near: 0, within: 2 },
    { name: 'a steady 5 MB per round', rounds: LEAKING_5_MB, holds: false, near: 5, within: 2 },
    { name: 'flat, one reading 40 MB high (a collection missed)', rounds: [324, 371, 372, 371, 412, 372, 371, 372], holds: true, near: 0, within: 0.5 },
    { name: 'recorded, the last reading high', rounds: RECORDED_LATE_COLLECTION, holds: true, near: 1.8, within: 0.1 },
    { name: 'recorded, private memory', rounds: RECORDED_PRIVATE, holds: true, near: 1.16, within: 0.01 },
    { name: 'recorded, private memory, planted leak of 5 MB per round', rounds: RECORDED_PRIVATE_LEAK, holds: false, near: 5.35, within: 0.01 },
    { name: 'recorded, the last reading high, with 5 MB kept per round', rounds: RECORDED_LATE_COLLECTION.map((mb, i) => mb + 5 * i), holds: false, near: 6.8, within: 0.1 },
    { name: 'the warm-up of round 2 alone', rounds: [300, 360, 360, 360, 360, 360, 360, 360], holds: true, near: 0, within: 0 },
    { name: 'a steady 2.5 MB per round, no noise', rounds: [300, 340, 342.5, 345, 347.5, 350, 352.5, 355], holds: false, near: 2.5, within: 0 },
  ];
  for (const c of cases) {
    const growth = roundGrowth(c.rounds.map((mb) => mb * MB));
    assert.equal(growth.holds, c.holds, c.name);
    assert.ok(Math.abs(growth.perRound - c.near) <= c.within, `${c.name}: ${growth.perRound} MB per round`);
    assert.equal(growth.rounds, 7, c.name);
    assert.ok(growth.low <= growth.perRound && growth.perRound <= growth.high, `${c.name}: spread ${growth.low}…${growth.high}`);
  }
});

test('too few rounds give no figure and hold no budget', () => {
  const growth = roundGrowth([324, 340, 350, 360, 386].map((mb) => mb * MB));
  assert.equal(growth.holds, false);
  assert.match(growth.error, /5 rounds: at least 6 needed/);
});

test('the repeated median: the median of each point\'s median slope, with their middle half', () => {
  assert.deepEqual(repeatedMedian([1, 2, 3], [0, 2, 4]), { slope: 2, low: 2, high: 2 });
  // Wild points, up to nearly half of them, leave the slope of the others.
  assert.equal(repeatedMedian([1, 2, 3, 4, 5, 6, 7], [10, 11, 12, 13, 14, 15, 100]).slope, 1);
  assert.equal(repeatedMedian([1, 2, 3, 4, 5, 6, 7], [10, 80, 12, 13, 90, 15, 100]).slope, 1);
  assert.ok(Number.isNaN(repeatedMedian([1], [1]).slope));
});

test('the largest page increment names its page', () => {
  assert.deepEqual(largestIncrement({ today: 2 * MB, progress: 14 * MB, board: -3 * MB }), { page: 'progress', bytes: 14 * MB });
  assert.equal(largestIncrement({}), null);
});

test('a round\'s reading is the one with the least private memory; mapped files do not count', async () => {
  const tree = (anon, file) => ({ processes: [{ anon: anon * MB, file: file * MB, shmem: MB }, { anon: MB, file: 50 * MB, shmem: 0 }] });
  assert.equal(privateBytes(tree(10, 90)), 12 * MB);
  const readings = [tree(40, 10), tree(20, 99), tree(30, 0)];
  const lowest = await lowestPrivate(() => readings.shift(), 3, 0);
  assert.equal(privateBytes(lowest), 22 * MB);
  assert.equal(readings.length, 0);
});
