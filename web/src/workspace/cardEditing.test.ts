import { cardUpdateFor, draftOf, labelOptions, normalizeLabel, singleLine, titleRows } from './cardEditing';
import { makeCard, makeLabel } from '../test/workspaceRecords';

const acao = makeLabel({ id: 'l-acao', name: 'Ação' });
const estudo = makeLabel({ id: 'l-estudo', name: 'Estudo' });
const arte = makeLabel({ id: 'l-arte', name: 'Arte' });
const agua = makeLabel({ id: 'l-agua', name: 'água' });
const board = [estudo, acao, arte, agua];

test.each([
  ['  Ação ', 'acao'],
  ['ÁGUA', 'agua'],
  ['Estudo', 'estudo'],
  ['pão de queijo', 'pao de queijo'],
])('normalizeLabel(%j) is %j', (text, normal) => {
  expect(normalizeLabel(text)).toBe(normal);
});

test.each([
  ['an empty query: every label not carried, by name (á with a), no creation', '', [], ['Ação', 'água', 'Arte', 'Estudo']],
  ['"acao" offers Ação and no creation', 'acao', [], ['Ação']],
  ['"  Ação " is the same as "acao"', '  Ação ', [], ['Ação']],
  ['"Ação nova" offers only its creation', 'Ação nova', [], ['+Ação nova']],
  ['a name the card carries offers neither it nor a creation', 'estudo', [estudo], []],
  ['a part of a name offers the labels holding it, then the creation', 'a', [acao], ['água', 'Arte', '+a']],
])('options: %s', (_name, query, selected, expected) => {
  expect(labelOptions(board, selected, query).map((o) => (o.create ? `+${o.name}` : o.name))).toEqual(expected);
});

test('the creation option has the id "create" and the trimmed query as its name', () => {
  expect(labelOptions(board, [], '  Leitura  ')).toEqual([{ id: 'create', name: 'Leitura', create: true }]);
});

describe('the save diff', () => {
  const card = makeCard({ title: 'Ler', difficulty: 5, desc: 'texto', due: '2026-03-01T01:30:00Z' });

  test.each([
    ['nothing changed', card, {}, {}],
    ['no difficulty sends the 2 shown', makeCard({ title: 'Ler', difficulty: null }), {}, { difficulty: 2 }],
    ['the date emptied sends only clear_due', card, { due: '' }, { clear_due: true }],
    ['a new date', card, { due: '2026-03-05' }, { due: '2026-03-05' }],
    ['the title trimmed', card, { title: '  x  ' }, { title: 'x' }],
    ['the title with blanks only around it is unchanged', card, { title: '  Ler ' }, {}],
    ['the description untrimmed', card, { desc: ' novo\n' }, { desc: ' novo\n' }],
    ['a description on a card without one', makeCard({ title: 'Ler', difficulty: 5, desc: null }), { desc: 'x' }, { desc: 'x' }],
    ['several at once', card, { title: 'Outro', difficulty: 8, due: '' }, { title: 'Outro', difficulty: 8, clear_due: true }],
  ])('%s', (_name, base, change, update) => {
    expect(cardUpdateFor(base, { ...draftOf(base), ...change })).toEqual(update);
  });

  test('a due of 2026-03-01 01:30 UTC is shown as 2026-02-28 and, untouched, not sent', () => {
    expect(draftOf(card).due).toBe('2026-02-28');
    expect(cardUpdateFor(card, draftOf(card))).toEqual({});
  });

  test('an unparsable due shows an empty date and is not cleared unless the user asks', () => {
    const odd = makeCard({ title: 'Ler', difficulty: 1, due: 'sexta' });
    expect(draftOf(odd).due).toBe('');
    expect(cardUpdateFor(odd, draftOf(odd))).toEqual({});
  });
});

test.each([
  ['', 1],
  ['x'.repeat(60), 1],
  ['x'.repeat(61), 2],
  ['x'.repeat(121), 3],
  ['x'.repeat(500), 3],
])('a title of %#th length has rows %i', (title, rows) => {
  expect(titleRows(title)).toBe(rows);
});

test('line breaks in a title become blanks', () => {
  expect(singleLine('a\nb\r\nc\rd')).toBe('a b c d');
});
