import { screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import type { AnalyticsSummary } from './analyticsCharts';
import AnalyticsPage from './AnalyticsPage';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('../core/apiClient', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/apiClient')>()),
  cacheUserId: () => 'u-ana',
}));

const board: AnalyticsSummary['trello'] = {
  board_health: { todo: { cards: 2, points: 5 }, doing: { cards: 3, points: 21 }, done: { cards: 9, points: 40 } },
  total_cards: 14,
  total_points: 66,
  sprint_velocity: [{ sprint: 'Sprint 01/12/2026', points: 10, cards: 3 }],
  overdue: [{ name: '<b>Relatório</b>', due: '14/12/2026', list: 'Doing', points: 8 }],
};

async function renderPage(summary: AnalyticsSummary) {
  fakeApi.answer('getAnalytics', summary);
  renderStrict(<AnalyticsPage />);
  expect(screen.getByText('Quillmark mede a jornada da sua conta…')).toBeInTheDocument();
  await settle();
}

// jsdom has no layout: the charts' containers only need the observer to exist.
beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

beforeEach(() => {
  fakeApi.reset();
  localStorage.clear();
  fakeApi.fail('getDownloadMetrics', 403, 'Sem permissão');
  fakeApi.answer('getGameProfile', { attributes: { FOR: 9, AGI: 12, VIT: 10, INT: 18, PER: 14 } });
  fakeApi.answer('getGameExpLog', [{ id: 1, amount: 35, created_at: '2026-12-14T10:00:00Z', source_detail: 'Tarefa concluída', attributes_affected: { INT: 2 } }]);
});

describe('AnalyticsPage', () => {
  it('without quests there is no "Metas"; without a board, the board cards say so', async () => {
    await renderPage({ notes: { total: 3, by_category: { ideia: 3 } } });
    expect(screen.queryByRole('region', { name: 'Metas' })).toBeNull();
    expect(screen.getByText('Trello não configurado')).toBeInTheDocument();
    expect(screen.getByText('Nenhuma sprint arquivada ainda')).toBeInTheDocument();
    expect(screen.queryByText('WIP capacity')).toBeNull();
    expect(screen.queryByText('Cards vencidos')).toBeNull();
    expect(screen.queryByRole('region', { name: 'Downloads dos apps' })).toBeNull();
    expect(fakeApi.callsOf('getGameExpLog')).toEqual([[60]]);
  });

  it('a board over 20 points in Doing warns, and service texts stay text', async () => {
    await renderPage({ trello: board, quests: { total_quests: 4, completion_rate: 50 } });
    expect(screen.getByText('WIP alto: 21 pts em Doing. Considere finalizar tarefas antes de pegar novas.')).toBeInTheDocument();
    expect(screen.getByText('Sobrecarregado: 84% da capacidade')).toBeInTheDocument();
    expect(screen.getByText('<b>Relatório</b>')).toBeInTheDocument();
    const quests = screen.getByRole('region', { name: 'Metas' });
    expect(within(quests).getByText('50%')).toBeInTheDocument();
    expect(within(quests).getByText('Nenhuma meta registrada')).toBeInTheDocument();
  });

  it.each([
    ['getGameExpLog', 'Atributos', 'Histórico de pontos'],
    ['getGameProfile', 'Histórico de pontos', 'Atributos'],
  ])('a failed %s hides only its chart', async (failing, shown, hidden) => {
    fakeApi.fail(failing, 500, 'fora do ar');
    await renderPage({});
    expect(await screen.findByRole('region', { name: shown })).toBeInTheDocument();
    expect(screen.queryByRole('region', { name: hidden })).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a profile without attributes shows the radar\'s own text, beside the history', async () => {
    fakeApi.answer('getGameProfile', { attributes: {} });
    await renderPage({});
    expect(await screen.findByText('Quillmark não conseguiu ler os atributos da sua conta.')).toBeInTheDocument();
    expect(await screen.findByText('+35')).toBeInTheDocument();
  });

  it('before any summary, a failure is the error state', async () => {
    fakeApi.fail('getAnalytics', 500, 'Resumo indisponível');
    renderStrict(<AnalyticsPage />);
    await settle();
    expect(screen.getByText('Resumo indisponível')).toBeInTheDocument();
  });
});
