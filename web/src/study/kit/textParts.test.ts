import { describe, expect, it } from 'vitest';
import { linePartEnd } from './textParts';

describe('where a line-by-line part ends', () => {
  const SLICE = { chars: 1500, formulas: 50, lines: 100 };
  const paragraph = (words: number) => Array.from({ length: words }, (_, i) => `palavra${i}`).join(' ');
  it.each([
    // A paragraph that crosses the part's end waits whole for the next part.
    { name: 'a paragraph across the end', text: `${paragraph(100)}\n${paragraph(100)}`, end: (t: string) => t.indexOf('\n') + 1 },
    // A paragraph longer than a part alone is cut after a word, never inside one.
    { name: 'one paragraph longer than a part', text: paragraph(400), end: (t: string) => t.lastIndexOf(' ', 1499) + 1 },
    // A heading before such a paragraph does not draw alone: the paragraph's start joins it.
    { name: 'a heading, then a paragraph longer than a part', text: `# Começo\n${paragraph(400)}`, end: (t: string) => t.lastIndexOf(' ', 1499) + 1 },
  ])('$name', ({ text, end }) => {
    expect(linePartEnd(text, 0, SLICE)).toBe(end(text));
  });
});
