import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { fakeShell } from '../test/fakeShell';
import { createFakeAuthFetch, json, type FakeAuthFetch } from '../test/fakeAuthFetch';
import { AuthProvider, useAuth } from './AuthProvider';
import { LoginPage } from './LoginPage';
import { resetSessionVaultForTests } from './session';

vi.mock('./shell', () => import('../test/fakeShell').then((m) => m.shellModule));

const answer = (userId: string) => ({ token: `tok-${userId}`, user_id: userId, email: `${userId}@example.com`, name: 'Ana' });

// The sign-in page while signed out, a marker once signed in (as App does).
function Screen() {
  const { isAuthenticated, user } = useAuth();
  return isAuthenticated ? <p>entrou como {user?.user_id}</p> : <LoginPage />;
}

let service: FakeAuthFetch;

beforeEach(() => {
  fakeShell.reset();
  window.localStorage.clear();
  resetSessionVaultForTests();
  service = createFakeAuthFetch();
  service.install();
  service.route('GET', '/auth/config', json(200, { signup_enabled: true }));
  service.route('POST', '/auth/login', json(200, answer('u1')));
  service.route('POST', '/auth/signup', json(200, answer('u2')));
});

afterEach(() => vi.unstubAllGlobals());

async function renderLogin() {
  const user = userEvent.setup();
  render(
    <AuthProvider>
      <Screen />
    </AuthProvider>,
  );
  await screen.findByLabelText('Email');
  await waitFor(() => expect(service.requests.some((r) => r.path === '/auth/config')).toBe(true));
  return user;
}

async function fillLogin(user: ReturnType<typeof userEvent.setup>, email = 'ana@example.com', password = 'segredo1') {
  await user.type(screen.getByLabelText('Email'), email);
  await user.type(screen.getByLabelText('Senha'), password);
}

describe('sign-up offer', () => {
  test('shown as tabs when the public configuration says it is open', async () => {
    await renderLogin();
    expect(await screen.findByRole('tab', { name: 'Criar conta' })).toBeInTheDocument();
    expect(screen.getByRole('tab', { name: 'Entrar' })).toHaveAttribute('aria-selected', 'true');
  });

  test.each([
    ['Entrar', '{ArrowRight}', 'Criar conta'],
    ['Entrar', '{ArrowLeft}', 'Criar conta'],
    ['Entrar', '{End}', 'Criar conta'],
    ['Criar conta', '{ArrowRight}', 'Entrar'],
    ['Criar conta', '{Home}', 'Entrar'],
  ])('from %s, the key %s chooses %s', async (start, keys, chosen) => {
    const user = await renderLogin();
    const first = await screen.findByRole('tab', { name: start });
    await user.click(first);
    first.focus();
    await user.keyboard(keys);
    const tab = screen.getByRole('tab', { name: chosen });
    expect(tab).toHaveAttribute('aria-selected', 'true');
    // Creating an account starts at the name field; signing in keeps the focus on its tab.
    if (chosen === 'Criar conta') expect(screen.getByLabelText('Nome')).toHaveFocus();
    else expect(tab).toHaveFocus();
  });

  test.each([
    ['false', json(200, { signup_enabled: false })],
    ['the text "true"', json(200, { signup_enabled: 'true' })],
    ['missing', json(200, {})],
    ['a failed answer', json(500, { signup_enabled: true })],
    ['an unreadable answer', new Response('<html>', { status: 200 })],
  ])('hidden when signup_enabled is %s, and the form signs in', async (_name, config) => {
    service.route('GET', '/auth/config', config);
    const user = await renderLogin();
    expect(screen.queryByRole('tab')).not.toBeInTheDocument();
    expect(screen.queryByLabelText('Nome')).not.toBeInTheDocument();
    await fillLogin(user);
    await user.click(screen.getByRole('button', { name: 'Entrar' }));
    expect(await screen.findByText('entrou como u1')).toBeInTheDocument();
  });

  test('the configuration is asked without a token', async () => {
    await renderLogin();
    expect(service.requests.find((r) => r.path === '/auth/config')!.headers).toEqual({});
  });
});

