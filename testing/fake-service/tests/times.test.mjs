// The fixture time grammar: run with `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dayMonthYear, localDate, resolveTime, resolveTimes, settleTimes } from '../times.mjs';

// 01:30 UTC is still the evening before in São Paulo (UTC−3), whatever the machine's zone.
const EVENING = Date.parse('2026-03-10T01:30:00Z');

test('dates are São Paulo calendar days, moved by whole days', () => {
  const cases = [
    [EVENING, '@date', '2026-03-09'],
    [EVENING, '@date-18d', '2026-02-19'],
    [EVENING, '@date+1d', '2026-03-10'],
    [Date.parse('2026-01-01T02:00:00Z'), '@date', '2025-12-31'],
    [Date.parse('2026-01-01T02:00:00Z'), '@date+1d', '2026-01-01'],
    [Date.parse('2028-02-28T15:00:00Z'), '@date+1d', '2028-02-29'],
    [Date.parse('2026-03-10T03:00:00Z'), '@date', '2026-03-10'],
  ];
  for (const [now, text, expected] of cases) assert.equal(resolveTime(text, now), expected, `${text} at ${new Date(now).toISOString()}`);
  assert.equal(localDate(EVENING), '2026-03-09');
  assert.equal(localDate(new Date(EVENING)), '2026-03-09');
  assert.equal(dayMonthYear(EVENING), '09/03/2026');
});

test('instants move by minutes, hours and days; other texts stay as written', () => {
  const cases = [
    ['@+95m', '2026-03-10T03:05:00.000Z'],
    ['@-3h', '2026-03-09T22:30:00.000Z'],
    ['@+2d', '2026-03-12T01:30:00.000Z'],
    ['@soon', '@soon'],
    ['@date-x', '@date-x'],
    ['@date+3h', '@date+3h'],
    ['2026-01-05', '2026-01-05'],
  ];
  for (const [text, expected] of cases) assert.equal(resolveTime(text, EVENING), expected, text);
});

test('"@today-…" stays inside its São Paulo day and keeps its order at any hour', () => {
  const texts = ['@today-40m', '@today-95m', '@today-3h', '@today-6h'];
  // Just after midnight, early morning, exactly 6h in (exact from then on), and late evening.
  for (const now of ['2026-12-18T03:19:00Z', '2026-12-18T05:00:00Z', '2026-12-18T09:00:00Z', '2026-12-19T02:50:00Z'].map(Date.parse)) {
    const at = texts.map((text) => Date.parse(resolveTime(text, now)));
    assert.ok(at.every((t) => localDate(t) === localDate(now) && t <= now), `today at ${new Date(now).toISOString()}`);
    assert.deepEqual([...at].sort((a, b) => b - a), at, 'newest first, as written');
    assert.equal(localDate(Date.parse(resolveTime('@today-4h-1d', now))), resolveTime('@date-1d', now));
  }
  assert.equal(resolveTime('@today-40m', Date.parse('2026-03-10T18:00:00Z')), '2026-03-10T17:20:00.000Z');
  assert.throws(() => resolveTime('@today-7h', EVENING), /past 6h/);
});

test('a record is resolved as a copy, or settled in place', () => {
  const record = { due: '@+1h', days: ['@date', 'hoje'], nested: { at: '@-1d', n: 3 } };
  const expected = { due: '2026-03-10T02:30:00.000Z', days: ['2026-03-09', 'hoje'], nested: { at: '2026-03-09T01:30:00.000Z', n: 3 } };
  assert.deepEqual(resolveTimes(record, EVENING), expected);
  assert.equal(record.due, '@+1h');
  assert.equal(settleTimes(record, EVENING), record);
  assert.deepEqual(record, expected);
});
