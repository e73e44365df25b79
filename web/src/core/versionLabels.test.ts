import { platformLabel, revisionLabel } from './versionLabels';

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
