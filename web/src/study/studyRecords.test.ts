import { describe, expect, it } from 'vitest';
import { hasSourceStatus, lessonOutcome, sourceStatus } from './studyRecords';
import { sameId } from './kit/kitRecords';

describe('study record helpers', () => {
  it.each<[unknown, string]>([
    ['LEVEL_UP', 'LEVEL_UP'],
    ['HOLD_CAP', 'HOLD_CAP'],
    ['LEVEL_DOWN', 'LEVEL_DOWN'],
    ['level_up', 'HOLD'],
    ['PROMOTED', 'HOLD'],
    [null, 'HOLD'],
    [undefined, 'HOLD'],
  ])('outcome %j shows as %s', (value, shown) => {
    expect(lessonOutcome(value)).toBe(shown);
  });

  it.each<[string | number | null, string | number | null, boolean]>([
    [12, '12', true],
    ['trk-1', 'trk-1', true],
    ['12', '012', false],
    [null, null, false],
    ['', null, false],
  ])('ids %j and %j are the same: %s', (a, b, same) => {
    expect(sameId(a, b)).toBe(same);
  });

  it('compares source statuses without case', () => {
    expect(sourceStatus({ status: 'ready' })).toBe('READY');
    expect(hasSourceStatus({ status: 'Processing' }, 'PROCESSING')).toBe(true);
    expect(hasSourceStatus({ status: null }, 'ERROR')).toBe(false);
    expect(sourceStatus({ status: '' })).toBeNull();
  });
});
