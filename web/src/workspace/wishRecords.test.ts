import { makeWish, makeWishQuest } from '../test/workspaceRecords';
import { goalLabel, goalPercent, orderWishes, overallPercent, shortDate, statusActions, statusChip, windowDays } from './wishRecords';

describe('orderWishes', () => {
  it.each([
    [['COMPLETED', 'PAUSED', 'ABANDONED', 'ACTIVE'], ['ACTIVE', 'PAUSED', 'COMPLETED', 'ABANDONED']],
    [['ABANDONED', 'COMPLETED'], ['ABANDONED', 'COMPLETED']],
    [['PAUSED', 'WEIRD', 'ACTIVE', 'PAUSED'], ['ACTIVE', 'PAUSED', 'PAUSED', 'WEIRD']],
  ])('%j → %j, stable within a group', (statuses, expected) => {
    const wishes = statuses.map((status, i) => makeWish({ id: `w${i}`, status }));
    const ordered = orderWishes(wishes);
    expect(ordered.map((w) => w.status)).toEqual(expected);
    const paused = ordered.filter((w) => w.status === 'PAUSED').map((w) => w.id);
    expect(paused).toEqual([...paused].sort());
  });
});

describe('goal measures', () => {
  it('averages the goals and takes the longest window', () => {
    const quests = [makeWishQuest({ progress_current: 3, progress_total: 10 }), makeWishQuest({ progress_current: 5, progress_total: 5 })];
    expect([overallPercent(quests), windowDays(quests)]).toEqual([65, 10]);
  });

  it('counts a goal without a window as empty', () => {
    const empty = makeWishQuest({ progress_current: 4, progress_total: 0 });
    expect(goalPercent(empty)).toBe(0);
    expect(overallPercent([empty, makeWishQuest({ progress_current: 10, progress_total: 10 })])).toBe(50);
    expect(overallPercent([])).toBe(0);
  });

  it.each([
    [{ recurrence: 'CUSTOM', custom_days: [1, 3, 5], reward_exp_per_day: 20 }, 'Custom (1,3,5) · +20 pontos/dia'],
    [{ recurrence: 'WEEKDAY', custom_days: [] }, 'Seg-Sex'],
    [{ recurrence: 'MONTHLY', reward_exp_per_day: 0 }, 'MONTHLY · +0 pontos/dia'],
  ])('labels %j as %s', (over, label) => {
    expect(goalLabel(makeWishQuest(over))).toBe(label);
  });
});

describe('status', () => {
  it.each([
    ['ACTIVE', 'ATIVO', ['pause', 'complete']],
    ['PAUSED', 'PAUSADO', ['resume']],
    ['COMPLETED', 'COMPLETO', []],
    ['ABANDONED', 'ABANDONADO', []],
    ['ARCHIVED', 'ATIVO', []],
    ['toString', 'ATIVO', []],
  ])('%s shows %s and offers %j', (status, label, actions) => {
    expect(statusChip(status).label).toBe(label);
    expect(statusActions(status)).toEqual(actions);
  });

  it.each([
    [undefined, ''],
    ['nada', ''],
    ['2026-03-05T12:00:00Z', '05/03'],
  ])('shortDate(%s) = %j', (time, text) => {
    expect(shortDate(time)).toBe(text);
  });
});
