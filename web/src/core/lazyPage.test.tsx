import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { CHUNK_RELOAD_KEY, documentReload, lazyPage } from './lazyPage';

vi.mock('./ErrorState', () => ({
  ErrorState: ({ title, detail, onRetry }: { title?: string; detail?: string; onRetry?: () => void }) => (
    <div role="alert">
      <p>{title}</p>
      <p>{detail}</p>
      {onRetry && <button onClick={onRetry}>Tentar novamente</button>}
    </div>
  ),
}));

function Greeting({ name }: { name: string }) {
  return <p>Olá, {name}</p>;
}

const loaded = () => Promise.resolve({ default: Greeting });
const failed = () => Promise.reject(new TypeError('Failed to fetch dynamically imported module'));

let reload: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  sessionStorage.clear();
  reload = vi.spyOn(documentReload, 'run').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

test('a page loads on first render behind the spinner and receives its props', async () => {
  const loader = vi.fn(loaded);
  const Page = lazyPage(loader);
  expect(loader).not.toHaveBeenCalled();
  render(<Page name="Ana" />);
  expect(screen.getByRole('status', { name: 'Carregando página' })).toBeInTheDocument();
  expect(await screen.findByText('Olá, Ana')).toBeInTheDocument();
  expect(loader).toHaveBeenCalledTimes(1);
});

test('the first failure stores the flag, reloads once and keeps waiting', async () => {
  vi.spyOn(Date, 'now').mockReturnValue(1_765_000_000_000);
  const Page = lazyPage(failed);
  render(<Page name="Ana" />);
  await act(async () => undefined);
  expect(reload).toHaveBeenCalledTimes(1);
  expect(sessionStorage.getItem(CHUNK_RELOAD_KEY)).toBe('1765000000000');
  expect(screen.getByRole('status', { name: 'Carregando página' })).toBeInTheDocument();
  expect(screen.queryByRole('alert')).not.toBeInTheDocument();
});

test('a failure after the reload reaches the error panel, and a retry can load the page', async () => {
  sessionStorage.setItem(CHUNK_RELOAD_KEY, '1765000000000');
  const loader = vi.fn<() => Promise<{ default: typeof Greeting }>>(failed);
  const Page = lazyPage(loader);
  render(<Page name="Ana" />);
  const panel = await screen.findByRole('alert');
  expect(panel).toHaveTextContent('Failed to fetch dynamically imported module');
  expect(reload).not.toHaveBeenCalled();

  loader.mockImplementation(loaded);
  await userEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
  expect(await screen.findByText('Olá, Ana')).toBeInTheDocument();
  expect(sessionStorage.getItem(CHUNK_RELOAD_KEY)).toBeNull();
  expect(reload).not.toHaveBeenCalled();
});

test('a successful load clears the flag so that a later failure may reload once more', async () => {
  sessionStorage.setItem(CHUNK_RELOAD_KEY, '1765000000000');
  const Page = lazyPage(loaded);
  render(<Page name="Ana" />);
  await screen.findByText('Olá, Ana');
  expect(sessionStorage.getItem(CHUNK_RELOAD_KEY)).toBeNull();

  const Other = lazyPage(failed);
  render(<Other name="Bia" />);
  await act(async () => undefined);
  expect(reload).toHaveBeenCalledTimes(1);
});

test('a page that throws while rendering shows the error panel instead of a blank window', async () => {
  function Broken(): never {
    throw new Error('quebrou');
  }
  const Page = lazyPage(() => Promise.resolve({ default: Broken }));
  render(<Page />);
  expect(await screen.findByRole('alert')).toHaveTextContent('quebrou');
});

test('when session storage refuses the flag, the failure is shown rather than reloading', async () => {
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('denied', 'SecurityError');
  });
  const Page = lazyPage(failed);
  render(<Page name="Ana" />);
  expect(await screen.findByRole('alert')).toBeInTheDocument();
  expect(reload).not.toHaveBeenCalled();
});
