import { buildTimeLabel, platformLabel, revisionLabel } from './versionLabels';

const HASH = '0123456789abcdef0123456789abcdef01234567';

describe('revisionLabel', () => {
  test.each([
    [HASH, '0123456'],
    [`${HASH}-local`, '0123456 local'],
    ['0123456789ABCDEF0123456789ABCDEF01234567', '0123456789ABCDEF0123456789ABCDEF01234567'],
    ['0123456789abcdef', '0123456789abcdef'],
    ['dev', 'dev'],
    ['', ''],
  ])('%j → %j', (revision, label) => {
    expect(revisionLabel(revision)).toBe(label);
  });
});

describe('platformLabel', () => {
  test.each([
    ['MacIntel', 'Mac'],
    ['Win32', 'Windows'],
    ['WINDOWS', 'Windows'],
    ['Darwin mac', 'Mac'],
    ['Linux x86_64', 'Desktop'],
    ['', 'Desktop'],
  ])('%j → %j', (platform, label) => {
    expect(platformLabel(platform)).toBe(label);
  });
});

describe('buildTimeLabel', () => {
  test('formats the build time as local date and time in pt-BR', () => {
    const builtAt = '2026-03-04T05:06:07.089Z';
    expect(buildTimeLabel(builtAt)).toBe(new Date(builtAt).toLocaleString('pt-BR'));
  });

  test.each(['', 'dev', 'not a date'])('%j is shown as it stands', (builtAt) => {
    expect(buildTimeLabel(builtAt)).toBe(builtAt);
  });

  test('a second call for the same time gives the same text, another time its own', () => {
    const first = buildTimeLabel('2026-01-01T00:00:00.000Z');
    expect(buildTimeLabel('2026-01-01T00:00:00.000Z')).toBe(first);
    expect(buildTimeLabel('2027-06-15T12:00:00.000Z')).toBe(new Date('2027-06-15T12:00:00.000Z').toLocaleString('pt-BR'));
  });
});
