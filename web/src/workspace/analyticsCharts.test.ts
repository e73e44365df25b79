import { categorySlices, notesActivity, questTypeSlices, recurringColour, sprintBars, wipGauge } from './analyticsCharts';
import { affectedText, attributePoints, dayTotals } from './characterCharts';

describe('wipGauge', () => {
  it.each([
    [12, 48, 'Saudável'],
    [13, 52, 'Atenção'],
    [20, 80, 'Atenção'],
    [21, 84, 'Sobrecarregado'],
    [40, 100, 'Sobrecarregado'],
  ])('%i points in Doing → %i%% %s', (points, share, label) => {
    const gauge = wipGauge(points);
    expect(Math.round(gauge.share)).toBe(share);
    expect(gauge.state.label).toBe(label);
  });
});

describe('chart mappers', () => {
  it('drops the year from sprint names and rounds the mean', () => {
    const { bars, mean } = sprintBars([
      { sprint: 'Sprint 01/12/2026', points: 10, cards: 4 },
      { sprint: 'Sprint 15/12/2026', points: 15 },
    ]);
    expect(bars).toEqual([
      { name: 'Sprint 01/12', points: 10, cards: 4 },
      { name: 'Sprint 15/12', points: 15, cards: 0 },
    ]);
    expect(mean).toBe(13);
    expect(sprintBars(null).mean).toBe(0);
  });

  it('keeps the latest 30 days of note activity', () => {
    const days = Array.from({ length: 45 }, (_, i) => ({ date: `2026-11-${String(i + 1).padStart(2, '0')}`, created: i }));
    const drawn = notesActivity(days);
    expect(drawn).toHaveLength(30);
    expect(drawn[0]).toEqual({ date: '11-16', created: 15, updated: 0 });
  });

  it('labels unknown categories and types by key, in their fallback colours', () => {
    expect(categorySlices({ ideia: 3, reuniao: 1, trabalho: 2 })).toEqual([
      { key: 'ideia', label: 'Ideias', value: 3, colour: 'var(--gold)' },
      { key: 'reuniao', label: 'Reuniões', value: 1, colour: 'var(--info)' },
      { key: 'trabalho', label: 'trabalho', value: 2, colour: 'var(--info)' },
    ]);
    expect(categorySlices(Object.fromEntries(Array.from({ length: 9 }, (_, i) => [`c${i}`, 1])))[8].colour).toBe('var(--gold)');
    expect(questTypeSlices({ BOSS: 1, RAID: 2 }).map((s) => [s.label, s.colour])).toEqual([
      ['Boss', 'var(--mp)'],
      ['RAID', 'var(--color-accent-500)'],
    ]);
  });

  it.each([
    [49, 'var(--color-accent-500)'],
    [50, 'var(--gold)'],
    [99, 'var(--gold)'],
    [100, 'var(--ok)'],
  ])('a recurring quest at %i%% is drawn in %s', (progress, colour) => expect(recurringColour(progress)).toBe(colour));
});

describe('character charts', () => {
  it('keeps the 14 latest days, sums signed amounts and puts undated entries last', () => {
    const logs = Array.from({ length: 20 }, (_, i) => ({ id: i, amount: 5, created_at: `2026-11-${String(i + 1).padStart(2, '0')}T10:00:00Z` }));
    expect(dayTotals(logs).map((d) => d.date)).toEqual(Array.from({ length: 14 }, (_, i) => `11-${String(i + 7).padStart(2, '0')}`));
    const oneDay = [
      { id: 1, amount: 10, created_at: '2026-12-01T08:00:00Z' },
      { id: 2, amount: -15, created_at: '2026-12-01T09:00:00Z' },
      { id: 3, amount: 2, created_at: '2026-12-01T10:00:00Z' },
      { id: 4, amount: 7, created_at: null },
    ];
    expect(dayTotals(oneDay)).toEqual([
      { date: '12-01', exp: -3 },
      { date: 'unknown', exp: 7 },
    ]);
  });

  it('lists the attributes an entry raised', () => {
    expect(affectedText({ FOR: 2, INT: 1 })).toBe('FOR+2, INT+1');
    expect(affectedText(null)).toBe('');
  });

  it.each([[{}], [null], [[]], ['FOR'], [undefined]])('the radar cannot draw %j', (attributes) => {
    expect(attributePoints(attributes)).toBeNull();
  });

  it('draws the attributes in their order', () => {
    expect(attributePoints({ INT: 18, FOR: 9 })).toEqual([
      { attr: 'INT', value: 18 },
      { attr: 'FOR', value: 9 },
    ]);
  });
});
