import { act, screen, waitFor } from '@testing-library/react';
import type { Root } from 'react-dom/client';
import { getEventStream } from '../core/eventStream';
import { loadFonts } from '../core/fonts';
import { installNativeHooks } from '../core/native';
import { fakeShell } from '../test/fakeShell';
import { bootstrap } from './bootstrap';

vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));
vi.mock('../core/fonts', () => ({ loadFonts: vi.fn() }));
vi.mock('../core/native', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/native')>()),
  installNativeHooks: vi.fn(() => Promise.resolve(() => undefined)),
}));
vi.mock('../core/eventStream', async (importOriginal) => {
  const stream = {
    connect: vi.fn(),
    reconnect: vi.fn(),
    disconnect: vi.fn(),
    subscribe: vi.fn(() => () => undefined),
    subscribeStatus: vi.fn(() => () => undefined),
    getStatus: () => 'off',
  };
  return { ...(await importOriginal<typeof import('../core/eventStream')>()), getEventStream: () => stream };
});
vi.mock('../core/VersionFooter', () => ({ VersionFooter: () => null }));
vi.mock('../game/FocusWidgetPage', () => ({ default: () => <main>Widget de foco</main> }));

let root: HTMLDivElement;
let mounted: Root | null = null;

async function start(): Promise<void> {
  await act(async () => {
    mounted = await bootstrap(root);
  });
}

beforeEach(() => {
  fakeShell.reset();
  vi.mocked(loadFonts).mockReset().mockResolvedValue(undefined);
  vi.mocked(installNativeHooks).mockClear();
  vi.mocked(getEventStream().connect).mockClear();
  delete window.__QUILLMARK_WINDOW__;
  root = document.createElement('div');
  root.id = 'root';
  document.body.append(root);
});

afterEach(() => {
  act(() => mounted?.unmount());
  mounted = null;
  root.remove();
  delete window.__QUILLMARK_WINDOW__;
});

test.each([
  ['the font sheet fails', () => vi.mocked(loadFonts).mockRejectedValue(new Error('Unable to preload CSS for /assets/fonts.css')), 'Unable to preload CSS for /assets/fonts.css'],
  ['the native hooks fail with a bare text', () => vi.mocked(installNativeHooks).mockRejectedValueOnce('Native host unavailable'), 'Native host unavailable'],
])('when %s the root shows the start failure as an alert', async (_label, breakIt, message) => {
  breakIt();
  await start();
  expect(root).toHaveAttribute('role', 'alert');
  expect(root.textContent).toBe(`Não foi possível iniciar o app: ${message}`);
});

test('the main window installs the hooks, restores the session and connects the stream', async () => {
  fakeShell.answer('read_session', null);
  await start();
  expect(installNativeHooks).toHaveBeenCalledTimes(1);
  await waitFor(() => expect(fakeShell.calls.some((c) => c.cmd === 'read_session')).toBe(true));
  await waitFor(() => expect(getEventStream().connect).toHaveBeenCalled());
  expect(root).not.toHaveAttribute('role');
});

test('the focus window renders only the widget page and does none of the main window\'s duties', async () => {
  window.__QUILLMARK_WINDOW__ = 'focus';
  await start();
  expect(await screen.findByText('Widget de foco')).toBeInTheDocument();
  expect(installNativeHooks).not.toHaveBeenCalled();
  expect(fakeShell.calls.map((c) => c.cmd)).not.toContain('read_session');
  expect(getEventStream().connect).not.toHaveBeenCalled();
  expect(root.childElementCount).toBe(1);
});

test('the font sheet is awaited before anything renders', async () => {
  let fontsLoaded!: () => void;
  vi.mocked(loadFonts).mockReturnValue(new Promise<void>((resolve) => (fontsLoaded = resolve)));
  window.__QUILLMARK_WINDOW__ = 'focus';
  const started = start();
  await Promise.resolve();
  expect(root).toBeEmptyDOMElement();
  fontsLoaded();
  await started;
  expect(await screen.findByText('Widget de foco')).toBeInTheDocument();
});

test.each([
  ['after a restart for not answering', '/index.html?restarted=unanswered#/study', true],
  ['on an ordinary start', '/index.html#/study', false],
])('the main window %s: the notice shows once, and the address keeps its page', async (_label, address, shown) => {
  fakeShell.answer('read_session', null);
  window.history.replaceState(null, '', address);
  await start();
  const notice = screen.queryByRole('alert');
  if (shown) expect(notice).toHaveTextContent('A página foi reiniciada porque parou de responder.');
  else expect(notice).toBeNull();
  expect(window.location.search).toBe('');
  expect(window.location.hash).toBe('#/study');
  window.history.replaceState(null, '', '/');
});
