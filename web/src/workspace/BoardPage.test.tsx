import { act, fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import userEvent from '@testing-library/user-event';
import BoardPage from './BoardPage';
import { LIST_PART } from '../core/useListWindow';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { makeBoard, makeCard, makeStats } from '../test/workspaceRecords';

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

// Strict mode reads twice at mount; the calls a test counts start after it.
async function renderBoard(onFinalizeSprint: () => void = vi.fn()) {
  renderStrict(<BoardPage onFinalizeSprint={onFinalizeSprint} />);
  await settle();
  fakeApi.clearCalls();
}

const study = { id: 'l-1', name: 'Estudo', color: null };

test('draws one named region per column with its tiles, count and points, and "vazio" for an empty one', async () => {
  await renderBoard();
  const todo = screen.getByRole('region', { name: 'Coluna To Do' });
  expect(todo).toHaveAttribute('data-board-column', 'To Do');
  expect(within(todo).getAllByRole('article').map((a) => a.getAttribute('data-board-card'))).toEqual(['c-1', 'c-2']);
  expect(todo).toHaveTextContent('2 · 8pts');
  expect(screen.getByRole('region', { name: 'Coluna Done' })).toHaveTextContent('vazio');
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
  expect(fakeApi.callsOf('getBoard')).toHaveLength(1);
  expect(screen.getByRole('status')).toHaveTextContent('“Ler o artigo” movida para Done.');
  expect(within(screen.getByRole('region', { name: 'Coluna Done' })).getByRole('article', { name: 'Ler o artigo' })).not.toHaveAttribute('aria-busy');
});

test('a long column counts every card and draws its first part; a card the keyboard moves past that part keeps the focus', async () => {
  const doing = Array.from({ length: 300 }, (_, i) => ({ id: `d-${i}`, title: `Cartão ${i + 1}`, difficulty: 2 }));
  const moved = { id: 'c-1', title: 'Ler o artigo', difficulty: 5 };
  fakeApi.answer('getBoard', makeBoard({ todo: [moved], doing }));
  await renderBoard();
  const column = screen.getByRole('region', { name: 'Coluna Doing' });
  expect(column).toHaveTextContent('300 · 600pts');
  expect(within(column).getAllByRole('article').map((a) => a.getAttribute('data-board-card'))).toEqual(doing.slice(0, LIST_PART).map((c) => c.id));
  // The service files the moved card last in Doing, past the part drawn.
  fakeApi.answer('getBoard', makeBoard({ doing: [...doing, moved] }));
  screen.getByRole('button', { name: 'Mover Ler o artigo' }).focus();
  await userEvent.keyboard('{ArrowRight}');
  await settle();
  expect(column).toHaveTextContent('301 · 605pts');
  const tile = within(column).getByRole('article', { name: 'Ler o artigo' });
  expect(tile.contains(document.activeElement)).toBe(true);
  expect(within(column).getAllByRole('article').map((a) => a.getAttribute('data-board-card')).at(-1)).toBe('c-1');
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
  // Both of strict mode's mount reads fail.
  fakeApi.failOnce('getBoard', 500, 'Falha do serviço').failOnce('getBoard', 500, 'Falha do serviço');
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
  expect(fakeApi.callsOf('getBoardLabels')).toHaveLength(1);
  await userEvent.keyboard('{Escape}');
  expect(editor).not.toBeInTheDocument();
  await userEvent.click(screen.getByText('Ler o artigo'));
  await userEvent.click(await screen.findByRole('button', { name: 'Salvar' }));
  await settle();
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(fakeApi.callsOf('getBoard')).toHaveLength(1);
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

test('a card with a move in flight takes no second move: "Concluir" twice, the menu, the keyboard', async () => {
  await renderBoard();
  const held = fakeApi.hold('moveBoardCard');
  await userEvent.click(screen.getByText('Ler o artigo'));
  const complete = await screen.findByRole('button', { name: 'Concluir' });
  fireEvent.click(complete);
  fireEvent.click(complete);
  await held.called;
  expect(complete).toBeDisabled();
  expect(screen.getByRole('article', { name: 'Ler o artigo' })).toHaveAttribute('aria-busy', 'true');
  fireEvent.keyDown(screen.getByRole('button', { name: 'Mover Ler o artigo' }), { key: 'ArrowRight' });
  expect(fakeApi.callsOf('moveBoardCard')).toEqual([['c-1', 'Done']]);
  held.resolve({});
  await settle();
  expect(fakeApi.callsOf('moveBoardCard')).toEqual([['c-1', 'Done']]);
  expect(screen.getAllByRole('status').map((toast) => toast.textContent)).toEqual(['QUILLMARK✔ "Ler o artigo" concluído: recompensas a caminho.']);
  expect(screen.getByRole('article', { name: 'Ler o artigo' })).not.toHaveAttribute('aria-busy');
});

test('archiving from the editor asks, takes the card off the board and closes the editor', async () => {
  await renderBoard();
  await userEvent.click(screen.getByText('Ler o artigo'));
  await userEvent.click(await screen.findByRole('button', { name: 'Arquivar' }));
  const ask = screen.getByRole('alertdialog');
  expect(ask).toHaveTextContent('Arquivar "Ler o artigo"? O tarefa sai do board mas continua no Trello.');
  await userEvent.click(within(ask).getByRole('button', { name: 'Arquivar' }));
  await settle();
  expect(fakeApi.callsOf('archiveBoardCard')).toEqual([['c-1']]);
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(within(screen.getByRole('region', { name: 'Coluna To Do' })).getAllByRole('article').map((a) => a.getAttribute('data-board-card'))).toEqual(['c-2']);
});

test('Escape on an alert over the open editor closes the alert only, keeping the edits', async () => {
  fakeApi.fail('updateBoardCard', 502, 'Trello indisponível');
  await renderBoard();
  await userEvent.click(screen.getByText('Ler o artigo'));
  const editor = await screen.findByRole('dialog', { name: 'Ler o artigo' });
  const title = within(editor).getByRole('textbox', { name: 'Título' });
  await userEvent.clear(title);
  await userEvent.type(title, 'Ler o artigo todo');
  await userEvent.click(within(editor).getByRole('button', { name: 'Salvar' }));
  await screen.findByText('Falha ao salvar: Trello indisponível');
  await userEvent.keyboard('{Escape}');
  expect(screen.queryByText('Falha ao salvar: Trello indisponível')).toBeNull();
  expect(screen.getByRole('dialog')).toBe(editor);
  expect(title).toHaveValue('Ler o artigo todo');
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

describe('"Finalizar sprint"', () => {
  test('counts every card of Done, the hidden ones too, confirms, hands over and sends nothing', async () => {
    const done = [1, 2, 3, 4, 5].map((n) => ({ id: `d-${n}`, title: `Feita ${n}`, labels: n <= 2 ? [study] : [] }));
    fakeApi.answer('getBoard', makeBoard({ todo: [{ labels: [study] }], done }, { can_finalize_sprint: true }));
    const handOver = vi.fn();
    await renderBoard(handOver);
    await userEvent.click(screen.getByRole('button', { name: 'Estudo 3' }));
    expect(within(screen.getByRole('region', { name: 'Coluna Done' })).getAllByRole('article')).toHaveLength(2);
    const button = screen.getByRole('button', { name: 'Finalizar sprint' });
    expect(button).toHaveAttribute('title', 'Finalizar sprint com 5 tarefas concluídas');
    await userEvent.click(button);
    const ask = screen.getByRole('alertdialog', { name: 'Finalizar sprint' });
    expect(ask).toHaveTextContent(
      'Finalizar a sprint com 5 tarefa(s) concluída(s)? Todas as tarefas de Done serão movidas para o histórico da sprint, incluindo as ocultas pelos filtros. Você acompanhará a finalização no Assistente.',
    );
    await userEvent.click(within(ask).getByRole('button', { name: 'Cancelar' }));
    expect(handOver).not.toHaveBeenCalled();
    await userEvent.click(button);
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Finalizar sprint' }));
    expect(handOver).toHaveBeenCalledTimes(1);
    const writes = ['moveBoardCard', 'bulkBoardCards', 'archiveBoardCard', 'createBoardCard'].flatMap((name) => fakeApi.callsOf(name));
    expect(writes).toEqual([]);
  });

  test('with Done empty it is disabled and says why', async () => {
    fakeApi.answer('getBoard', makeBoard({ todo: [{}] }, { can_finalize_sprint: true }));
    await renderBoard();
    const button = screen.getByRole('button', { name: 'Finalizar sprint' });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute('title', 'Conclua uma tarefa para finalizar a sprint');
  });
});

describe('the energy line and new cards', () => {
  beforeEach(() => {
    fakeApi.answer('getGameProfile', { stamina_current: 13, stamina_max: 120 });
    fakeApi.answer('getBoardStats', makeStats({ cards_completed_week: 6 }));
  });

  test('shows the energy from the profile and the week count', async () => {
    await renderBoard();
    expect(screen.getByText('Energia 13/120 · esta semana 6 tarefas')).toBeInTheDocument();
  });

  test('a creation refused for energy names both numbers and keeps the form with its title', async () => {
    fakeApi.fail('createBoardCard', 409, { reason: 'stamina_insufficient', needed: 21, stamina_current: 13 });
    await renderBoard();
    const todo = screen.getByRole('region', { name: 'Coluna To Do' });
    await userEvent.click(within(todo).getByRole('button', { name: /^Card/ }));
    await userEvent.type(within(todo).getByPlaceholderText('Título da tarefa…'), 'Escrever o relatório');
    await userEvent.click(within(todo).getByRole('button', { name: '5' }));
    expect(within(todo).getByText('custo 21 / 13', { exact: false })).toBeInTheDocument();
    await userEvent.click(within(todo).getByRole('button', { name: 'Criar' }));
    await settle();
    expect(fakeApi.callsOf('createBoardCard')).toEqual([[{ title: 'Escrever o relatório', difficulty: 5, list: 'To Do' }]]);
    expect(screen.getByRole('alertdialog')).toHaveTextContent(
      'Energia insuficiente. Necessário: 21 · disponível: 13. Energia recupera pelo menos 1 ponto por minuto; a taxa aumenta com a Vitalidade.',
    );
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'OK' }));
    expect(within(todo).getByPlaceholderText('Título da tarefa…')).toHaveValue('Escrever o relatório');
  });

  test('any other refusal shows its message; a success puts the card on top, spends the energy and closes', async () => {
    fakeApi.failOnce('createBoardCard', 502, 'Trello indisponível');
    await renderBoard();
    const doing = screen.getByRole('region', { name: 'Coluna Doing' });
    await userEvent.click(within(doing).getByRole('button', { name: /^Card/ }));
    await userEvent.type(within(doing).getByPlaceholderText('Título da tarefa…'), '  Revisar  {Enter}');
    await settle();
    expect(screen.getByRole('alertdialog')).toHaveTextContent('Falha ao criar tarefa: Trello indisponível');
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'OK' }));
    fakeApi.answer('createBoardCard', { card: makeCard({ id: 'c-new', title: 'Revisar', list: 'Doing' }), stamina_current: 5 });
    await userEvent.click(within(doing).getByRole('button', { name: 'Criar' }));
    await settle();
    expect(fakeApi.callsOf('createBoardCard')[1]).toEqual([{ title: 'Revisar', difficulty: 2, list: 'Doing' }]);
    expect(within(doing).getAllByRole('article').map((a) => a.getAttribute('data-board-card'))).toEqual(['c-new', 'c-3']);
    expect(within(doing).queryByPlaceholderText('Título da tarefa…')).toBeNull();
    expect(screen.getByText('Energia 5/120 · esta semana 6 tarefas')).toBeInTheDocument();
  });
});

