import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { FocusPicker } from './FocusPicker';
import { PICKER_RELOAD_MS } from './focusPickerController';
import { HUNT_SORT_KEY, type HuntCardList } from './hunts';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const NOW = new Date(2026, 5, 15, 12, 0, 0).getTime();
const HOUR = 3_600_000;

const LISTS: HuntCardList = {
  doing: [
    {
      id: 'd1',
      name: '(8) Escrever o relatório [25 min]',
      due: new Date(NOW - 90 * 60_000).toISOString(),
      minutes_logged: 40,
      list_name: 'Doing',
      labels: ['um', 'dois', 'três', 'quatro', 'cinco'],
    },
  ],
  to_do: [
    { id: 't1', name: 'Ler capítulo 2', due: new Date(NOW + 3 * HOUR).toISOString(), minutes_logged: 0, list_name: 'To Do', labels: [] },
    { id: 't2', name: '(2) Revisar notas', due: '', list_name: 'To Do' },
  ],
};

async function mount(onPick = vi.fn()) {
  const view = render(<FocusPicker onPick={onPick} />);
  await settle();
  return { ...view, onPick };
}

const titles = () => within(screen.getByRole('list', { name: 'Tarefas' })).getAllByRole('button').map((b) => b.lastElementChild?.textContent);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  window.localStorage.clear();
  fakeApi.reset();
  fakeApi.answer('getActiveHuntCards', LISTS);
});

afterEach(() => {
  vi.useRealTimers();
});

test('shows the loading state until the first answer, then the count and the cards', async () => {
  const answer = fakeApi.hold('getActiveHuntCards');
  render(<FocusPicker onPick={vi.fn()} />);
  expect(screen.getByText('Quillmark carrega suas tarefas…')).toBeInTheDocument();
  await act(async () => answer.resolve(LISTS));
  expect(screen.getByText('3 tarefas: escolha uma para começar')).toBeInTheDocument();
  expect(titles()).toEqual(['Escrever o relatório', 'Ler capítulo 2', 'Revisar notas']);
});

test('a card shows its list, points, minutes, due date and the first three labels', async () => {
  await mount();
  const [doing, todo, plain] = within(screen.getByRole('list', { name: 'Tarefas' })).getAllByRole('button');
  expect(within(doing).getByText('Doing')).toBeInTheDocument();
  expect(within(doing).getByText('8 pts')).toBeInTheDocument();
  expect(within(doing).getByText('40min')).toBeInTheDocument();
  const due = within(doing).getByText(/^Venceu 2h atrás · /);
  expect(due).toHaveAttribute('title', 'Prazo: 10:30');
  expect(due).toHaveTextContent('Venceu 2h atrás · 10:30');
  expect(['um', 'dois', 'três'].map((l) => within(doing).queryByText(l) !== null)).toEqual([true, true, true]);
  expect(within(doing).queryByText('quatro')).toBeNull();
  expect(within(todo).getByText('Prazo em 3h · 15:00')).toBeInTheDocument();
  expect(within(todo).queryByText(/min$/)).toBeNull();
  expect(within(todo).queryByText(/pts$/)).toBeNull();
  expect(within(plain).getByText('2 pts')).toBeInTheDocument();
  expect(within(plain).queryByText(/^Prazo/)).toBeNull();
});

test('picking a card hands it over with the list it came from', async () => {
  const { onPick } = await mount();
  fireEvent.click(screen.getByRole('button', { name: /Ler capítulo 2/ }));
  expect(onPick).toHaveBeenCalledWith(expect.objectContaining({ id: 't1', listKey: 'to_do' }));
});

test.each<[string, unknown]>([
  ['an empty answer', null],
  ['empty lists', { to_do: [], doing: [] }],
])('%s shows that there is nothing to start', async (_name, answer) => {
  fakeApi.answer('getActiveHuntCards', answer);
  await mount();
  expect(screen.getByText('0 tarefas: escolha uma para começar')).toBeInTheDocument();
  expect(screen.getByText('Nenhuma tarefa disponível.')).toBeInTheDocument();
  expect(screen.getByText('Adicione uma tarefa ao quadro para iniciar uma sessão de foco.')).toBeInTheDocument();
});

