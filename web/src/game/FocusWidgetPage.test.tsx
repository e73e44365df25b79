import { act, fireEvent, render, screen } from '@testing-library/react';
import { fakeShell, flushMicrotasks } from '../test/fakeShell';
import { storeActiveHunt } from '../test/gameRecords';
import FocusWidgetPage from './FocusWidgetPage';
import { ACTIVE_HUNT_KEY } from './hunts';

vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));

const NOW = Date.UTC(2026, 5, 15, 15, 0, 0);
const SEC = 1000;

function storeHunt(plannedMinutes: number, ageMs: number, cardName = '(8) Escrever o relatório [25 min]') {
  storeActiveHunt({ cardName, plannedMinutes, startedAt: NOW - ageMs });
}

const pill = () => screen.getByRole('status');
const progressWidth = () => (document.querySelector('[data-progress]') as HTMLElement | null)?.style.width;

async function tick(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  window.localStorage.clear();
  fakeShell.reset();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('what the pill shows', () => {
  test.each<[string, number, number, string, string, string]>([
    ['just started, 5 of 5 left', 5, 0, 'FOCO', '05:00', '0%'],
    ['14:50 of 15', 15, (14 * 60 + 50) * SEC, 'FOCO', '00:10', `${(890 / 900) * 100}%`],
    ['15:00 of 15', 15, 15 * 60 * SEC, 'EXPIROU', '+00:00', '100%'],
    ['21:05 of 20', 20, (21 * 60 + 5) * SEC, 'EXPIROU', '+01:05', '100%'],
    ['a start a little ahead of this clock', 10, -3 * SEC, 'FOCO', '10:00', '0%'],
  ])('%s', (_name, planned, age, word, time, width) => {
    storeHunt(planned, age);
    render(<FocusWidgetPage />);
    expect(pill()).toHaveAttribute('aria-label', `Sessão de foco: Escrever o relatório, ${time}`);
    expect(pill()).toHaveAttribute('data-drag-region');
    expect(screen.getByText(word)).toHaveAttribute('data-drag-region');
    expect(screen.getByText(time)).toHaveAttribute('data-drag-region');
    expect(screen.getByRole('button', { name: 'Escrever o relatório' })).toBeInTheDocument();
    expect(progressWidth()).toBe(width);
  });

  test('the time runs every second and the session expires in place', async () => {
    storeHunt(15, (14 * 60 + 50) * SEC);
    render(<FocusWidgetPage />);
    expect(screen.getByText('00:10')).toBeInTheDocument();
    await tick(9 * SEC);
    expect(screen.getByText('00:01')).toBeInTheDocument();
    await tick(SEC);
    expect(screen.getByText('EXPIROU')).toBeInTheDocument();
    expect(screen.getByText('+00:00')).toBeInTheDocument();
    expect(progressWidth()).toBe('100%');
  });

  test('marks the document for the see-through window while mounted', () => {
    const view = render(<FocusWidgetPage />);
    expect(document.documentElement).toHaveClass('focus-widget-window');
    view.unmount();
    expect(document.documentElement).not.toHaveClass('focus-widget-window');
  });
});

describe('following the stored session', () => {
  test('a sign-out purge shows that no session runs within a second', async () => {
    storeHunt(20, 60 * SEC);
    render(<FocusWidgetPage />);
    window.localStorage.removeItem(ACTIVE_HUNT_KEY);
    await tick(SEC);
    expect(pill()).toHaveAttribute('aria-label', 'Sem sessão de foco');
    expect(screen.getByText('Sem sessão de foco em curso')).toHaveAttribute('data-drag-region');
  });

  test('a storage event for the session is read at once; other keys are not', async () => {
    render(<FocusWidgetPage />);
    storeHunt(10, 0, 'Nova tarefa');
    await act(async () => {
      window.dispatchEvent(new StorageEvent('storage', { key: 'outra_chave' }));
    });
    expect(screen.getByText('Sem sessão de foco em curso')).toBeInTheDocument();
    await act(async () => {
      window.dispatchEvent(new StorageEvent('storage', { key: ACTIVE_HUNT_KEY }));
    });
    expect(pill()).toHaveAttribute('aria-label', 'Sessão de foco: Nova tarefa, 10:00');
    window.localStorage.clear();
    await act(async () => {
      window.dispatchEvent(new StorageEvent('storage', { key: null }));
    });
    expect(pill()).toHaveAttribute('aria-label', 'Sem sessão de foco');
  });

  test('a session read on a storage event is timed from the clock now, not the last tick', async () => {
    render(<FocusWidgetPage />);
    vi.setSystemTime(NOW + 700);
    storeHunt(15, 16 * 60 * SEC - 700);
    await act(async () => {
      window.dispatchEvent(new StorageEvent('storage', { key: ACTIVE_HUNT_KEY }));
    });
    expect(pill()).toHaveAttribute('aria-label', 'Sessão de foco: Escrever o relatório, +01:00');
  });

  test.each([
    ['no card id', { plannedMinutes: 20, startedAt: NOW }],
    ['no start time', { cardId: 'c-1', plannedMinutes: 20 }],
    ['a start time of 0', { cardId: 'c-1', plannedMinutes: 20, startedAt: 0 }],
    ['no planned minutes', { cardId: 'c-1', startedAt: NOW }],
  ])('a record with %s counts as no session', (_name, record) => {
    window.localStorage.setItem(ACTIVE_HUNT_KEY, JSON.stringify(record));
    render(<FocusWidgetPage />);
    expect(screen.getByText('Sem sessão de foco em curso')).toBeInTheDocument();
  });
});

describe('the buttons', () => {
  test.each<[string, string]>([
    ['Escrever o relatório', 'open'],
    ['Registrar', 'seal'],
    ['Cancelar a sessão de foco', 'abort'],
  ])('"%s" sends %s', async (name, action) => {
    storeHunt(20, 60 * SEC);
    render(<FocusWidgetPage />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name }));
    });
    expect(fakeShell.calls).toEqual([{ cmd: 'focus_widget_action', args: { action } }]);
  });

  test('the buttons carry their tooltips', () => {
    storeHunt(20, 60 * SEC);
    render(<FocusWidgetPage />);
    expect(screen.getByRole('button', { name: 'Escrever o relatório' })).toHaveAttribute('title', 'Abrir o Quillmark nesta sessão');
    expect(screen.getByRole('button', { name: 'Registrar' })).toHaveAttribute('title', 'Registrar o tempo desta sessão na tarefa');
    expect(screen.getByRole('button', { name: 'Cancelar a sessão de foco' })).toHaveAttribute(
      'title',
      'Cancelar a sessão (descarta o tempo)',
    );
  });

  test('while an action is on its way the buttons hold off further clicks', async () => {
    storeHunt(20, 60 * SEC);
    const held = fakeShell.hold('focus_widget_action');
    render(<FocusWidgetPage />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Registrar' }));
      fireEvent.click(screen.getByRole('button', { name: 'Registrar' }));
    });
    for (const name of ['Escrever o relatório', 'Registrar', 'Cancelar a sessão de foco']) {
      expect(screen.getByRole('button', { name })).toBeDisabled();
    }
    expect(fakeShell.callsOf('focus_widget_action')).toHaveLength(1);
    await act(async () => {
      held.resolve(null);
      await flushMicrotasks();
    });
    expect(screen.getByRole('button', { name: 'Registrar' })).toBeEnabled();
  });

  test('a refused action goes to the error event and the buttons come back', async () => {
    storeHunt(20, 60 * SEC);
    fakeShell.fail('focus_widget_action', 'Could not deliver the action');
    const errors: string[] = [];
    const onError = (event: CustomEvent<string>) => errors.push(event.detail);
    window.addEventListener('native:error', onError);
    render(<FocusWidgetPage />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Registrar' }));
      await flushMicrotasks();
    });
    window.removeEventListener('native:error', onError);
    expect(errors).toEqual(['Could not deliver the action']);
    expect(screen.getByRole('button', { name: 'Registrar' })).toBeEnabled();
  });

  test('without a session "Fechar" sends hide', async () => {
    render(<FocusWidgetPage />);
    const close = screen.getByRole('button', { name: 'Fechar' });
    expect(close).toHaveAttribute('title', 'Fechar');
    await act(async () => {
      fireEvent.click(close);
    });
    expect(fakeShell.calls).toEqual([{ cmd: 'focus_widget_action', args: { action: 'hide' } }]);
  });

  test('"Fechar" still works while an earlier action is on its way', async () => {
    storeHunt(20, 60 * SEC);
    fakeShell.hold('focus_widget_action');
    render(<FocusWidgetPage />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Registrar' }));
    });
    window.localStorage.clear();
    await tick(SEC);
    const close = screen.getByRole('button', { name: 'Fechar' });
    expect(close).toBeEnabled();
    await act(async () => {
      fireEvent.click(close);
    });
    expect(fakeShell.callsOf('focus_widget_action').map((c) => c.args.action)).toEqual(['seal', 'hide']);
  });
});
