import { describe, expect, it } from 'vitest';
import { isPageKey, NATIVE_CHECK, PAGE, pageHref } from './pageKeys';

describe('page keys', () => {
  it.each([
    ['architect', true],
    ['game', true],
    ['admin', true],
    ['assistant', false],
    [NATIVE_CHECK, false],
    ['', false],
    ['Game', false],
  ])('%j is a page key: %s', (text, expected) => {
    expect(isPageKey(text)).toBe(expected);
  });

  it.each([
    [PAGE.assistant, '', '#/architect'],
    [PAGE.today, '', '#/game'],
    [PAGE.study, '/abc', '#/study/abc'],
    [PAGE.board, '?card=7', '#/board?card=7'],
    [NATIVE_CHECK, '', '#/native-check'],
  ] as const)('links %s%s as %s', (key, rest, href) => {
    expect(pageHref(key, rest)).toBe(href);
  });
});
