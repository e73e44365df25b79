import { makeQuest } from '../test/gameRecords';
import { durationDays, isOverdue, labelsText, pairsText, questCardChip, recurrenceLabel, recurringStatus, share } from './questLabels';

const NOW = Date.parse('2026-03-10T12:00:00Z');

describe('isOverdue', () => {
  const cases: [string, Parameters<typeof makeQuest>[0], boolean][] = [
    ['active past its deadline', { status: 'ACTIVE', deadline: '2026-03-09T12:00:00Z' }, true],
    ['completed past its deadline', { status: 'COMPLETED', deadline: '2026-03-09T12:00:00Z' }, false],
    ['active before its deadline', { status: 'ACTIVE', deadline: '2026-03-11T12:00:00Z' }, false],
    ['without a deadline', { status: 'ACTIVE', deadline: '' }, false],
    ['with a deadline that does not parse', { status: 'ACTIVE', deadline: 'amanhã' }, false],
  ];
  it.each(cases)('%s', (_name, over, overdue) => expect(isOverdue(makeQuest(over), NOW)).toBe(overdue));
});

describe('tables', () => {
  it('labels types, statuses and recurrences, unknown ones as the tables say', () => {
    expect(questCardChip('BOSS')).toMatchObject({ label: 'CHEFE', background: 'var(--color-accent-800)' });
    expect(questCardChip('RAID')).toEqual({ label: 'RAID', background: 'var(--color-neutral-800)', color: 'var(--color-neutral-200)' });
    expect(recurringStatus('EXPIRED')).toMatchObject({ label: 'ENCERRADO POR PRAZO', chip: 'n-chip n-chip-bad' });
    expect(recurringStatus('ARCHIVED').label).toBe('ATIVO');
    expect(recurrenceLabel('WEEKDAY')).toBe('Seg-Sex');
    expect(recurrenceLabel('MONTHLY')).toBe('MONTHLY');
  });

  it.each([
    [9, 90, 10],
    [1, 3, 33],
    [5, 0, 0],
    [null, 10, 0],
    [3, -1, 0],
  ])('share of %j over %j is %i%%', (current, total, percent) => expect(share(current, total)).toBe(percent));

  it.each([
    ['90', 90],
    ['0', 1],
    ['999', 365],
    ['', 90],
    ['abc', 90],
    ['12.6', 13],
  ])('a typed duration of %j sends %i days', (typed, days) => expect(durationDays(typed)).toBe(days));

  it('writes pairs and labels', () => {
    expect(pairsText({ silver: 5, item: 'Poção' })).toBe('silver: 5, item: Poção');
    expect(pairsText({})).toBe('');
    expect(labelsText(['a', 'b'])).toBe('a, b');
    expect(labelsText([])).toBe('·');
  });
});
