import { describe, expect, it } from 'vitest';
import { bareCommandEnd, MAX_BARE_FORMULAS, splitMathSegments, type Segment } from './mathSegments';

const text = (valor: string): Segment => ({ tipo: 'texto', valor });
const inline = (valor: string): Segment => ({ tipo: 'math', valor, display: false });
const block = (valor: string): Segment => ({ tipo: 'math', valor, display: true });

// "\pi ou " 31 times: every "\pi" is a formula of its own, up to the limit.
const thirtyOne = '\\pi ou '.repeat(31);
const thirtyOneExpected: Segment[] = [];
for (let i = 0; i < MAX_BARE_FORMULAS; i += 1) {
  thirtyOneExpected.push(inline('\\pi'));
  if (i < MAX_BARE_FORMULAS - 1) thirtyOneExpected.push(text(' ou '));
}
thirtyOneExpected.push(text(' ou \\pi ou '));

describe('splitMathSegments', () => {
  it.each<[string, string, Segment[]]>([
    ['inline then display, trimmed', 'A área é $ x^2 $ e o volume $$ y^3 $$', [text('A área é '), inline('x^2'), text(' e o volume '), block('y^3')]],
    ['bracket and parenthesis forms', '\\[a+b\\] e \\(c\\)', [block('a+b'), text(' e '), inline('c')]],
    ['display formula across lines', 'Veja:\n$$\n\\int_0^1 x\\,dx\n$$', [text('Veja:\n'), block('\\int_0^1 x\\,dx')]],
    ['two amounts in reais are one formula', 'R$ 5 e R$ 7', [text('R'), inline('5 e R'), text(' 7')]],
    ['an unclosed double dollar stays text', 'custa $$ 5 reais', [text('custa $$ 5 reais')]],
    ['a single dollar does not cross a newline', 'de $a\nb$ a', [text('de $a\nb$ a')]],
    ['bare fraction ends before an accented word', '\\frac{a}{b} x^2 = 4m é a área', [inline('\\frac{a}{b} x^2 = 4m'), text(' é a área')]],
    ['decimal comma and a unit after a command', '\\sin 1,5 m', [inline('\\sin 1,5 m')]],
    ['a decimal before the command stays text', '1,5 \\sin x', [text('1,5 '), inline('\\sin x')]],
    ['only whole known command names', '\\top e \\sinh e \\infty', [text('\\top e \\sinh e '), inline('\\infty')]],
    ['an unclosed brace takes the rest', '\\frac{a}{b + c e mais', [inline('\\frac{a}{b + c e mais')]],
    ['trailing operators are given back', '\\alpha = , e', [inline('\\alpha'), text(' = , e')]],
    ['a command directly before a parenthesis', '\\sin(x) e cos', [inline('\\sin(x) e'), text(' cos')]],
    ['bare commands between delimited ones', '$a$ e \\pi r', [inline('a'), text(' e '), inline('\\pi r')]],
    ['at most thirty bare formulas per segment', thirtyOne, thirtyOneExpected],
    ['plain prose', 'nada de fórmulas aqui', [text('nada de fórmulas aqui')]],
    ['empty text', '', []],
  ])('%s', (_name, input, expected) => {
    expect(splitMathSegments(input)).toEqual(expected);
  });
});

// Openers that never close, mixed and nested: the shortest closed form wins from the leftmost
// opener that has one; an opener without a closer stays text.
describe('splitMathSegments with hostile text', () => {
  it.each<[string, string, Segment[]]>([
    ['unclosed parentheses', '\\( a \\( b \\( c', [text('\\( a \\( b \\( c')]],
    ['unclosed brackets', '\\[ a \\[ b', [text('\\[ a \\[ b')]],
    ['a closer after many openers closes the first', '\\[ x \\[ y \\]', [block('x \\[ y')]],
    ['an unclosed parenthesis before a closed bracket', '\\( a \\[ b \\] c', [text('\\( a '), block('b'), text(' c')]],
    ['a closed parenthesis inside an unclosed bracket', '\\[ a \\( b \\) c', [text('\\[ a '), inline('b'), text(' c')]],
    ['single dollars inside a double one', '$$ a $ b $ c $$', [block('a $ b $ c')]],
    ['a double dollar after a closed single one stays text', '$ a $$ b', [inline('a'), text('$ b')]],
    ['an unclosed double dollar, then single ones', '$$ a $b$ c', [text('$'), inline('a'), text('b$ c')]],
    ['dollars only', '$$$$', [text('$$$$')]],
    ['a delimiter that never closes is the whole line', '\\('.repeat(500), [text('\\('.repeat(500))]],
    ['openers of every kind, none closed', '\\( $$ \\[ \n$ [ x', [text('\\( $$ \\[ \n$ [ x')]],
  ])('%s', (_name, input, expected) => {
    expect(splitMathSegments(input)).toEqual(expected);
  });
});

describe('bareCommandEnd', () => {
  it.each<[string, number, number]>([
    ['\\sqrt{2} cm', 0, 8],
    ['x = \\sqrt{2}.', 4, 12],
    ['\\lim_{x \\to 0} f(x) quando', 0, 19],
    ['\\pi + ', 0, 3],
    ['\\cdot', 0, 5],
  ])('%j from %i ends at %i', (input, start, end) => {
    expect(bareCommandEnd(input, start)).toBe(end);
  });

  it('never gives back past its start', () => {
    expect(bareCommandEnd('a = ', 2)).toBe(2);
  });
});