test('a failed first load shows the error state, whose retry loads again', async () => {
  fakeApi.failOnce('getActiveHuntCards', new Error('Serviço fora do ar'));
  await mount();
  expect(screen.getByText('Serviço fora do ar')).toBeInTheDocument();
  fireEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
  await settle();
  expect(titles()).toHaveLength(3);
});

test('a failed reload keeps the cards and adds the error until a load succeeds', async () => {
  await mount();
  fakeApi.failOnce('getActiveHuntCards', 'Tempo esgotado');
  fireEvent.click(screen.getByRole('button', { name: 'Atualizar' }));
  await settle();
  expect(screen.getByRole('alert')).toHaveTextContent('Tempo esgotado');
  expect(titles()).toHaveLength(3);
  fireEvent.click(screen.getByRole('button', { name: 'Atualizar' }));
  await settle();
  expect(screen.queryByRole('alert')).toBeNull();
});

test('reloads every 30 seconds while mounted, without a loading state, and stops on unmount', async () => {
  const view = await mount();
  expect(fakeApi.callsOf('getActiveHuntCards')).toHaveLength(1);
  fakeApi.answer('getActiveHuntCards', { doing: [], to_do: [{ id: 'n', name: 'Nova' }] });
  await act(async () => {
    vi.advanceTimersByTime(PICKER_RELOAD_MS - 1);
  });
  expect(fakeApi.callsOf('getActiveHuntCards')).toHaveLength(1);
  await act(async () => {
    vi.advanceTimersByTime(1);
  });
  await settle();
  expect(fakeApi.callsOf('getActiveHuntCards')).toHaveLength(2);
  expect(screen.queryByText('Quillmark carrega suas tarefas…')).toBeNull();
  expect(titles()).toEqual(['Nova']);
  view.unmount();
  await act(async () => {
    vi.advanceTimersByTime(PICKER_RELOAD_MS * 3);
  });
  expect(fakeApi.callsOf('getActiveHuntCards')).toHaveLength(2);
});

test('an older answer that arrives after a newer one is dropped', async () => {
  await mount();
  const late = fakeApi.hold('getActiveHuntCards');
  fakeApi.answerOnce('getActiveHuntCards', { doing: [], to_do: [{ id: 'n', name: 'Mais nova' }] });
  fireEvent.click(screen.getByRole('button', { name: 'Atualizar' }));
  fireEvent.click(screen.getByRole('button', { name: 'Atualizar' }));
  await settle();
  await act(async () => late.resolve(LISTS));
  expect(titles()).toEqual(['Mais nova']);
});

test('the sort mode orders the list and is kept for the next opening', async () => {
  const view = await mount();
  const select = screen.getByRole('combobox', { name: 'Ordenar tarefas' });
  expect(select).toHaveValue('default');
  expect(within(select).getAllByRole('option').map((o) => o.textContent)).toEqual([
    'Padrão (Doing → To Do)',
    'Prazo (mais próximo)',
    'Dificuldade (maior)',
    'Dificuldade (menor)',
    'Tempo investido (maior)',
  ]);
  fireEvent.change(select, { target: { value: 'difficulty_asc' } });
  expect(window.localStorage.getItem(HUNT_SORT_KEY)).toBe('difficulty_asc');
  expect(titles()).toEqual(['Ler capítulo 2', 'Revisar notas', 'Escrever o relatório']);
  view.unmount();
  await mount();
  expect(screen.getByRole('combobox', { name: 'Ordenar tarefas' })).toHaveValue('difficulty_asc');
  expect(titles()).toEqual(['Ler capítulo 2', 'Revisar notas', 'Escrever o relatório']);
});
