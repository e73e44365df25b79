import { boardColumns, energyCost, listDotColour } from './boardRecords';
import { cardDueChip, fmtMinutes, isCardOverdue, toSaoPauloDate } from './boardHelpers';
import { urgencyColours } from '../game/huntHelpers';
import { makeCard } from '../test/workspaceRecords';

const NOW = Date.parse('2026-06-10T12:00:00Z');
const HOUR = 3_600_000;
const at = (ms: number) => new Date(NOW + ms).toISOString();

function withZone<T>(zone: string, fn: () => T): T {
  const before = process.env.TZ;
  process.env.TZ = zone;
  try {
    return fn();
  } finally {
    if (before === undefined) delete process.env.TZ;
    else process.env.TZ = before;
  }
}

describe('cardDueChip', () => {
  test.each([
    ['30 minutes ago', at(-0.5 * HOUR), 'overdue'],
    ['now', at(0), 'urgent'],
    ['in 23 hours', at(23 * HOUR), 'urgent'],
    ['in exactly 24 hours', at(24 * HOUR), 'soon'],
    ['in 71.9 hours', at(71.9 * HOUR), 'soon'],
    ['in exactly 72 hours', at(72 * HOUR), 'future'],
    ['in 80 hours', at(80 * HOUR), 'future'],
  ] as const)('%s is %s', (_name, due, urgency) => {
    const chip = cardDueChip(due, NOW);
    expect(chip?.colors).toEqual(urgencyColours[urgency]);
    expect(chip?.overdue).toBe(urgency === 'overdue');
  });

  test.each([null, undefined, '', 'amanhã', '2026-13-45T99:99'])('no chip for %j', (due) => {
    expect(cardDueChip(due, NOW)).toBeNull();
  });

  test.each([
    ['America/Sao_Paulo', '14/12 09:05'],
    ['Asia/Tokyo', '14/12 21:05'],
    ['UTC', '14/12 12:05'],
  ])('the label is local day/month hours:minutes, without a comma (%s)', (zone, label) => {
    expect(withZone(zone, () => cardDueChip('2026-12-14T12:05:00Z', NOW)?.label)).toBe(label);
  });
});

test.each([
  [0, '0m'],
  [45, '45m'],
  [60, '1h'],
  [61, '1h 1m'],
  [90, '1h 30m'],
  [125, '2h 5m'],
])('fmtMinutes(%i) is %s', (minutes, text) => {
  expect(fmtMinutes(minutes)).toBe(text);
});

describe('toSaoPauloDate', () => {
  test.each(['UTC', 'Asia/Tokyo', 'America/Los_Angeles'])('gives the São Paulo date under %s', (zone) => {
    withZone(zone, () => {
      expect(toSaoPauloDate('2026-03-01T01:30:00Z')).toBe('2026-02-28');
      expect(toSaoPauloDate('2026-03-01T03:00:00Z')).toBe('2026-03-01');
      expect(toSaoPauloDate('2026-12-14T02:59:00Z')).toBe('2026-12-13');
    });
  });

  test.each([null, undefined, '', 'sem data'])('gives "" for %j', (value) => {
    expect(toSaoPauloDate(value)).toBe('');
  });
});

test.each([
  [2, 8],
  [21, 89],
  [4, 16],
  [1, 5],
])('a card of difficulty %i costs %i', (difficulty, cost) => {
  expect(energyCost(difficulty)).toBe(cost);
});

test.each([
  ['in Done with a past due, not met', { list: 'Done', due: at(-HOUR), due_complete: false }, false],
  ['met', { list: 'To Do', due: at(-HOUR), due_complete: true }, false],
  ['without a due', { list: 'To Do', due: null }, false],
  ['with a due that does not parse', { list: 'To Do', due: 'ontem' }, false],
  ['in To Do and past', { list: 'To Do', due: at(-HOUR) }, true],
  ['in Doing and ahead', { list: 'Doing', due: at(HOUR) }, false],
])('a card %s is overdue: %s', (_name, over, overdue) => {
  expect(isCardOverdue(makeCard(over), NOW)).toBe(overdue);
});

test('a board answer without columns is an empty board; a column without cards has none', () => {
  expect(boardColumns({ can_finalize_sprint: true })).toEqual([]);
  expect(boardColumns(null)).toEqual([]);
  expect(boardColumns({ columns: [{ id: 'x', name: 'To Do', cards: null as never }] })).toEqual([{ id: 'x', name: 'To Do', cards: [] }]);
});

test.each([
  ['To Do', 'var(--color-neutral-500)'],
  ['Doing', 'var(--color-accent)'],
  ['Done', 'var(--ok)'],
  ['Arquivo', 'var(--color-neutral-500)'],
  ['constructor', 'var(--color-neutral-500)'],
])('the dot of %s', (list, colour) => {
  expect(listDotColour(list)).toBe(colour);
});
