import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import BoardPage from './BoardPage';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { makeBoard } from '../test/workspaceRecords';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
const openPicker = vi.fn();
vi.mock('../game/HuntProvider', () => ({ useHunts: () => ({ openPicker }) }));

const board = () => makeBoard({ todo: [{ id: 'c-1', title: 'Ler o artigo', difficulty: 5 }, { id: 'c-2', difficulty: 3 }], doing: [{ id: 'c-3' }] });

beforeEach(() => {
  fakeApi.reset();
  localStorage.clear();
  openPicker.mockClear();
  fakeApi.answer('getBoard', board());
});

async function renderBoard() {
  render(<BoardPage onFinalizeSprint={vi.fn()} />);
  await settle();
}

test('draws one named region per column with its tiles, count and points, and "vazio" for an empty one', async () => {
  await renderBoard();
  const todo = screen.getByRole('region', { name: 'Coluna To Do' });
  expect(todo).toHaveAttribute('data-board-column', 'To Do');
  expect(within(todo).getAllByRole('article').map((a) => a.getAttribute('data-board-card'))).toEqual(['c-1', 'c-2']);
  expect(todo).toHaveTextContent('2 · 8pts');
  expect(screen.getByRole('region', { name: 'Coluna Done' })).toHaveTextContent('vazio');
  expect(screen.getByRole('button', { name: 'Finalizar sprint' })).toBeInTheDocument();
});

test('a menu move shows the card in its new column at once, sends the source and reads the board again', async () => {
  await renderBoard();
  const held = fakeApi.hold('moveBoardCard');
  await userEvent.click(screen.getByRole('button', { name: 'Mover Ler o artigo' }));
  await userEvent.click(screen.getByRole('button', { name: 'Mover para Done' }));
  const done = screen.getByRole('region', { name: 'Coluna Done' });
  expect(within(done).getByRole('article', { name: 'Ler o artigo' })).toHaveAttribute('aria-busy', 'true');
  expect(await held.called).toEqual(['c-1', 'Done', { source: 'manual', pos: 'top' }]);
  fakeApi.answer('getBoard', makeBoard({ todo: [{ id: 'c-2' }], doing: [{ id: 'c-3' }], done: [{ id: 'c-1', title: 'Ler o artigo' }] }));
  held.resolve({});
  await settle();
  expect(fakeApi.callsOf('getBoard')).toHaveLength(2);
  expect(screen.getByRole('status')).toHaveTextContent('“Ler o artigo” movida para Done.');
  expect(within(screen.getByRole('region', { name: 'Coluna Done' })).getByRole('article', { name: 'Ler o artigo' })).not.toHaveAttribute('aria-busy');
});

test('a failed move puts the card back and says why', async () => {
  await renderBoard();
  fakeApi.failOnce('moveBoardCard', 502, 'Trello indisponível');
  screen.getByRole('button', { name: 'Mover Ler o artigo' }).focus();
  await userEvent.keyboard('{ArrowRight}');
  await settle();
  expect(fakeApi.callsOf('moveBoardCard')).toEqual([['c-1', 'Doing', { source: 'keyboard', pos: 'top' }]]);
  expect(await screen.findByText('Falha ao mover tarefa: Trello indisponível')).toBeInTheDocument();
  const todo = screen.getByRole('region', { name: 'Coluna To Do' });
  expect(within(todo).getAllByRole('article').map((a) => a.getAttribute('data-board-card'))).toEqual(['c-1', 'c-2']);
});

test('the focus button hands the card to the focus picker', async () => {
  await renderBoard();
  await userEvent.click(within(screen.getByRole('article', { name: 'Ler o artigo' })).getByRole('button', { name: 'Iniciar Sessão de foco' }));
  expect(openPicker).toHaveBeenCalledWith(expect.objectContaining({ id: 'c-1' }));
});

test('a failed first read shows the error with a retry that reads again', async () => {
  fakeApi.failOnce('getBoard', 500, 'Falha do serviço');
  await renderBoard();
  expect(screen.getByText('Falha do serviço')).toBeInTheDocument();
  await userEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
  await settle();
  expect(screen.getByRole('region', { name: 'Coluna Doing' })).toBeInTheDocument();
});

test('a click on a tile opens its editor with the board labels; Escape closes it; saving reads the board again', async () => {
  fakeApi.answer('getBoardLabels', [{ id: 'l-1', name: 'Estudo', color: null }]);
  await renderBoard();
  await userEvent.click(screen.getByText('Ler o artigo'));
  const editor = await screen.findByRole('dialog', { name: 'Ler o artigo' });
  expect(fakeApi.callsOf('getBoardLabels')).toHaveLength(2);
  await userEvent.keyboard('{Escape}');
  expect(editor).not.toBeInTheDocument();
  await userEvent.click(screen.getByText('Ler o artigo'));
  await userEvent.click(await screen.findByRole('button', { name: 'Salvar' }));
  await settle();
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(fakeApi.callsOf('getBoard')).toHaveLength(2);
});

test('"Concluir" moves the card to Done without options, closes the editor and says so', async () => {
  await renderBoard();
  await userEvent.click(screen.getByText('Ler o artigo'));
  await userEvent.click(await screen.findByRole('button', { name: 'Concluir' }));
  await settle();
  expect(fakeApi.callsOf('moveBoardCard')).toEqual([['c-1', 'Done']]);
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(screen.getByRole('status')).toHaveTextContent('✔ "Ler o artigo" concluído: recompensas a caminho.');
});

test('the label chips, the search and the overdue chip filter the columns; the sort is kept', async () => {
  fakeApi.answer('getBoard', makeBoard({
    todo: [
      { id: 'a', title: 'Ler o artigo', labels: [{ id: 'l-1', name: 'Estudo', color: null }], due: '2020-01-01T00:00:00Z' },
      { id: 'b', title: 'Prova', labels: [{ id: 'l-1', name: 'Estudo', color: null }], difficulty: 8 },
      { id: 'c', title: 'Ler resumo', difficulty: 3 },
    ],
  }));
  await renderBoard();
  const shown = () => screen.getAllByRole('article').map((a) => a.getAttribute('data-board-card'));
  expect(screen.getByRole('button', { name: 'Todos 3' })).toHaveAttribute('aria-pressed', 'true');
  await userEvent.click(screen.getByRole('button', { name: 'Estudo 2' }));
  expect(shown()).toEqual(['a', 'b']);
  await userEvent.type(screen.getByRole('searchbox', { name: 'Buscar tarefa' }), 'LER');
  expect(shown()).toEqual(['a']);
  await userEvent.click(screen.getByRole('button', { name: 'Limpar busca' }));
  await userEvent.click(screen.getByRole('button', { name: 'Todos 3' }));
  await userEvent.click(screen.getByRole('button', { name: '1 vencido' }));
  expect(shown()).toEqual(['a']);
  await userEvent.click(screen.getByRole('button', { name: '1 vencido' }));
  await userEvent.click(screen.getByRole('button', { name: 'Dificuldade' }));
  expect(shown()).toEqual(['b', 'c', 'a']);
  expect(localStorage.getItem('board_sort_v1')).toBe('dificuldade');
});
