import { archiveAllResultText, bulkResultText, toggleColumnSelected, toggleSelected } from './bulkSelection';

const set = (...ids: string[]) => new Set(ids);

test.each([
  ['adds a missing id', set('a'), 'b', ['a', 'b']],
  ['removes a present id', set('a', 'b'), 'a', ['b']],
])('toggleSelected %s', (_, selection, id, expected) => {
  expect([...toggleSelected(selection, id)]).toEqual(expected);
});

test.each([
  ['none of the column selected adds them all', set('x'), ['a', 'b'], ['x', 'a', 'b']],
  ['some selected adds the rest', set('a'), ['a', 'b'], ['a', 'b']],
  ['all selected removes just them, hidden and other cards stay', set('a', 'b', 'hidden', 'x'), ['a', 'b'], ['hidden', 'x']],
  ['an empty column changes nothing', set('a'), [], ['a']],
])('toggleColumnSelected: %s', (_, selection, visible, expected) => {
  expect([...toggleColumnSelected(selection, visible)]).toEqual(expected);
});

test.each([
  [{ done: ['a', 'b', 'c'], failed: ['d'] }, '3 tarefa(s) ok, 1 falha(s).', '3 tarefa(s) arquivados, 1 falhas.'],
  [{ done: ['a', 'b', 'c', 'd'], failed: [] }, '4 tarefa(s) atualizados.', '4 tarefa(s) arquivados.'],
  [null, '0 tarefa(s) atualizados.', '0 tarefa(s) arquivados.'],
])('result texts of %j', (result, bar, archiveAll) => {
  expect(bulkResultText(result)).toBe(bar);
  expect(archiveAllResultText(result)).toBe(archiveAll);
});
