import { describe, expect, it } from 'vitest';
import { inlineTokens, type InlineToken } from './inlineTokens';

const text = (t: string): InlineToken => ({ kind: 'text', text: t });
const link = (label: string, address: string): InlineToken => ({ kind: 'link', label, address });
const bold = (t: string): InlineToken => ({ kind: 'bold', text: t });
const italic = (t: string): InlineToken => ({ kind: 'italic', text: t });
const code = (t: string): InlineToken => ({ kind: 'code', text: t });

describe('inlineTokens', () => {
  it.each<[string, string, InlineToken[]]>([
    ['every mark once', '[a](/b) **c** *d* `e` f', [link('a', '/b'), text(' '), bold('c'), text(' '), italic('d'), text(' '), code('e'), text(' f')]],
    ['a link address with one level of groups', '[x](/a/(b)/c)', [link('x', '/a/(b)/c')]],
    ['a label does not cross a newline', '[a\nb](/c)', [text('[a\nb](/c)')]],
    ['bold holds no asterisk', '**a *b** c', [text('*'), italic('a '), text('b** c')]],
    ['plain prose', 'nada aqui', [text('nada aqui')]],
    ['empty text', '', []],
  ])('%s', (_name, input, expected) => {
    expect(inlineTokens(input)).toEqual(expected);
  });
});

// Openers that never close, mixed and nested: each stays text, and a later mark still holds.
describe('inlineTokens with hostile text', () => {
  it.each<[string, string, InlineToken[]]>([
    ['unclosed brackets', '[[[[ a', [text('[[[[ a')]],
    ['brackets before a link: the label runs from the first', '[[[a](/b)', [link('[[a', '/b')]],
    ['an address cut by a blank, then a link', '[a](x [b](/y)', [text('[a](x '), link('b', '/y')]],
    ['a link inside an unclosed address', '[a](x[b](y)z', [text('[a](x'), link('b', 'y'), text('z')]],
    ['unclosed addresses only', '[d](e'.repeat(50), [text('[d](e'.repeat(50))]],
    ['a group that never closes ends the address', '[a](b(c d)', [text('[a](b(c d)')]],
    ['an unclosed bold before a closed code', '** a `b` c', [text('** a '), code('b'), text(' c')]],
    ['unclosed openers of every kind', '[ ** * ` [x]( (', [text('[ *'), italic(' '), text(' ` [x]( (')]],
  ])('%s', (_name, input, expected) => {
    expect(inlineTokens(input)).toEqual(expected);
  });
});