test('a second toast replaces the first and stays 5 s after it was shown', async () => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  try {
    fakeApi.answer('getBoard', makeBoard({ todo: [{ id: 'c-1', title: 'Ler o artigo' }, { id: 'c-2', title: 'Prova' }] }));
    await renderBoard();
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    await user.click(screen.getByRole('button', { name: 'Mover Ler o artigo' }));
    await user.click(screen.getByRole('button', { name: 'Mover para Done' }));
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('“Ler o artigo” movida para Done.');
    await act(() => vi.advanceTimersByTimeAsync(3_000));
    await user.click(screen.getByRole('button', { name: 'Mover Prova' }));
    await user.click(screen.getByRole('button', { name: 'Mover para Doing' }));
    await settle();
    expect(screen.getAllByRole('status').map((s) => s.textContent)).toEqual(['QUILLMARK“Prova” movida para Doing.']);
    await act(() => vi.advanceTimersByTimeAsync(4_000));
    expect(screen.getByRole('status')).toHaveTextContent('“Prova” movida para Doing.');
    await act(() => vi.advanceTimersByTimeAsync(1_000));
    expect(screen.queryByRole('status')).toBeNull();
  } finally {
    vi.useRealTimers();
  }
});

describe('bulk mode', () => {
  const bulkBoard = () =>
    makeBoard({
      todo: [{ id: 't-1', title: 'Um', labels: [study] }, { id: 't-2', title: 'Dois' }],
      doing: [{ id: 'g-1', title: 'Três', labels: [study] }],
      done: [{ id: 'd-1', title: 'Quatro', labels: [study] }, { id: 'd-2', title: 'Cinco' }],
    });
  const enter = () => userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
  const pick = (title: string) => userEvent.click(screen.getByText(title));

  test.each([
    [{ done: ['t-1', 'g-1', 'd-1'], failed: ['x'] }, '3 tarefa(s) ok, 1 falha(s).'],
    [{ done: ['t-1', 'g-1', 'd-1', 'x'], failed: [] }, '4 tarefa(s) atualizados.'],
  ])('a move of the selection reports %j as "%s", empties the selection and reads the board', async (result, text) => {
    fakeApi.answer('getBoard', bulkBoard());
    fakeApi.answer('bulkBoardCards', result);
    await renderBoard();
    await enter();
    await pick('Um');
    await pick('Três');
    const bar = screen.getByRole('toolbar', { name: 'Ações em massa' });
    expect(bar).toHaveTextContent('2 tarefas');
    await userEvent.click(within(bar).getByRole('button', { name: 'Done' }));
    await settle();
    expect(fakeApi.callsOf('bulkBoardCards')).toEqual([[{ card_ids: ['t-1', 'g-1'], move_to: 'Done' }]]);
    expect(screen.getByRole('status')).toHaveTextContent(text);
    expect(screen.queryByRole('toolbar')).toBeNull();
    expect(fakeApi.callsOf('getBoard')).toHaveLength(1);
    expect(screen.getByRole('button', { name: 'Sair da seleção' })).toBeInTheDocument();
  });

  test('a failed action keeps the selection; hidden selected cards are sent; "todos" touches only its visible cards', async () => {
    fakeApi.answer('getBoard', bulkBoard());
    fakeApi.answer('getBoardLabels', [study]);
    fakeApi.failOnce('bulkBoardCards', 500, 'Serviço fora');
    await renderBoard();
    await enter();
    expect(screen.queryByRole('button', { name: /^Card/ })).toBeNull();
    expect(screen.queryByRole('button', { name: 'arquivar todos' })).toBeNull();
    await pick('Dois');
    await userEvent.click(screen.getByRole('button', { name: 'Estudo 3' }));
    await userEvent.click(screen.getByRole('button', { name: 'Selecionar todos de Done' }));
    await userEvent.click(screen.getByRole('button', { name: 'Selecionar todos de To Do' }));
    expect(screen.getByRole('toolbar')).toHaveTextContent('3 tarefas');
    await userEvent.click(screen.getByRole('button', { name: 'Selecionar todos de To Do' }));
    expect(screen.getByRole('toolbar')).toHaveTextContent('2 tarefas');
    await userEvent.selectOptions(screen.getByRole('combobox', { name: '+ Label…' }), 'Estudo');
    await settle();
    expect(screen.getByRole('alertdialog')).toHaveTextContent('Falha na ação em massa: Serviço fora');
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'OK' }));
    expect(screen.getByRole('toolbar')).toHaveTextContent('2 tarefas');
    expect(screen.getByRole('combobox', { name: '+ Label…' })).toHaveValue('');
    await userEvent.click(within(screen.getByRole('toolbar')).getByRole('button', { name: 'Arquivar' }));
    const ask = screen.getByRole('alertdialog');
    expect(ask).toHaveTextContent('Arquivar 2 tarefa(s)? Eles saem do board mas continuam no Trello.');
    fakeApi.answer('bulkBoardCards', { done: ['t-2', 'd-1'], failed: [] });
    await userEvent.click(within(ask).getByRole('button', { name: 'Confirmar' }));
    await settle();
    expect(fakeApi.callsOf('bulkBoardCards').map(([body]) => body)).toEqual([
      { card_ids: ['t-2', 'd-1'], add_label: 'Estudo' },
      { card_ids: ['t-2', 'd-1'], archive: true },
    ]);
  });

  test('leaving empties the selection and the date, so coming back starts empty', async () => {
    fakeApi.answer('getBoard', bulkBoard());
    await renderBoard();
    await enter();
    await pick('Um');
    await userEvent.type(screen.getByLabelText('Data do prazo'), '2026-12-20');
    expect(within(screen.getByRole('toolbar')).getByRole('button', { name: 'Prazo' })).toBeEnabled();
    await userEvent.click(screen.getByRole('button', { name: 'Sair da seleção' }));
    await enter();
    expect(screen.queryByRole('toolbar')).toBeNull();
    await pick('Dois');
    expect(screen.getByRole('toolbar')).toHaveTextContent('1 tarefa');
    expect(screen.getByLabelText('Data do prazo')).toHaveValue('');
    expect(within(screen.getByRole('toolbar')).getByRole('button', { name: 'Prazo' })).toBeDisabled();
  });

  test('"arquivar todos" archives only the Done cards the filters leave visible', async () => {
    fakeApi.answer('getBoard', bulkBoard());
    fakeApi.answer('bulkBoardCards', { done: ['d-1'], failed: [] });
    await renderBoard();
    await userEvent.click(screen.getByRole('button', { name: 'Estudo 3' }));
    await userEvent.click(screen.getByRole('button', { name: 'arquivar todos' }));
    const ask = screen.getByRole('alertdialog');
    expect(ask).toHaveTextContent('Arquivar 1 tarefa(s) do Done? Eles saem do board mas continuam no Trello.');
    await userEvent.click(within(ask).getByRole('button', { name: 'Arquivar todos' }));
    await settle();
    expect(fakeApi.callsOf('bulkBoardCards')).toEqual([[{ card_ids: ['d-1'], archive: true }]]);
    expect(screen.getByRole('status')).toHaveTextContent('1 tarefa(s) arquivados.');
  });
});

