// The first part of a lesson-style text costs a bounded amount, whatever the text holds: at most
// PART_FORMULAS formulas typeset, each of bounded source, at most PART_LINES lines and a bounded
// number of characters drawn, with "Mostrar mais" whenever something was left out.
import { fireEvent, render, screen } from '@testing-library/react';
import fc from 'fast-check';
import type { ReactElement } from 'react';
import katex from 'katex';
import { TEXT_PART_CHARS } from '../../core/ShownText';
import { drawRestOfParts } from '../../test/shownParts';
import { LessonMarkdown } from './LessonMarkdown';
import { MathText } from './MathText';
import { MAX_TEX_CHARS } from './TexSpan';
import { PART_FORMULAS, PART_LINES } from './textParts';

// Pieces a hostile text is made of, each repeated `n` times.
const SHAPES: Record<string, (n: number) => string> = {
  'bare fraction lines': (n) => '\\frac{1}{2}\n'.repeat(n),
  'bullet lines': (n) => '- item\n'.repeat(n),
  'one display formula': (n) => `$$${'x+'.repeat(n)}1$$`,
  'inline formulas on one line': (n) => '$a$ '.repeat(n),
  'unclosed openers': (n) => '\\( $$ [f]( \\[ '.repeat(n),
  'prose': (n) => 'Uma frase de **exemplo** com $x^2$ e \\sqrt{2}. '.repeat(n),
  'blank lines': (n) => '\n'.repeat(n),
};

const shape = fc.record({ name: fc.constantFrom(...Object.keys(SHAPES)), n: fc.integer({ min: 1, max: 20_000 }) });
const hostileText = fc.array(shape, { minLength: 1, maxLength: 4 }).map((parts) => parts.map(({ name, n }) => SHAPES[name](n)).join('\n'));

const MB = 1_000_000;
const FIXED: Array<[string, string]> = [
  ['10,000 formulas', '\\frac{1}{2}\n'.repeat(10_000)],
  ['100,000 lines', '- item\n'.repeat(100_000)],
  ['one 1 MB formula', `$$${'x+'.repeat(MB / 2)}1$$`],
  ['one 1 MB formula after prose', `Veja:\n$$${'\\frac{a}{b}+'.repeat(MB / 12)}1$$\ne depois.`],
  ['a mix', ['\\frac{1}{2}\n'.repeat(5000), '- item\n'.repeat(50_000), `$$${'y'.repeat(MB)}$$`, '$a$ '.repeat(20_000)].join('\n')],
  ['10 MB of prose on one line', 'Uma frase longa com $x$ e mais. '.repeat(10 * MB / 32)],
];

interface Work {
  typeset: number;
  texChars: number;
  lines: number;
  drawnChars: number;
  more: boolean;
}

// The first part with every slice of it drawn, and the work of the first slice alone.
function drawFirstPart(ui: ReactElement): Work & { firstSlice: number } {
  vi.useFakeTimers();
  const spy = vi.spyOn(katex, 'renderToString');
  const { container, unmount } = render(ui);
  const firstSlice = spy.mock.calls.length;
  drawRestOfParts();
  const work = {
    firstSlice,
    typeset: spy.mock.calls.length,
    texChars: spy.mock.calls.reduce((sum, [tex]) => sum + String(tex).length, 0),
    lines: container.firstElementChild?.children.length ?? 0,
    drawnChars: (container.textContent ?? '').replace(/<[^>]*>/g, '').length,
    more: screen.queryAllByRole('button', { name: 'Mostrar mais' }).length > 0,
  };
  spy.mockRestore();
  unmount();
  vi.useRealTimers();
  return work;
}

// KaTeX's own HTML counts towards the text: bound by what a typeset formula can draw.
const DRAWN_BOUND = 4 * TEXT_PART_CHARS + 2 * PART_FORMULAS * 400;

function expectBounded(work: Work & { firstSlice: number }, text: string) {
  expect(work.firstSlice).toBeLessThanOrEqual(PART_FORMULAS / 4);
  expect(work.typeset).toBeLessThanOrEqual(PART_FORMULAS);
  expect(work.texChars).toBeLessThanOrEqual(PART_FORMULAS * MAX_TEX_CHARS);
  expect(work.texChars).toBeLessThanOrEqual(2 * TEXT_PART_CHARS);
  // Lines, the "…" row and the button.
  expect(work.lines).toBeLessThanOrEqual(PART_LINES + 2);
  expect(work.drawnChars).toBeLessThanOrEqual(DRAWN_BOUND);
  if (text.length > 4 * TEXT_PART_CHARS) expect(work.more).toBe(true);
}

describe.each([
  ['LessonMarkdown', (text: string) => <LessonMarkdown text={text} />],
  ['MathText', (text: string) => <div><MathText>{text}</MathText></div>],
])('the first part of %s', (_name, draw) => {
  it('is bounded by the budget for any mix of hostile shapes', () => {
    fc.assert(
      fc.property(hostileText, (text) => expectBounded(drawFirstPart(draw(text)), text)),
      { numRuns: 25 },
    );
  });

  it.each(FIXED)('is bounded by the budget for %s', (_shape, text) => {
    expectBounded(drawFirstPart(draw(text)), text);
  });
});

describe('a formula past the size limit', () => {
  afterEach(() => vi.useRealTimers());

  it('shows as its cut source in code style, and the text around it as usual', () => {
    vi.useFakeTimers();
    const huge = `\\frac{1}{2}${'+x'.repeat(MB / 2)}`;
    const spy = vi.spyOn(katex, 'renderToString');
    const { container } = render(<LessonMarkdown text={`Antes $y^2$.\n$$${huge}$$\nDepois $z$.`} />);
    fireEvent.click(screen.getByRole('button', { name: 'Mostrar mais' }));
    drawRestOfParts();
    const source = container.querySelector('code');
    expect(source?.textContent).toMatch(/^\\frac\{1\}\{2\}\+x\+x/);
    expect(source!.textContent!.length).toBeLessThan(TEXT_PART_CHARS + 50);
    expect(spy.mock.calls.map(([tex]) => tex)).toEqual(['y^2', 'z']);
    expect(container.textContent).toContain('Depois');
    spy.mockRestore();
  });
});
