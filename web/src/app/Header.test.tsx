import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { StreamStatus } from '../core/eventStream';
import { notificationPermission, reportNativeError, scheduleFocus } from '../core/native';
import { HuntProvider } from '../game/HuntProvider';
import { workspaceApi } from '../workspace/workspaceApi';
import { Header } from './Header';

const state = vi.hoisted(() => ({ mobile: false, status: 'off' as string }));

vi.mock('../core/useIsMobile', () => ({ useIsMobile: () => state.mobile }));
vi.mock('../core/useStreamStatus', () => ({ useStreamStatus: () => state.status }));
vi.mock('../core/native', () => ({
  notificationPermission: vi.fn(),
  scheduleFocus: vi.fn(() => Promise.resolve()),
  setFocusWidget: vi.fn(() => Promise.resolve()),
  listenFocusWidgetAction: vi.fn(() => Promise.resolve(() => undefined)),
  reportNativeError: vi.fn(),
}));

async function renderHeader(user: { name?: string; email?: string } | null = { name: 'Ana Souza', email: 'ana@x.br' }) {
  const view = render(
    <HuntProvider moveBoardCard={workspaceApi.moveBoardCard}>
      <Header user={user} />
    </HuntProvider>,
  );
  await act(async () => undefined);
  return view;
}

beforeEach(() => {
  state.mobile = false;
  state.status = 'off';
  vi.mocked(notificationPermission).mockReset().mockResolvedValue('default');
  vi.mocked(scheduleFocus).mockClear();
  vi.mocked(reportNativeError).mockClear();
});

describe('stream indicator', () => {
  test.each<[StreamStatus, boolean, string | null]>([
    ['live', false, 'AO VIVO'],
    ['connecting', false, 'CONECTANDO'],
    ['reconnecting', false, 'RECONECTANDO'],
    ['degraded', false, 'CONEXÃO INSTÁVEL'],
    ['off', false, null],
    ['live', true, null],
  ])('%s (narrow: %s) shows %j', async (status, mobile, label) => {
    state.status = status;
    state.mobile = mobile;
    await renderHeader();
    const indicator = screen.queryByTitle(/^Canal de eventos do Sistema: /);
    if (label === null) {
      expect(indicator).not.toBeInTheDocument();
    } else {
      expect(indicator).toHaveTextContent(label);
      expect(indicator).toHaveAttribute('title', `Canal de eventos do Sistema: ${label.toLowerCase()}`);
    }
  });
});

describe('notification switch', () => {
  test.each([
    ['default', true],
    ['granted', false],
    ['denied', false],
  ])('with permission %s the bell is shown: %s', async (permission, shown) => {
    vi.mocked(notificationPermission).mockResolvedValue(permission as never);
    await renderHeader();
    expect(screen.queryByRole('button', { name: 'Ativar notificações' }) !== null).toBe(shown);
  });

  test('granting hides the bell and schedules the running session', async () => {
    await renderHeader();
    // The focus-session provider reports its (empty) session on mount; only the bell's call counts.
    vi.mocked(scheduleFocus).mockClear();
    vi.mocked(notificationPermission).mockResolvedValue('granted');
    await userEvent.click(screen.getByRole('button', { name: 'Ativar notificações' }));
    expect(notificationPermission).toHaveBeenLastCalledWith(true);
    expect(scheduleFocus).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('button', { name: 'Ativar notificações' })).not.toBeInTheDocument();
  });

  test('the permission is read again when the window gains focus', async () => {
    await renderHeader();
    expect(screen.getByRole('button', { name: 'Ativar notificações' })).toBeInTheDocument();
    vi.mocked(notificationPermission).mockResolvedValue('denied');
    await act(async () => {
      window.dispatchEvent(new Event('focus'));
    });
    expect(screen.queryByRole('button', { name: 'Ativar notificações' })).not.toBeInTheDocument();
  });

  test('a failing permission read reaches the error toast', async () => {
    vi.mocked(notificationPermission).mockRejectedValue('Notification service unavailable');
    await renderHeader();
    expect(reportNativeError).toHaveBeenCalledWith('Notification service unavailable');
  });
});

describe('account chip', () => {
  test.each([
    [{ name: 'Ana Souza', email: 'ana@x.br' }, 'Ana', 'A'],
    [{ name: '', email: 'carla@exemplo.com' }, 'carla@exemplo.com', 'C'],
    [null, 'Você', 'C'],
  ])('%j shows %j and the initial %j', async (user, name, initial) => {
    await renderHeader(user);
    expect(screen.getByText(name)).toBeInTheDocument();
    expect(screen.getByText(initial, { selector: '[aria-hidden="true"]' })).toBeInTheDocument();
  });
});