describe('the focus follows a card drawn afresh', () => {
  const tileIn = (column: string, title: string) => within(screen.getByRole('region', { name: `Coluna ${column}` })).getByRole('article', { name: title });

  test('→ → on the handle takes a card from To Do to Done, the focus on its handle all the way', async () => {
    await renderBoard();
    screen.getByRole('button', { name: 'Mover Ler o artigo' }).focus();
    for (const column of ['Doing', 'Done']) {
      fakeApi.answer('getBoard', makeBoard({ todo: [{ id: 'c-2' }], ...(column === 'Doing' ? { doing: [{ id: 'c-1', title: 'Ler o artigo' }] } : { done: [{ id: 'c-1', title: 'Ler o artigo' }] }) }));
      await userEvent.keyboard('{ArrowRight}');
      await settle();
      expect(within(tileIn(column, 'Ler o artigo')).getByRole('button', { name: 'Mover Ler o artigo' })).toHaveFocus();
    }
    expect(fakeApi.callsOf('moveBoardCard').map((call) => call[1])).toEqual(['Doing', 'Done']);
  });

  test('while the move is in flight the tile in its new column holds the focus', async () => {
    await renderBoard();
    const held = fakeApi.hold('moveBoardCard');
    screen.getByRole('button', { name: 'Mover Ler o artigo' }).focus();
    await userEvent.keyboard('{ArrowRight}');
    expect(tileIn('Doing', 'Ler o artigo')).toHaveFocus();
    held.resolve({});
    await settle();
  });

  test.each([
    [
      'a move from the menu',
      async () => {
        await userEvent.click(screen.getByRole('button', { name: 'Mover Ler o artigo' }));
        screen.getByRole('button', { name: 'Mover para Doing' }).focus();
        await userEvent.keyboard('{Enter}');
      },
      'Doing',
      'Ler o artigo',
    ],
    [
      'a card created with Enter',
      async () => {
        fakeApi.answer('createBoardCard', { card: makeCard({ id: 'c-new', title: 'Revisar', list: 'To Do' }), stamina_current: 5 });
        await userEvent.click(within(screen.getByRole('region', { name: 'Coluna To Do' })).getByRole('button', { name: /^Card/ }));
        await userEvent.keyboard('Revisar{Enter}');
      },
      'To Do',
      'Revisar',
    ],
    [
      'a move from the bulk bar',
      async () => {
        await userEvent.click(screen.getByRole('button', { name: 'Ações em massa' }));
        await userEvent.click(screen.getByText('Ler o artigo'));
        fakeApi.answer('bulkBoardCards', { done: ['c-1'], failed: [] });
        await userEvent.click(within(screen.getByRole('toolbar', { name: 'Ações em massa' })).getByRole('button', { name: 'Done' }));
      },
      'Done',
      'Ler o artigo',
    ],
  ])('after %s the tile has the focus', async (_, act, column, title) => {
    await renderBoard();
    fakeApi.answer('getBoard', makeBoard({ todo: [{ id: 'c-2' }], [column === 'Doing' ? 'doing' : 'done']: [{ id: 'c-1', title: 'Ler o artigo' }] }));
    await act();
    await settle();
    expect(tileIn(column, title)).toHaveFocus();
  });
});

