import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { fakeShell } from '../test/fakeShell';
import { VersionFooter } from './VersionFooter';

vi.mock('./shell', () => import('../test/fakeShell').then((m) => m.shellModule));

const build = vi.hoisted(() => ({
  BuildInfo: { version: '1.0.11', revision: '0123456789abcdef0123456789abcdef01234567', builtAt: '2026-12-01T12:00:00.000Z' },
}));
vi.mock('./buildInfo', () => build);

// What the host's self-updater answers for an available release.
function offer(version: string, rid: number) {
  return { rid, currentVersion: '1.0.11', version, date: null, body: '', rawJson: {} };
}

beforeEach(() => fakeShell.reset());

const commands = (cmd: string) => fakeShell.callsOf(cmd);
const settle = () => act(async () => undefined);

describe('VersionFooter labels', () => {
  const original = Object.getOwnPropertyDescriptor(Navigator.prototype, 'platform');
  afterEach(() => {
    if (original) Object.defineProperty(Navigator.prototype, 'platform', original);
  });

  test.each([
    ['Win32', 'v1.0.11 · 0123456 · Windows'],
    ['MacIntel', 'v1.0.11 · 0123456 · Mac'],
    ['Linux x86_64', 'v1.0.11 · 0123456 · Desktop'],
  ])('on %s the footer reads %j', async (platform, text) => {
    Object.defineProperty(Navigator.prototype, 'platform', { configurable: true, get: () => platform });
    render(<VersionFooter />);
    await settle();
    const footer = screen.getByRole('contentinfo', { name: 'Versão do aplicativo' });
    expect(footer).toHaveTextContent(text);
    expect(footer.getAttribute('title')).toMatch(/^Compilação 0123456789abcdef0123456789abcdef01234567 • /);
  });
});

