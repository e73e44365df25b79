import assert from 'node:assert/strict';
import { test } from 'node:test';
import { acrossSessions, alternated, bridgeVerdicts } from './sessions.mjs';

test('sessions of several programs take turns, each round the last one turned by one', () => {
  assert.deepEqual(alternated(['bare', 'host'], 3), ['bare', 'host', 'host', 'bare', 'bare', 'host']);
  assert.deepEqual(alternated(['bare', 'relay', 'host'], 4), [
    ...['bare', 'relay', 'host'], ...['relay', 'host', 'bare'], ...['host', 'bare', 'relay'], ...['bare', 'relay', 'host'],
  ]);
});

test('a figure over sessions: the median, the extremes and the spread around the median', () => {
  assert.deepEqual(acrossSessions([0.06, 0.05, 0.07, 0.05, NaN, 0.05, 0.06]), { median: 0.055, low: 0.05, high: 0.07, n: 6, spread: (0.07 - 0.05) / 0.055 });
  assert.equal(acrossSessions([]).n, 0);
});

test('the bridge budgets hold on the medians of the sessions, not on one unlucky session', () => {
  const bare = [0.05, 0.05, 0.051, 0.049, 0.05, 0.052].map((p50) => ({ p50, p99: p50 * 3 }));
  const cases = [
    {
      name: 'one host session with a long stall',
      host: [0.055, 0.054, 0.056, 0.055, 0.054, 0.055].map((p50, i) => ({ p50, p99: i === 2 ? 0.6 : p50 * 3 })),
      holds: { p50: true, p99: true },
    },
    {
      name: 'every host session slower',
      host: [0.07, 0.071, 0.069, 0.07, 0.072, 0.07].map((p50) => ({ p50, p99: p50 * 6 })),
      holds: { p50: false, p99: false },
    },
  ];
  for (const c of cases) {
    const verdicts = bridgeVerdicts(c.host, bare);
    assert.deepEqual({ p50: verdicts.p50.holds, p99: verdicts.p99.holds }, c.holds, c.name);
    assert.equal(verdicts.p50.bare.n, 6);
  }
  assert.equal(bridgeVerdicts([], bare).p50.holds, false);
});