test('an alert over the editor takes Escape first; the next Escape asks before dropping the edits, the focus back on the card', async () => {
  await renderBoard();
  fakeApi.failOnce('updateBoardCard', 502, 'Trello indisponível');
  const tile = screen.getByRole('article', { name: 'Ler o artigo' });
  tile.focus();
  await userEvent.keyboard('{Enter}');
  const editor = await screen.findByRole('dialog', { name: 'Ler o artigo' });
  await userEvent.type(within(editor).getByRole('textbox', { name: 'Título' }), ' todo');
  await userEvent.click(within(editor).getByRole('button', { name: 'Salvar' }));
  await settle();
  expect(screen.getByRole('alertdialog')).toHaveTextContent('Falha ao salvar: Trello indisponível');
  await userEvent.keyboard('{Escape}');
  expect(screen.queryByRole('alertdialog')).toBeNull();
  expect(editor).toBeInTheDocument();
  expect(editor.contains(document.activeElement)).toBe(true);
  await userEvent.keyboard('{Escape}');
  expect(screen.getByRole('alertdialog')).toHaveTextContent('Descartar as alterações deste card?');
  await userEvent.click(screen.getByRole('button', { name: 'Descartar' }));
  expect(editor).not.toBeInTheDocument();
  expect(screen.getByRole('article', { name: 'Ler o artigo' })).toHaveFocus();
});
