// Properties of the lesson text readers that hold for any correct reader: the markdown subset and
// the math segmenter never throw, draw the service's text as text with links only to the web or
// the app's own pages, and keep the text's order; the calculator's reader answers a number or its
// own error for any expression, in work linear in its length.
import { render } from '@testing-library/react';
import fc from 'fast-check';
import { createElement } from 'react';
import { countSteps } from '../../test/stepMeter';
import { CalcError, evaluateExpression, tokenizeExpression } from './calcExpression';
import { inlineMarkdown } from './inlineMarkdown';
import { splitMathSegments } from './mathSegments';

const LESSON_FRAGMENTS = [
  '**', '*', '`', '[', ']', '(', ')', '[texto](https://exemplo.com/a_(b))', '[x](javascript:alert(1))', '[x](data:text/html,1)', '[x](//evil.example)',
  '[x](/trilhas)', '[x](#topo)', '$', '$$', '\\(', '\\)', '\\[', '\\]', '\\frac{a}{b}', '\\sin', '\\sinh', '{', '}', '1,5', '<b>', '<script>x</script>',
  '\n', ' ', 'é', '😀', 'x^2', '=',
];
const lessonText = fc.array(fc.oneof(fc.constantFrom(...LESSON_FRAGMENTS), fc.string({ maxLength: 5 })), { maxLength: 50 }).map((parts) => parts.join(''));

describe('the markdown subset under any text', () => {
  it('draws only its own elements, and links only to the web or the app', () => {
    fc.assert(
      fc.property(lessonText, (text) => {
        const { container, unmount } = render(createElement('div', null, ...inlineMarkdown(text)));
        for (const element of container.querySelectorAll('*')) expect(['DIV', 'A', 'STRONG', 'EM', 'CODE']).toContain(element.tagName);
        for (const link of container.querySelectorAll('a')) {
          const href = link.getAttribute('href') ?? '';
          expect(/^https?:\/\//i.test(href) || /^\/(?![/\\])/.test(href) || href.startsWith('#')).toBe(true);
          expect(href).not.toMatch(/^\s*(javascript|data|vbscript):/i);
          expect(/^[/\\][/\\]/.test(href)).toBe(false);
        }
        unmount();
      }),
      { numRuns: 100 },
    );
  });
});

describe('the math segmenter under any text', () => {
  it('never throws, trims its formulas and keeps the prose in order', () => {
    fc.assert(
      fc.property(lessonText, (text) => {
        let at = 0;
        for (const segment of splitMathSegments(text)) {
          if (segment.tipo === 'math') {
            expect(segment.valor).toBe(segment.valor.trim());
            expect(typeof segment.display).toBe('boolean');
            continue;
          }
          const found = text.indexOf(segment.valor, at);
          expect(found).toBeGreaterThanOrEqual(at);
          at = found + segment.valor.length;
        }
      }),
      { numRuns: 200 },
    );
  });
});

const CALC_FRAGMENTS = ['1', '2.5', '1,5', '.5', '1e3', '1e', 'e', 'π', 'pi', 'sin', 'cos', 'ln', 'sqrt', '√', '+', '-', '−', '*', '/', '×', '÷', '^', '%', '!', '(', ')', ' ', 'x', '$'];
const expression = fc.array(fc.constantFrom(...CALC_FRAGMENTS), { maxLength: 40 }).map((parts) => parts.join(''));

describe("the calculator's expression reader", () => {
  it('answers a number or its own error for any expression', () => {
    fc.assert(
      fc.property(fc.oneof(expression, fc.string({ maxLength: 20 })), fc.constantFrom('deg' as const, 'rad' as const), (text, angleUnit) => {
        try {
          expect(typeof evaluateExpression(text, { angleUnit, ans: 2 })).toBe('number');
        } catch (error) {
          expect(error).toBeInstanceOf(CalcError);
        }
      }),
      { numRuns: 300 },
    );
  });

  // Found by this property: the reader read the rest of the expression once per token.
  it('reads a long expression in work linear in its length', () => {
    fc.assert(
      fc.property(fc.constantFrom('1+', 'sin(', '2.5×', 'pi^', '3!'), fc.integer({ min: 1000, max: 5000 }), (piece, count) => {
        const text = piece.repeat(count) + '1';
        const steps = countSteps(() => tokenizeExpression(text));
        expect(steps).toBeLessThanOrEqual(20 * text.length + 100);
      }),
      { numRuns: 20, examples: [['1+', 5000]] },
    );
  });
});
