// Properties of the reply line format over any text the agent may write: nothing throws, no link
// leaves http(s), nothing the service wrote becomes markup, and the work follows the input.
import { render } from '@testing-library/react';
import fc from 'fast-check';
import { createElement } from 'react';
import { countSteps } from '../test/stepMeter';
import { MessageRenderer } from './MessageRenderer';
import { classifyReplyLine, inlinePieces, parseReplyBlocks, parseTaskLine, replyPart, shortenUrl } from './replyBlocks';

// The format's own marks, so that random texts hit its rules and not only plain prose.
const FRAGMENTS = [
  '- (3) ', '• (5) ', '[', ']', '[Lista]', ' — vence ', ' — venceu ', '12/03 18:00', '2026-03-12T18:00', '(em 5h)', '(ID: 1a2b3c)',
  '**', '*', '`', 'https://', 'http://a.b/', 'javascript:', 'data:', '<script>', '<img src=x onerror=1>', '```a2ui:quiz', '```a2ui:flashcards',
  '```', '{"cards":[', '{"front":"a","back":"b"}', ']}', '#', '## ', '═══════', 'ID: abcdef12', '🔥 HP: `3`', ' EXP — ', '+5', '[10:00] CARD.MOVED — ',
  '`███░░` 3/5 (60%)', 'Vida:', '\n', '\r\n', '\\n', ' ', 'ção', '😀', '\u0000', '\u202e',
];
const replyText = fc.array(fc.oneof(fc.constantFrom(...FRAGMENTS), fc.string({ maxLength: 6 })), { maxLength: 60 }).map((parts) => parts.join(''));
// Long inputs made of one or two marks repeated: where a rescanning reader shows its square.
const repeatedParts = fc.tuple(fc.constantFrom('', ...FRAGMENTS), fc.constantFrom(...FRAGMENTS), fc.constantFrom(...FRAGMENTS), fc.integer({ min: 500, max: 2000 }));
const repeated = repeatedParts.map(([head, a, b, n]) => head + (a + b).repeat(n));
// Found by these properties: a task line read its rest once per "]".
const KEPT_CASES: [string, string, string, number][] = [
  ['- (3) ', '[Lista]', ' x', 2000],
  ['- (3) ', '[a] ', '— x', 2000],
];

const RUNS = { numRuns: 150 };

describe('the reply line format under any text', () => {
  it('parses, classifies and cuts without throwing', () => {
    fc.assert(
      fc.property(replyText, fc.integer({ min: 1, max: 400 }), (text, limit) => {
        parseReplyBlocks(text);
        for (const line of text.split('\n')) {
          classifyReplyLine(line);
          parseTaskLine(line);
        }
        const part = replyPart(text, limit);
        expect(text.startsWith(part)).toBe(true);
      }),
      RUNS,
    );
  });

  it('links only to http(s) addresses, shown whole up to 42 characters or cut to 40 and an ellipsis', () => {
    fc.assert(
      fc.property(fc.oneof(replyText, fc.webUrl().map((u) => `veja ${u} ou **${u}**`)), (text) => {
        for (const piece of inlinePieces(text)) {
          if (piece.kind !== 'link') continue;
          expect(piece.href).toMatch(/^https?:\/\//);
          expect(Array.from(piece.text).length).toBeLessThanOrEqual(42);
        }
      }),
      RUNS,
    );
  });

  it('shortens any address without throwing', () => {
    fc.assert(
      fc.property(fc.oneof(fc.webUrl({ withQueryParameters: true, withFragments: true }), fc.string()), (address) => {
        // Up to 42 characters show whole; a longer one shows its first 40 and "…".
        const shown = Array.from(shortenUrl(address));
        expect(shown.length).toBeLessThanOrEqual(42);
        if (shown.length > 41) expect(shown[shown.length - 1]).not.toBe('…');
      }),
      RUNS,
    );
  });

  it('draws the service text as text: no element it wrote, no link out of http(s)', () => {
    const allowed = new Set(['DIV', 'SPAN', 'STRONG', 'CODE', 'A', 'BR', 'HR', 'SECTION', 'H4', 'UL', 'LI', 'OL', 'P', 'BUTTON', 'PRE', 'svg', 'path']);
    fc.assert(
      fc.property(replyText, (text) => {
        const { container, unmount } = render(createElement(MessageRenderer, { content: text }));
        for (const element of container.querySelectorAll('*')) expect(allowed.has(element.tagName)).toBe(true);
        for (const link of container.querySelectorAll('a')) expect(link.getAttribute('href')).toMatch(/^https?:\/\//);
        unmount();
      }),
      { numRuns: 60 },
    );
  });

  it('parses in work linear in the text', () => {
    fc.assert(
      fc.property(repeatedParts, ([head, a, b, n]) => {
        const text = head + (a + b).repeat(n);
        const steps = countSteps(() => parseReplyBlocks(text));
        expect(steps).toBeLessThanOrEqual(40 * text.length + 2000);
      }),
      { numRuns: 40, examples: KEPT_CASES.map((parts) => [parts]) },
    );
  });

  it('cuts the drawn part in work linear in what it keeps', () => {
    fc.assert(
      fc.property(repeated, fc.integer({ min: 1, max: 6000 }), (text, limit) => {
        const steps = countSteps(() => replyPart(text, limit));
        expect(steps).toBeLessThanOrEqual(8 * text.length + 200);
      }),
      { numRuns: 40 },
    );
  });
});
