import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { API_BASE } from './config';
import { ConnectionCheckPage } from './ConnectionCheckPage';
import { reportNativeError } from './native';

vi.mock('./native', () => ({ reportNativeError: vi.fn() }));

const fetchMock = vi.fn<typeof fetch>();
const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

beforeEach(() => {
  fetchMock.mockReset();
  vi.stubGlobal('fetch', fetchMock);
  vi.mocked(reportNativeError).mockClear();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const FAILED = 'Não foi possível acessar a API nesta origem. Verifique conexão e CORS.';

test('shows the build settings and a link back to the app', () => {
  render(<ConnectionCheckPage />);
  expect(screen.getByText('App: desktop')).toBeInTheDocument();
  expect(screen.getByText(API_BASE)).toBeInTheDocument();
  expect(screen.getByRole('link', { name: 'Voltar para o app' })).toHaveAttribute('href', '#/game');
});

test.each([
  [json(200, { signup_enabled: true }), 'Conexão disponível. Cadastro público aberto.', null],
  [json(200, { signup_enabled: 'yes' }), 'Conexão disponível. Cadastro público aberto.', null],
  [json(200, {}), 'Conexão disponível. Cadastro público fechado.', null],
  [json(503, { detail: 'down' }), FAILED, 'API respondeu HTTP 503.'],
  [new Response('<html>', { status: 200 }), FAILED, expect.stringMatching(/JSON/)],
])('an answer %# reads %j', async (answer, text, reported) => {
  fetchMock.mockResolvedValue(answer);
  render(<ConnectionCheckPage />);
  await userEvent.click(screen.getByRole('button', { name: 'Verificar conexão' }));
  expect(await screen.findByRole('status')).toHaveTextContent(text);
  expect(fetchMock).toHaveBeenCalledWith(`${API_BASE}/auth/config`, expect.objectContaining({ method: 'GET' }));
  const headers = fetchMock.mock.calls[0][1]?.headers;
  expect(headers).toBeUndefined();
  if (reported === null) expect(reportNativeError).not.toHaveBeenCalled();
  else expect(vi.mocked(reportNativeError).mock.calls[0][0]).toEqual(expect.objectContaining({ message: reported }));
});

test('a service that does not answer within 15 seconds fails the check', async () => {
  vi.useFakeTimers();
  fetchMock.mockImplementation(
    (_url, init) =>
      new Promise((_resolve, reject) => {
        init?.signal?.addEventListener('abort', () => reject(init.signal?.reason));
      }),
  );
  render(<ConnectionCheckPage />);
  fireEvent.click(screen.getByRole('button', { name: 'Verificar conexão' }));
  expect(screen.getByRole('button', { name: 'Verificando...' })).toBeDisabled();
  await act(async () => {
    vi.advanceTimersByTime(14_999);
  });
  expect(screen.queryByRole('status')).not.toBeInTheDocument();
  await act(async () => {
    vi.advanceTimersByTime(1);
  });
  expect(screen.getByRole('status')).toHaveTextContent(FAILED);
  expect(screen.getByRole('button', { name: 'Verificar conexão' })).toBeEnabled();
  expect(reportNativeError).toHaveBeenCalledTimes(1);
});

test('leaving the page during a check reports nothing', async () => {
  fetchMock.mockImplementation(
    (_url, init) =>
      new Promise((_resolve, reject) => {
        init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
      }),
  );
  const { unmount } = render(<ConnectionCheckPage />);
  fireEvent.click(screen.getByRole('button', { name: 'Verificar conexão' }));
  unmount();
  await act(async () => undefined);
  expect(reportNativeError).not.toHaveBeenCalled();
});
