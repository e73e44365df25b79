import { describe, expect, it } from 'vitest';
import { saoPauloDay } from './saoPauloDay';

describe('saoPauloDay', () => {
  it.each([
    ['just before midnight there, already the next day in UTC', '2026-12-17T02:59:59Z', '2026-12-16'],
    ['midnight there', '2026-12-17T03:00:00Z', '2026-12-17'],
    ['the new year reaches São Paulo three hours after UTC', '2027-01-01T02:00:00Z', '2026-12-31'],
    ['summer time of 2018 moved midnight to 02:00 UTC', '2018-12-01T02:30:00Z', '2018-12-01'],
    ['a leap day', '2028-02-29T12:00:00Z', '2028-02-29'],
  ])('%s', (_, iso, day) => {
    expect(saoPauloDay(new Date(iso))).toBe(day);
    expect(saoPauloDay(Date.parse(iso))).toBe(day);
  });

  it('an instant that is none has no day', () => {
    expect(saoPauloDay(new Date('nunca'))).toBe('');
    expect(saoPauloDay(Number.NaN)).toBe('');
  });
});
