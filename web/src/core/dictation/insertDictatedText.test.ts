import { describe, expect, it } from 'vitest';
import { insertDictatedText, type TextSelection } from './insertDictatedText';

// The caret is shown as "|" in the expected text.
function withCaret(value: string, cursor: number): string {
  return `${value.slice(0, cursor)}|${value.slice(cursor)}`;
}

describe('insertDictatedText', () => {
  const cases: Array<{ name: string; value: string; dictated: string; selection?: TextSelection | null; expected: string }> = [
    { name: 'an empty field takes the word alone', value: '', dictated: 'olá', expected: 'olá|' },
    { name: 'the dictated text is trimmed', value: '', dictated: '  olá mundo \n', expected: 'olá mundo|' },
    { name: 'no selection appends with one blank', value: 'Estudar', dictated: 'Python', expected: 'Estudar Python|' },
    {
      name: 'caret at the end adds one blank and the word',
      value: 'Estudar',
      dictated: 'Python',
      selection: { start: 7, end: 7 },
      expected: 'Estudar Python|',
    },
    {
      name: 'a selected word is replaced with single blanks on both sides',
      value: 'Estudar Java hoje',
      dictated: 'Python',
      selection: { start: 8, end: 12 },
      expected: 'Estudar Python| hoje',
    },
    {
      name: 'a selection without blanks around it gets both',
      value: 'abcXYZdef',
      dictated: 'meio',
      selection: { start: 3, end: 6 },
      expected: 'abc meio |def',
    },
    {
      name: 'neighbours that are already white space get no extra blank',
      value: 'Estudar  hoje',
      dictated: 'Python',
      selection: { start: 8, end: 8 },
      expected: 'Estudar Python| hoje',
    },
    {
      name: 'a line break before counts as white space',
      value: 'Título\n',
      dictated: 'linha',
      expected: 'Título\nlinha|',
    },
    {
      name: 'text after the caret at the start gets a trailing blank only',
      value: 'mundo',
      dictated: 'Olá',
      selection: { start: 0, end: 0 },
      expected: 'Olá |mundo',
    },
    {
      name: 'a selection past the end is clamped to the end',
      value: 'abc',
      dictated: 'def',
      selection: { start: 10, end: 20 },
      expected: 'abc def|',
    },
    {
      name: 'a negative start is clamped to the beginning',
      value: 'abc',
      dictated: 'x',
      selection: { start: -5, end: 1 },
      expected: 'x |bc',
    },
    {
      name: 'an end before the start collapses to the start',
      value: 'abcdef',
      dictated: 'x',
      selection: { start: 4, end: 1 },
      expected: 'abcd x |ef',
    },
    {
      name: 'a selection over the whole text replaces all of it',
      value: 'velho',
      dictated: 'novo',
      selection: { start: 0, end: 5 },
      expected: 'novo|',
    },
    {
      name: 'nothing dictated leaves the field and its selection as they are',
      value: 'abc def',
      dictated: '   ',
      selection: { start: 1, end: 3 },
      expected: 'abc| def',
    },
  ];

  for (const c of cases) {
    it(c.name, () => {
      const result = insertDictatedText(c.value, c.dictated, c.selection);
      expect(withCaret(result.value, result.cursor)).toBe(c.expected);
    });
  }
});
