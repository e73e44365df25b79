import { columnHead, labelChips, readBoardSort, visibleColumns, writeBoardSort, type BoardFilters } from './boardFilters';
import { makeBoard, makeColumn, makeLabel } from '../test/workspaceRecords';

const NOW = Date.parse('2026-06-10T12:00:00Z');
const estudo = makeLabel({ id: 'l-e', name: 'Estudo' });
const leitura = makeLabel({ id: 'l-l', name: 'Leitura' });
const none: BoardFilters = { labelFilter: null, query: '', overdueOnly: false, sort: 'padrao' };

const board = makeBoard({
  todo: [
    { id: 'a', title: 'Ler Ação', labels: [estudo], due: '2026-06-12T00:00:00Z', difficulty: 3 },
    { id: 'b', title: 'ler resumo', labels: [estudo, leitura], due: null, difficulty: 8 },
    { id: 'c', title: 'Prova', labels: [leitura], due: '2026-06-09T00:00:00Z', difficulty: null },
    { id: 'd', title: 'Ler acao', labels: [], due: '2026-06-11T00:00:00Z', difficulty: 8 },
    { id: 'e', title: 'Sem prazo', labels: [estudo], due: 'sexta', difficulty: 1 },
  ],
}).columns;

const todo = (filters: Partial<BoardFilters>) => visibleColumns(board, { ...none, ...filters }, NOW)[0].cards.map((c) => c.id);

test.each([
  ['nothing set: the service order', {}, ['a', 'b', 'c', 'd', 'e']],
  ['a label', { labelFilter: 'Estudo' }, ['a', 'b', 'e']],
  ['a query in any case, trimmed', { query: '  LER ' }, ['a', 'b', 'd']],
  ['a query keeps accents', { query: 'acao' }, ['d']],
  ['label and query', { labelFilter: 'Estudo', query: 'ler' }, ['a', 'b']],
  ['overdue only', { overdueOnly: true }, ['c']],
  ['"Prazo": due ascending, dueless and unreadable last in service order', { sort: 'prazo' }, ['c', 'd', 'a', 'b', 'e']],
  ['"Dificuldade": descending, none as 0, ties in service order', { sort: 'dificuldade' }, ['b', 'd', 'a', 'e', 'c']],
  ['an unknown sort sorts nothing', { sort: 'alfabetica' }, ['a', 'b', 'c', 'd', 'e']],
])('visible cards with %s', (_name, filters, ids) => {
  expect(todo(filters)).toEqual(ids);
});

test('filters never drop or reorder columns', () => {
  expect(visibleColumns(board, { ...none, query: 'nada' }, NOW).map((c) => [c.name, c.cards.length])).toEqual([['To Do', 0], ['Doing', 0], ['Done', 0]]);
});

test('label chips count every card, most first, ties in the order first met', () => {
  const columns = [
    makeColumn('To Do', [{ labels: [leitura] }, { labels: [makeLabel({ name: 'Saúde' })] }]),
    makeColumn('Doing', [{ labels: [estudo, leitura] }, { labels: [estudo] }, { labels: [makeLabel({ name: 'Projeto' })] }]),
  ];
  expect(labelChips(columns)).toEqual([
    { name: 'Leitura', count: 2 },
    { name: 'Estudo', count: 2 },
    { name: 'Saúde', count: 1 },
    { name: 'Projeto', count: 1 },
  ]);
});

test.each([
  ['Doing with 3', 'Doing', 3, false],
  ['Doing with 4', 'Doing', 4, true],
  ['To Do with 5', 'To Do', 5, false],
])('%s visible cards is WIP high: %s', (_name, list, n, high) => {
  const column = makeColumn(list, Array.from({ length: n }, () => ({ difficulty: 2 })));
  expect(columnHead(column)).toEqual({ count: n, points: 2 * n, wipHigh: high });
});

test('a filter hiding one of 4 cards in Doing clears the WIP warning', () => {
  const columns = [makeColumn('Doing', [{ title: 'ler a' }, { title: 'ler b' }, { title: 'ler c' }, { title: 'prova' }])];
  expect(columnHead(visibleColumns(columns, none, NOW)[0]).wipHigh).toBe(true);
  expect(columnHead(visibleColumns(columns, { ...none, query: 'ler' }, NOW)[0]).wipHigh).toBe(false);
});

test('the sort is kept as plain text; missing reads "padrao", an unknown one as it stands', () => {
  localStorage.clear();
  expect(readBoardSort()).toBe('padrao');
  writeBoardSort('prazo');
  expect(localStorage.getItem('board_sort_v1')).toBe('prazo');
  localStorage.setItem('board_sort_v1', 'alfabetica');
  expect(readBoardSort()).toBe('alfabetica');
});
