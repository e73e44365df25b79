import { appStorage } from '../core/appStorage';
import {
  ACTIVE_HUNT_KEY,
  HUNT_KICKOFF_KEY,
  HUNT_SORT_KEY,
  readActiveHunt,
  readHuntSortMode,
  writeActiveHunt,
  writeHuntKickoff,
  writeHuntSortMode,
} from './hunts';

const VALID = { cardId: 'c-1', cardName: '(5) Ler [10 min]', plannedMinutes: 20, startedAt: 1_750_000_000_000, url: 'https://a.test' };

beforeEach(() => window.localStorage.clear());

describe('readActiveHunt', () => {
  const stored = (value: unknown) => JSON.stringify({ ...VALID, ...(value as object) });

  test.each<[string, string | null]>([
    ['no key', null],
    ['unparsable text', '{"cardId":'],
    ['a JSON number', '42'],
    ['JSON null', 'null'],
    ['an array', '[1,2]'],
    ['no cardId', JSON.stringify({ ...VALID, cardId: undefined })],
    ['an empty cardId', stored({ cardId: '' })],
    ['a cardId of 0', stored({ cardId: 0 })],
    ['a cardId that is an object', stored({ cardId: { id: 1 } })],
    ['no startedAt', JSON.stringify({ ...VALID, startedAt: undefined })],
    ['startedAt 0', stored({ startedAt: 0 })],
    ['startedAt as text', stored({ startedAt: '1750000000000' })],
    ['startedAt negative', stored({ startedAt: -5 })],
    ['startedAt null (what JSON makes of NaN)', stored({ startedAt: NaN })],
    ['no plannedMinutes', JSON.stringify({ ...VALID, plannedMinutes: undefined })],
    ['plannedMinutes 0', stored({ plannedMinutes: 0 })],
    ['plannedMinutes negative', stored({ plannedMinutes: -20 })],
    ['plannedMinutes as text', stored({ plannedMinutes: '20' })],
    ['plannedMinutes beyond any number', '{"cardId":"c","startedAt":1,"plannedMinutes":1e999}'],
  ])('%s counts as no session', (_name, text) => {
    if (text !== null) window.localStorage.setItem(ACTIVE_HUNT_KEY, text);
    expect(readActiveHunt()).toBeNull();
  });

  test('a valid record comes back whole', () => {
    window.localStorage.setItem(ACTIVE_HUNT_KEY, JSON.stringify(VALID));
    expect(readActiveHunt()).toEqual(VALID);
  });

  test('a numeric card id reads as text; missing name and url read as empty', () => {
    window.localStorage.setItem(ACTIVE_HUNT_KEY, JSON.stringify({ cardId: 7, plannedMinutes: 5, startedAt: 10 }));
    expect(readActiveHunt()).toEqual({ cardId: '7', cardName: '', plannedMinutes: 5, startedAt: 10, url: '' });
  });

  test('a storage that throws reads as no session', () => {
    const spy = vi.spyOn(appStorage, 'getItem').mockImplementation(() => {
      throw new Error('SecurityError');
    });
    expect(readActiveHunt()).toBeNull();
    spy.mockRestore();
  });
});

test('writeActiveHunt stores the record members in order and removes it for null', () => {
  writeActiveHunt({ ...VALID });
  expect(window.localStorage.getItem(ACTIVE_HUNT_KEY)).toBe(
    '{"cardId":"c-1","cardName":"(5) Ler [10 min]","plannedMinutes":20,"startedAt":1750000000000,"url":"https://a.test"}',
  );
  writeActiveHunt(null);
  expect(window.localStorage.getItem(ACTIVE_HUNT_KEY)).toBeNull();
});

test('writeHuntKickoff stores the hand-off', () => {
  writeHuntKickoff({ cardId: 'c-1', cardName: 'Ler', minutes: 15, url: '' });
  expect(JSON.parse(window.localStorage.getItem(HUNT_KICKOFF_KEY) ?? 'null')).toEqual({ cardId: 'c-1', cardName: 'Ler', minutes: 15, url: '' });
});

describe('sort mode', () => {
  test.each<[string | null, string]>([
    [null, 'default'],
    ['deadline', 'deadline'],
    ['invested_desc', 'invested_desc'],
    ['bogus', 'default'],
  ])('stored %j reads as %j', (stored, mode) => {
    if (stored !== null) window.localStorage.setItem(HUNT_SORT_KEY, stored);
    expect(readHuntSortMode()).toBe(mode);
  });

  test('is kept as plain text', () => {
    writeHuntSortMode('difficulty_asc');
    expect(window.localStorage.getItem(HUNT_SORT_KEY)).toBe('difficulty_asc');
  });
});
