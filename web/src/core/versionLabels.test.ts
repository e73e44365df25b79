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
  // Written out by hand, the label must still read as the locale writes it.
  test.each(['2026-03-04T05:06:07.089Z', '2026-01-01T00:00:00.000Z', '2027-12-31T23:59:59.999Z', '2026-10-18T13:30:09Z'])(
    '%s reads as local date and time in pt-BR',
    (builtAt) => {
      expect(buildTimeLabel(builtAt)).toBe(new Date(builtAt).toLocaleString('pt-BR'));
    },
  );

  test.each(['', 'dev', 'not a date'])('%j is shown as it stands', (builtAt) => {
    expect(buildTimeLabel(builtAt)).toBe(builtAt);
  });
});
