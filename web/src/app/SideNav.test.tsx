import { act, render, screen, within } from '@testing-library/react';
import { SideNav } from './SideNav';

const refreshes = vi.hoisted(() => ({ last: null as null | (() => unknown), types: [] as readonly string[] }));

vi.mock('../core/VersionFooter', () => ({ VersionFooter: () => <footer aria-label="Versão do aplicativo" /> }));
vi.mock('../core/useAutoRefresh', () => ({
  useAutoRefresh: (refresh: () => unknown, types: readonly string[]) => {
    refreshes.last = refresh;
    refreshes.types = types;
  },
}));
// Every endpoint table of the app is this one.
const api = vi.hoisted(() => ({ getBoard: vi.fn(), getStudyReviewStats: vi.fn() }));
vi.mock('../core/api', () => ({ api, defineApi: () => api }));

const board = (columns: [string, number][]) => ({
  columns: columns.map(([name, n]) => ({ id: name, name, cards: Array.from({ length: n }, (_, i) => ({ id: `${name}-${i}` })) })),
});

async function renderNav(page = 'game') {
  render(<SideNav page={page} onGo={vi.fn()} onLogout={vi.fn()} adminAccess={false} />);
  await act(async () => undefined);
}

const item = (label: string) => screen.getByRole('button', { name: new RegExp(`^${label}`) });

beforeEach(() => {
  localStorage.clear();
  vi.mocked(api.getBoard).mockReset().mockResolvedValue(board([['To Do', 2], ['Doing', 1], ['DONE semana', 5]]));
  vi.mocked(api.getStudyReviewStats).mockReset().mockResolvedValue({ due_today: 4 });
});

test('counts open cards and reviews due, refreshing on the listed event types', async () => {
  await renderNav();
  expect(item('Tarefas')).toHaveTextContent('Tarefas3');
  expect(item('Estudo')).toHaveTextContent('Estudo4');
  expect(refreshes.types).toEqual(['CARD', 'SPRINT', 'POMODORO', 'STUDY', 'QUEST']);
});

test.each([
  ['a zero count', board([['Done', 3]]), { due_today: 0 }],
  ['a missing due_today', board([]), {}],
])('%s shows no pill', async (_label, boardAnswer, stats) => {
  vi.mocked(api.getBoard).mockResolvedValue(boardAnswer);
  vi.mocked(api.getStudyReviewStats).mockResolvedValue(stats);
  await renderNav();
  expect(item('Tarefas')).toHaveTextContent(/^Tarefas$/);
  expect(item('Estudo')).toHaveTextContent(/^Estudo$/);
});

test('a failed read keeps the counter it had; the other still refreshes', async () => {
  await renderNav();
  vi.mocked(api.getBoard).mockRejectedValue(Object.assign(new Error('Forbidden'), { status: 403 }));
  vi.mocked(api.getStudyReviewStats).mockResolvedValue({ due_today: 9 });
  await act(async () => {
    await refreshes.last?.();
  });
  expect(item('Tarefas')).toHaveTextContent('Tarefas3');
  expect(item('Estudo')).toHaveTextContent('Estudo9');
});

test('an outage counts the cached board', async () => {
  await renderNav();
  vi.mocked(api.getBoard).mockRejectedValue(new TypeError('Failed to fetch'));
  await act(async () => {
    await refreshes.last?.();
  });
  expect(item('Tarefas')).toHaveTextContent('Tarefas3');
});

test('the current page is marked and the footer closes the column', async () => {
  await renderNav('study');
  expect(item('Estudo')).toHaveAttribute('aria-current', 'page');
  expect(item('Hoje')).not.toHaveAttribute('aria-current');
  const nav = screen.getByRole('navigation', { name: 'Navegação principal' });
  expect(within(nav).getByRole('contentinfo', { name: 'Versão do aplicativo' })).toBeInTheDocument();
  expect(within(nav).queryByRole('button', { name: 'Console' })).not.toBeInTheDocument();
});
