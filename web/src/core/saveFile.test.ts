import { afterEach, describe, expect, it, vi } from 'vitest';
import { clickDownloadLink, fitFileName } from './saveFile';

const bytes = (text: string) => new TextEncoder().encode(text).length;

describe('fitFileName', () => {
  it.each([
    { name: 'artigo.pdf', expected: 'artigo.pdf' },
    { name: 'a'.repeat(255), expected: 'a'.repeat(255) },
    { name: `${'a'.repeat(300)}.pdf`, expected: `${'a'.repeat(251)}.pdf` },
    { name: 'a'.repeat(300), expected: 'a'.repeat(255) },
    // 251 bytes for the stem: 125 whole "é" (two bytes each), never half of the next one.
    { name: `${'é'.repeat(200)}.pdf`, expected: `${'é'.repeat(125)}.pdf` },
    // An emoji is a pair of UTF-16 units and four bytes: kept whole or dropped whole.
    { name: `${'😀'.repeat(70)}.pdf`, expected: `${'😀'.repeat(62)}.pdf` },
    { name: `nome.${'x'.repeat(300)}`, expected: `nome.${'x'.repeat(250)}` },
  ])('$expected.length characters from $name.length', ({ name, expected }) => {
    const fitted = fitFileName(name);
    expect(fitted).toBe(expected);
    expect(bytes(fitted)).toBeLessThanOrEqual(255);
  });
});

describe('clickDownloadLink', () => {
  afterEach(() => vi.restoreAllMocks());

  it('offers a long name cut to fit, keeping the extension', () => {
    let offered = '';
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      offered = this.download;
    });
    clickDownloadLink('blob:x', `${'Um título muito longo '.repeat(20)}.pdf`);
    expect(offered.endsWith('.pdf')).toBe(true);
    expect(bytes(offered)).toBeLessThanOrEqual(255);
  });
});