describe('UpdateButton', () => {
  test('the automatic check asks with a 15-second limit and stays silent without an update', async () => {
    render(<VersionFooter />);
    await settle();
    expect(commands('updater.check')).toEqual([{ cmd: 'updater.check', args: { timeout: 15000 } }]);
    expect(screen.getByRole('button', { name: 'Buscar atualização' })).toBeEnabled();
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
  });

  test('a failing automatic check shows nothing', async () => {
    fakeShell.failOnce('updater.check', 'feed unreachable');
    render(<VersionFooter />);
    await settle();
    expect(screen.getByRole('button', { name: 'Buscar atualização' })).toBeInTheDocument();
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
  });

  test('a manual check without an update says the version is current', async () => {
    const user = userEvent.setup();
    render(<VersionFooter />);
    await settle();
    const manual = fakeShell.hold('updater.check');
    await user.click(screen.getByRole('button', { name: 'Buscar atualização' }));
    expect(screen.getByRole('button', { name: 'Buscando atualização...' })).toBeDisabled();
    await act(async () => manual.resolve(null));
    expect(screen.getByRole('status')).toHaveTextContent('Você está na versão mais recente.');
  });

  test('a failing manual check offers the download page', async () => {
    const user = userEvent.setup();
    render(<VersionFooter />);
    await settle();
    fakeShell.failOnce('updater.check', 'timed out');
    await user.click(screen.getByRole('button', { name: 'Buscar atualização' }));
    const status = screen.getByRole('status');
    expect(status).toHaveTextContent('Não foi possível atualizar. Tente novamente ou baixe no site.');
    expect(within(status).getByRole('link', { name: 'baixe no site' })).toHaveAttribute('href', 'https://quillmark.app/downloads');
    expect(status).not.toHaveTextContent('timed out');
  });

  test('an offer asks for confirmation and "Agora não" returns to the offer', async () => {
    const user = userEvent.setup();
    fakeShell.answerOnce('updater.check', offer('1.0.12', 7));
    render(<VersionFooter />);
    await settle();
    await user.click(screen.getByRole('button', { name: 'Atualizar para v1.0.12' }));
    const notice = screen.getByRole('alert');
    expect(notice).toHaveTextContent('Salve seus rascunhos. O app será reiniciado.');
    expect(within(notice).getByRole('button', { name: 'Instalar v1.0.12 e reiniciar' })).toBeInTheDocument();
    await user.click(within(notice).getByRole('button', { name: 'Agora não' }));
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Atualizar para v1.0.12' })).toBeInTheDocument();
    expect(commands('updater.download_and_install')).toEqual([]);
  });

  test('restart_app is sent only after installing has returned', async () => {
    const user = userEvent.setup();
    fakeShell.answerOnce('updater.check', offer('1.0.12', 7));
    const install = fakeShell.hold('updater.download_and_install');
    render(<VersionFooter />);
    await settle();
    await user.click(screen.getByRole('button', { name: 'Atualizar para v1.0.12' }));
    await user.click(screen.getByRole('button', { name: 'Instalar v1.0.12 e reiniciar' }));
    expect(commands('updater.download_and_install')).toEqual([{ cmd: 'updater.download_and_install', args: { rid: 7 } }]);
    expect(screen.getByRole('button', { name: 'Instalando atualização...' })).toBeDisabled();
    expect(commands('restart_app')).toEqual([]);
    await act(async () => install.resolve(null));
    expect(commands('restart_app')).toHaveLength(1);
  });

  test('a failed install shows the download link, keeps the handle and never restarts', async () => {
    const user = userEvent.setup();
    fakeShell.answerOnce('updater.check', offer('1.0.12', 7));
    const install = fakeShell.hold('updater.download_and_install');
    render(<VersionFooter />);
    await settle();
    await user.click(screen.getByRole('button', { name: 'Atualizar para v1.0.12' }));
    await user.click(screen.getByRole('button', { name: 'Instalar v1.0.12 e reiniciar' }));
    await act(async () => install.reject('signature mismatch'));
    expect(screen.getByRole('link', { name: 'baixe no site' })).toBeInTheDocument();
    expect(commands('restart_app')).toEqual([]);
    expect(commands('resources.close')).toEqual([]);

    // A new check replaces the held handle and releases the old one.
    fakeShell.answerOnce('updater.check', offer('1.0.13', 8));
    await user.click(screen.getByRole('button', { name: 'Buscar atualização' }));
    expect(commands('resources.close')).toEqual([{ cmd: 'resources.close', args: { rid: 7 } }]);
    expect(screen.getByRole('button', { name: 'Atualizar para v1.0.13' })).toBeInTheDocument();
  });

  test('an answer that arrives after unmount closes its handle and changes nothing', async () => {
    const late = fakeShell.hold('updater.check');
    const { unmount } = render(<VersionFooter />);
    unmount();
    await act(async () => late.resolve(offer('1.0.12', 9)));
    expect(commands('resources.close')).toEqual([{ cmd: 'resources.close', args: { rid: 9 } }]);
  });

  test('unmounting releases the held handle, even when closing fails', async () => {
    fakeShell.answerOnce('updater.check', offer('1.0.12', 4));
    const { unmount } = render(<VersionFooter />);
    await settle();
    fakeShell.failOnce('resources.close', 'Unknown resource');
    unmount();
    await settle();
    expect(commands('resources.close')).toEqual([{ cmd: 'resources.close', args: { rid: 4 } }]);
  });

  test('two footers check independently', async () => {
    render(
      <>
        <VersionFooter />
        <VersionFooter />
      </>,
    );
    await settle();
    expect(commands('updater.check')).toHaveLength(2);
  });

  test('an unreadable answer of the self-updater counts as a failure', async () => {
    const user = userEvent.setup();
    render(<VersionFooter />);
    await settle();
    fakeShell.answerOnce('updater.check', { something: 'else' });
    await user.click(screen.getByRole('button', { name: 'Buscar atualização' }));
    expect(screen.getByRole('status')).toHaveTextContent('Não foi possível atualizar.');
  });
});
