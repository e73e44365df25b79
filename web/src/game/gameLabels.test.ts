import { classInfo, dayMonth, localDateKey, questTypeChip, questTypeLabel, rankColour } from './gameLabels';

describe('game tables', () => {
  it.each([
    ['E', 'var(--color-neutral-400)'],
    ['D', 'var(--info)'],
    ['C', 'var(--ok)'],
    ['B', 'var(--gold)'],
    ['A', 'oklch(0.8 0.13 55)'],
    ['S', 'var(--bad)'],
    ['Z', 'var(--color-neutral-400)'],
    [null, 'var(--color-neutral-400)'],
  ])('rank %s has colour %s', (rank, colour) => {
    expect(rankColour(rank)).toBe(colour);
  });

  it.each([
    ['HUNTER_E', 'Aspirante', 'n-chip'],
    ['HUNTER_D', 'Sentinela', 'n-chip n-chip-info'],
    ['HUNTER_C', 'Adepto', 'n-chip n-chip-ok'],
    ['HUNTER_B', 'Veterano', 'n-chip n-chip-gold'],
    ['HUNTER_A', 'Especialista', 'n-chip n-chip-warn'],
    ['HUNTER_S', 'Orientador', 'n-chip n-chip-bad'],
    ['SHADOW_MONARCH', 'Referência', 'n-chip n-chip-accent'],
    ['HUNTER_Z', 'Aspirante', 'n-chip'],
  ])('class %s reads %s', (cls, label, chip) => {
    expect(classInfo(cls)).toEqual({ label, chip });
  });

  it.each([
    ['DAILY', 'DIÁRIA', 'n-chip n-chip-ok', 'DIÁRIA'],
    ['EMERGENCY', 'EMERGÊNCIA', 'n-chip n-chip-bad', 'EMERGÊNCIA'],
    ['WEEKLY', 'SEMANAL', 'n-chip n-chip-info', 'SEMANAL'],
    ['CHALLENGE', 'DESAFIO', 'n-chip n-chip-gold', 'DESAFIO'],
    ['BOSS', 'CHEFE', 'n-chip n-chip-accent', 'CHEFE'],
    ['RECURRING', 'RECORRENTE', 'n-chip n-chip-warn', 'RECORRENTE'],
    ['SIDE', 'DIÁRIA', 'n-chip n-chip-ok', 'SIDE'],
  ])('quest type %s: chip %s (%s), tag %s', (type, label, chip, tag) => {
    expect(questTypeChip(type)).toEqual({ label, chip });
    expect(questTypeLabel(type)).toBe(tag);
  });

  it('writes day and month, nothing for an unreadable date', () => {
    expect(dayMonth(new Date(2026, 0, 7, 15).toISOString())).toBe('07/01');
    expect(dayMonth('')).toBe('');
    expect(dayMonth('sexta')).toBe('');
  });

  it('keys the local calendar date', () => {
    expect(localDateKey(new Date(2026, 0, 7, 0, 5).getTime())).toBe('2026-01-07');
    expect(localDateKey(new Date(2026, 11, 31, 23, 59).getTime())).toBe('2026-12-31');
  });
});
