import { makeMemory } from '../test/memoryRecords';
import { fmtRelativeTime, listedMemories, memoryTypeKey, memoryTypeLabel, typeChips } from './memoryRecords';

const NOW = Date.parse('2026-03-10T12:00:00.000Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

describe('fmtRelativeTime', () => {
  it.each([
    ['a future date', ago(-5 * MIN), 'agora'],
    ['30 seconds', ago(30_000), 'agora'],
    ['59 minutes', ago(59 * MIN), 'há 59min'],
    ['60 minutes', ago(60 * MIN), 'há 1h'],
    ['23 hours', ago(23 * HOUR + 59 * MIN), 'há 23h'],
    ['26 hours', ago(26 * HOUR), 'ontem'],
    ['6 days', ago(6 * DAY), 'há 6 dias'],
    ['13 days', ago(13 * DAY), 'há 1 sem'],
    ['34 days', ago(34 * DAY), 'há 4 sem'],
    ['40 days', ago(40 * DAY), new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: 'short' }).format(NOW - 40 * DAY)],
    ['garbage', 'ontem à noite', null],
    ['nothing', undefined, null],
  ])('%s', (_name, text, expected) => {
    expect(fmtRelativeTime(text, NOW)).toBe(expected);
  });

  it('shows the date form with a two-digit day', () => {
    expect(fmtRelativeTime('2026-01-05T12:00:00.000Z', NOW)).toMatch(/^05 de jan/);
  });
});

describe('memory types', () => {
  it.each([
    [{ memory_type: 'daily_review' }, 'daily_review', 'review diária'],
    [{ type: 'Preference' }, 'preference', 'preferência'],
    [{ memory_type: 'Reflection', type: 'conversation' }, 'reflection', 'reflexão'],
    [{ memory_type: 'insight' }, 'insight', 'sem tipo'],
    [{ memory_type: 42 }, 'unknown', 'sem tipo'],
    [{ memory_type: 'constructor' }, 'constructor', 'sem tipo'],
    [null, 'unknown', 'sem tipo'],
  ])('%j is %s, read "%s"', (metadata, key, label) => {
    expect(memoryTypeKey(metadata)).toBe(key);
    expect(memoryTypeLabel(key)).toBe(label);
  });

  it('gives a type off the table its own chip beside unknown, in key order, counted', () => {
    const memories = [
      makeMemory({ metadata: { memory_type: 'preference' } }),
      makeMemory({ metadata: { memory_type: 'insight' } }),
      makeMemory({ metadata: {} }),
      makeMemory({ metadata: { type: 'Preference' } }),
    ];
    expect(typeChips(memories)).toEqual([
      { key: 'all', text: 'todos (4)' },
      { key: 'insight', text: 'sem tipo (1)' },
      { key: 'preference', text: 'preferência (2)' },
      { key: 'unknown', text: 'sem tipo (1)' },
    ]);
  });

  it('filters search results by type too', () => {
    const a = makeMemory({ metadata: { memory_type: 'preference' } });
    const b = makeMemory({ metadata: { memory_type: 'conversation' } });
    expect(listedMemories([a, b], [b], 'all')).toEqual([b]);
    expect(listedMemories([a, b], [b], 'preference')).toEqual([]);
    expect(listedMemories([a, b], null, 'preference')).toEqual([a]);
  });
});
