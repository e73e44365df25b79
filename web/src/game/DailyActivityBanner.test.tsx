import { act, render, screen } from '@testing-library/react';
import { DailyActivityBanner } from './DailyActivityBanner';

const banner = () => screen.getByRole('region', { name: 'Atividade diária' });

describe('DailyActivityBanner', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 10, 22, 30, 0));
  });
  afterEach(() => vi.useRealTimers());

  it('counts down to the end of the day in 30-second steps while the target is pending', () => {
    render(<DailyActivityBanner daily={{ target_met: false, cards_completed: 0 }} streak={12} />);
    expect(screen.getByText('Atividade diária pendente')).toBeInTheDocument();
    expect(screen.getByText('Conclua uma tarefa até 23:59: a vitalidade diminui e a sequência de 12 dias é reiniciada.')).toBeInTheDocument();
    expect(screen.getByText('restam 1h 29m')).toBeInTheDocument();
    expect(banner().style.borderLeft).toContain('var(--warn)');

    act(() => vi.advanceTimersByTime(29_999));
    expect(screen.getByText('restam 1h 29m')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1)); // 22:30:30
    expect(screen.getByText('restam 1h 29m')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(30_000)); // 22:31:00
    expect(screen.getByText('restam 1h 28m')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(88 * 60_000)); // 23:59:00
    expect(screen.getByText('restam 0h 00m')).toBeInTheDocument();
  });

  it('does not tick once the target is met', () => {
    render(<DailyActivityBanner daily={{ target_met: true, cards_completed: 1 }} streak={5} />);
    expect(screen.getByText('Atividade diária cumprida · 1 tarefa concluída hoje.')).toBeInTheDocument();
    expect(screen.getByText('sequência 5d')).toBeInTheDocument();
    expect(banner().style.borderLeft).toContain('var(--ok)');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('uses the plural for several tasks', () => {
    render(<DailyActivityBanner daily={{ target_met: true, cards_completed: 3 }} />);
    expect(screen.getByText('Atividade diária cumprida · 3 tarefas concluídas hoje.')).toBeInTheDocument();
    expect(screen.getByText('sequência 0d')).toBeInTheDocument();
  });

  it('waits neutrally for the record, without ticking', () => {
    render(<DailyActivityBanner daily={null} streak={2} />);
    expect(screen.getByText('Atividade diária: sincronizando…')).toBeInTheDocument();
    expect(screen.getByText('Carregando as tarefas de hoje.')).toBeInTheDocument();
    expect(banner().style.borderLeft).toContain('var(--color-neutral-500)');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('stops its clock when it goes away', () => {
    const { unmount } = render(<DailyActivityBanner daily={{ target_met: false }} />);
    expect(vi.getTimerCount()).toBe(1);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