describe('signing in', () => {
  test('sends the e-mail and password and enters the app', async () => {
    const user = await renderLogin();
    expect(screen.getByLabelText('Email')).toHaveFocus();
    await fillLogin(user);
    await user.keyboard('{Enter}');
    expect(await screen.findByText('entrou como u1')).toBeInTheDocument();
    expect(service.requests.find((r) => r.path === '/auth/login')!.body).toEqual({ email: 'ana@example.com', password: 'segredo1' });
  });

  test.each([
    ['the service\'s detail', json(401, { detail: 'E-mail ou senha incorretos.' }), 'E-mail ou senha incorretos.'],
    ['a validation list', json(422, { detail: [{ msg: 'E-mail inválido' }, { msg: 'Senha curta' }] }), 'E-mail inválido; Senha curta'],
    ['a list without msg', json(422, { detail: [{ loc: ['body'] }] }), 'Falha na autenticação'],
    ['an unreadable error', new Response('<h1>502</h1>', { status: 502 }), 'Falha na autenticação'],
    ['an answer without token', json(200, { user_id: 'u1', email: 'a', name: 'b' }), 'Falha na autenticação'],
    ['an answer without user id', json(200, { token: 't', email: 'a', name: 'b' }), 'Falha na autenticação'],
  ])('a refusal shows %s and saves nothing', async (_name, refusal, message) => {
    service.route('POST', '/auth/login', refusal);
    const user = await renderLogin();
    await fillLogin(user);
    await user.click(screen.getByRole('button', { name: 'Entrar' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(fakeShell.callsOf('write_session')).toEqual([]);
    expect(window.localStorage.getItem('notes_user')).toBeNull();
    expect(screen.getByRole('button', { name: 'Entrar' })).toBeEnabled();
  });

  // The host's vault answers a bare text; each says the session cannot be kept on this computer.
  test.each(['Could not save session', 'Credential store unavailable'])(
    'a vault write failing with "%s" says the session cannot be kept, and remembers nothing',
    async (hostText) => {
      fakeShell.fail('write_session', hostText);
      const user = await renderLogin();
      await fillLogin(user);
      await user.click(screen.getByRole('button', { name: 'Entrar' }));
      expect(await screen.findByRole('alert')).toHaveTextContent(
        'Não foi possível guardar a sessão neste computador: nenhum chaveiro do sistema está disponível.',
      );
      expect(screen.getByRole('alert')).not.toHaveTextContent('Falha na autenticação');
      expect(window.localStorage.getItem('notes_user')).toBeNull();
    },
  );

  test.each([
    ['Chromium', new TypeError('Failed to fetch')],
    ['WebKit', new TypeError('Load failed')],
  ])('a request that never reaches the service reads in Portuguese (%s)', async (_engine, failure) => {
    service.route('POST', '/auth/login', () => Promise.reject(failure));
    const user = await renderLogin();
    await fillLogin(user);
    await user.click(screen.getByRole('button', { name: 'Entrar' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Sem conexão com o serviço. Verifique sua conexão.');
  });

  test('the button is busy while the request runs', async () => {
    let release!: (r: Response) => void;
    service.route('POST', '/auth/login', () => new Promise<Response>((resolve) => (release = resolve)));
    const user = await renderLogin();
    await fillLogin(user);
    await user.click(screen.getByRole('button', { name: 'Entrar' }));
    expect(screen.getByRole('button', { name: 'Entrar' })).toBeDisabled();
    release(json(401, { detail: 'Não' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Não');
    expect(screen.getByRole('button', { name: 'Entrar' })).toBeEnabled();
  });

  test.each([
    ['both empty', '', ''],
    ['no password', 'ana@example.com', ''],
    ['no e-mail', '', 'segredo1'],
  ])('the button is disabled with %s', async (_name, email, password) => {
    const user = await renderLogin();
    if (email) await user.type(screen.getByLabelText('Email'), email);
    if (password) await user.type(screen.getByLabelText('Senha'), password);
    expect(screen.getByRole('button', { name: 'Entrar' })).toBeDisabled();
    await user.keyboard('{Enter}');
    expect(service.requests.some((r) => r.path === '/auth/login')).toBe(false);
  });
});

describe('signing up', () => {
  test('asks the name first, requires it, and creates the account', async () => {
    const user = await renderLogin();
    await user.click(await screen.findByRole('tab', { name: 'Criar conta' }));
    const name = screen.getByLabelText('Nome');
    expect(name).toHaveFocus();
    expect(screen.getByLabelText('Senha')).toHaveAttribute('autocomplete', 'new-password');
    await fillLogin(user);
    const submit = screen.getByRole('button', { name: 'Criar conta' });
    expect(submit).toBeDisabled();
    await user.type(name, 'Ana');
    await user.click(submit);
    expect(await screen.findByText('entrou como u2')).toBeInTheDocument();
    expect(service.requests.find((r) => r.path === '/auth/signup')!.body).toEqual({
      email: 'ana@example.com',
      password: 'segredo1',
      name: 'Ana',
    });
  });

  test.each([
    ['a refusal without detail', json(400, {}), 'Falha ao criar conta'],
    ['an answer without token', json(200, { user_id: 'u2' }), 'Falha ao criar conta'],
    ['the service\'s detail', json(409, { detail: 'Este e-mail já está cadastrado.' }), 'Este e-mail já está cadastrado.'],
  ])('%s shows its text', async (_name, refusal, message) => {
    service.route('POST', '/auth/signup', refusal);
    const user = await renderLogin();
    await user.click(await screen.findByRole('tab', { name: 'Criar conta' }));
    await user.type(screen.getByLabelText('Nome'), 'Ana');
    await fillLogin(user);
    await user.click(screen.getByRole('button', { name: 'Criar conta' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(fakeShell.callsOf('write_session')).toEqual([]);
  });

  test('choosing a tab clears the error', async () => {
    service.route('POST', '/auth/login', json(401, { detail: 'E-mail ou senha incorretos.' }));
    const user = await renderLogin();
    await fillLogin(user);
    await user.click(screen.getByRole('button', { name: 'Entrar' }));
    await screen.findByRole('alert');
    await user.click(screen.getByRole('tab', { name: 'Criar conta' }));
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });
});

test('the eye button shows and hides the password and stays out of the tab order', async () => {
  const user = await renderLogin();
  const password = screen.getByLabelText('Senha');
  expect(password).toHaveAttribute('type', 'password');
  expect(password).toHaveAttribute('autocomplete', 'current-password');
  const eye = screen.getByRole('button', { name: 'Mostrar senha' });
  expect(eye).toHaveAttribute('tabindex', '-1');
  await user.click(eye);
  expect(password).toHaveAttribute('type', 'text');
  await user.click(screen.getByRole('button', { name: 'Esconder senha' }));
  expect(password).toHaveAttribute('type', 'password');
});

test('offers the connection check', async () => {
  await renderLogin();
  expect(screen.getByRole('link', { name: 'Verificar conexão do app' })).toHaveAttribute('href', '#/native-check');
  expect(screen.getByRole('heading', { name: 'Aprenda um pouco. Avance todos os dias.' })).toBeInTheDocument();
});
