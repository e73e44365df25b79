import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { fakeShell } from '../test/fakeShell';
import { createFakeAuthFetch, json, type FakeAuthFetch } from '../test/fakeAuthFetch';
import { AuthProvider, useAuth } from './AuthProvider';
import { useDraft } from './draftStore';
import { raiseUnauthorized } from './windowEvents';
import { currentSession, resetSessionVaultForTests, type SessionRecord } from './session';

vi.mock('./shell', () => import('../test/fakeShell').then((m) => m.shellModule));

const record = (userId: string): SessionRecord => ({
  token: `tok-${userId}`,
  user: { user_id: userId, email: `${userId}@example.com`, name: `Nome ${userId}` },
});

// Shows the context as text and offers its actions as buttons.
function Probe() {
  const auth = useAuth();
  const [failure, setFailure] = useState('');
  const attempt = (run: () => Promise<unknown>) => () => {
    run().catch((e: unknown) => setFailure(e instanceof Error ? e.message : String(e)));
  };
  return (
    <div>
      <p>{auth.isAuthenticated ? `conectado: ${auth.user?.user_id}` : 'desconectado'}</p>
      <p>{auth.isNewSignup ? 'conta nova' : 'conta antiga'}</p>
      {failure && <p>falhou: {failure}</p>}
      <button onClick={attempt(() => auth.login('u1@example.com', 'pw'))}>login</button>
      <button onClick={attempt(() => auth.signup('Nome', 'n@example.com', 'pw'))}>signup</button>
      <button onClick={auth.logout}>logout</button>
      <button onClick={auth.ackNewSignup}>ack</button>
    </div>
  );
}

let service: FakeAuthFetch;

beforeEach(() => {
  fakeShell.reset();
  window.localStorage.clear();
  resetSessionVaultForTests();
  service = createFakeAuthFetch();
  service.install();
  service.route('POST', '/auth/login', json(200, { token: 'tok-u1', user_id: 'u1', email: 'u1@example.com', name: 'Nome u1' }));
  service.route('POST', '/auth/signup', json(200, { token: 'tok-n', user_id: 'n', email: 'n@example.com', name: 'Nome' }));
});

afterEach(() => vi.unstubAllGlobals());

function renderApp() {
  return render(
    <AuthProvider>
      <Probe />
    </AuthProvider>,
  );
}

test('useAuth outside the provider fails', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  expect(() => render(<Probe />)).toThrow('useAuth must be inside AuthProvider');
});

test('shows the restoring screen until the stored session is read, then the app signed in', async () => {
  const read = fakeShell.hold('read_session');
  renderApp();
  expect(screen.getByRole('status')).toHaveTextContent('Restaurando sua sessão...');
  expect(screen.queryByText('desconectado')).not.toBeInTheDocument();
  read.resolve(JSON.stringify(record('u1')));
  expect(await screen.findByText('conectado: u1')).toBeInTheDocument();
  expect(screen.queryByText('Restaurando sua sessão...')).not.toBeInTheDocument();
});

test('with nothing stored the app starts signed out', async () => {
  renderApp();
  expect(await screen.findByText('desconectado')).toBeInTheDocument();
  expect(screen.queryByRole('alert')).not.toBeInTheDocument();
});

test.each([
  ['the host refuses', () => fakeShell.fail('read_session', 'Could not restore session')],
  ['the record has no user id', () => fakeShell.answer('read_session', '{"token":"t","user":{}}')],
  ['the record is JSON null', () => fakeShell.answer('read_session', 'null')],
  ['the record is not JSON', () => fakeShell.answer('read_session', '{oops')],
])('a failed restore (%s) shows the notice; "Limpar sessão" signs out', async (_name, script) => {
  script();
  renderApp();
  const notice = await screen.findByRole('alert');
  expect(notice).toHaveTextContent('Não foi possível restaurar sua sessão. Entre novamente.');
  expect(screen.getByText('desconectado')).toBeInTheDocument();

  await userEvent.click(screen.getByRole('button', { name: 'Limpar sessão' }));
  await waitFor(() => expect(screen.queryByRole('alert')).not.toBeInTheDocument());
  expect(fakeShell.callsOf('delete_session')).toHaveLength(1);
});

test('login signs in, saves the record and clears the notice', async () => {
  fakeShell.failOnce('read_session', 'Could not restore session');
  renderApp();
  await screen.findByRole('alert');
  await userEvent.click(screen.getByRole('button', { name: 'login' }));
  expect(await screen.findByText('conectado: u1')).toBeInTheDocument();
  expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  expect(JSON.parse(fakeShell.callsOf('write_session')[0].args.value as string)).toEqual(record('u1'));
  const request = service.requests.find((r) => r.path === '/auth/login')!;
  expect(request.body).toEqual({ email: 'u1@example.com', password: 'pw' });
  expect(request.headers).toEqual({ 'Content-Type': 'application/json' });
});

test('signup signs in as a new account until acknowledged', async () => {
  renderApp();
  await screen.findByText('desconectado');
  await userEvent.click(screen.getByRole('button', { name: 'signup' }));
  expect(await screen.findByText('conectado: n')).toBeInTheDocument();
  expect(screen.getByText('conta nova')).toBeInTheDocument();
  expect(service.requests.find((r) => r.path === '/auth/signup')!.body).toEqual({ email: 'n@example.com', password: 'pw', name: 'Nome' });
  await userEvent.click(screen.getByRole('button', { name: 'ack' }));
  expect(screen.getByText('conta antiga')).toBeInTheDocument();
});

test('logout signs out at once, clears the vault and the focus alert', async () => {
  fakeShell.answer('read_session', JSON.stringify(record('u1')));
  renderApp();
  await screen.findByText('conectado: u1');
  await userEvent.click(screen.getByRole('button', { name: 'logout' }));
  expect(screen.getByText('desconectado')).toBeInTheDocument();
  expect(currentSession()).toBeNull();
  await waitFor(() => expect(fakeShell.callsOf('delete_session')).toHaveLength(1));
  expect(fakeShell.callsOf('schedule_focus')).toEqual([{ cmd: 'schedule_focus', args: { deadline: null } }]);
  expect(fakeShell.callsOf('set_focus_widget')).toEqual([]);
});

test('a failed removal at logout shows its notice, and "Limpar sessão" tries again', async () => {
  fakeShell.answer('read_session', JSON.stringify(record('u1')));
  fakeShell.failOnce('delete_session', 'Could not remove session');
  renderApp();
  await screen.findByText('conectado: u1');
  await userEvent.click(screen.getByRole('button', { name: 'logout' }));
  expect(await screen.findByRole('alert')).toHaveTextContent(
    'Você saiu do app, mas não foi possível apagar a sessão salva no aparelho. Tente sair novamente.',
  );
  expect(screen.getByText('desconectado')).toBeInTheDocument();
  await userEvent.click(screen.getByRole('button', { name: 'Limpar sessão' }));
  await waitFor(() => expect(screen.queryByRole('alert')).not.toBeInTheDocument());
  expect(fakeShell.callsOf('delete_session')).toHaveLength(2);
});

test('a failed focus-alert reset at logout goes to the native error toast', async () => {
  fakeShell.answer('read_session', JSON.stringify(record('u1')));
  fakeShell.fail('schedule_focus', 'Denied');
  const messages: string[] = [];
  const onError = (e: Event) => messages.push((e as CustomEvent<string>).detail);
  window.addEventListener('native:error', onError);
  renderApp();
  await screen.findByText('conectado: u1');
  await userEvent.click(screen.getByRole('button', { name: 'logout' }));
  await waitFor(() => expect(messages).toEqual(['Denied']));
  window.removeEventListener('native:error', onError);
});

test.each([
  [401, 'desconectado'],
  [403, 'conectado: u1'],
])('"auth:unauthorized" with status %i leaves the app %s', async (status, shown) => {
  fakeShell.answer('read_session', JSON.stringify(record('u1')));
  renderApp();
  await screen.findByText('conectado: u1');
  act(() => {
    window.dispatchEvent(new CustomEvent('auth:unauthorized', { detail: { status } }));
  });
  expect(screen.getByText(shown)).toBeInTheDocument();
});

test('a sign-out while the sign-in is writing the vault cancels the sign-in', async () => {
  renderApp();
  await screen.findByText('desconectado');
  const write = fakeShell.hold('write_session');
  await userEvent.click(screen.getByRole('button', { name: 'login' }));
  await write.called;
  act(() => {
    window.dispatchEvent(new CustomEvent('auth:unauthorized', { detail: { status: 401 } }));
  });
  write.resolve();
  expect(await screen.findByText('falhou: O login foi cancelado.')).toBeInTheDocument();
  expect(screen.getByText('desconectado')).toBeInTheDocument();
  expect(currentSession()).toBeNull();
  await waitFor(() => expect(fakeShell.commands().filter((c) => c.endsWith('_session'))).toEqual(['read_session', 'write_session', 'delete_session']));
});

test('a restore that settles after unmount changes nothing', async () => {
  const read = fakeShell.hold('read_session');
  const { unmount } = renderApp();
  unmount();
  read.resolve(JSON.stringify(record('u1')));
  await act(async () => {});
  expect(screen.queryByText('conectado: u1')).not.toBeInTheDocument();
});

// A composer shown only while signed in, as the pages' composers are.
function KeptComposer() {
  const { value, set } = useDraft('probe-composer', '', {
    parse: (stored) => (typeof stored === 'string' ? stored : null),
    keep: (text) => (text !== '' ? text : null),
  });
  return <textarea aria-label="rascunho" value={value} onChange={(event) => set(event.target.value)} />;
}

function SignedInComposer() {
  return useAuth().isAuthenticated ? <KeptComposer /> : null;
}

const renderWithComposer = () =>
  render(
    <AuthProvider>
      <Probe />
      <SignedInComposer />
    </AuthProvider>,
  );

describe('the text being written at a sign-out', () => {
  // The last keystrokes are still inside the pause before their draft is written.
  test.each([
    { name: 'a rejected token keeps it for the same user', unauthorized: 1, next: 'u1', back: 'meia frase' },
    { name: 'a burst of rejected requests keeps it for the same user', unauthorized: 7, next: 'u1', back: 'meia frase' },
    { name: 'a rejected token keeps it from anyone else', unauthorized: 1, next: 'u2', back: '' },
    { name: 'a sign-out the user chose purges it', unauthorized: 0, next: 'u1', back: '' },
  ])('$name', async ({ unauthorized, next, back }) => {
    fakeShell.answer('read_session', JSON.stringify(record('u1')));
    service.route('POST', '/auth/login', json(200, { token: `tok-${next}`, user_id: next, email: 'x@example.com', name: 'X' }));
    renderWithComposer();
    await userEvent.type(await screen.findByLabelText('rascunho'), 'meia frase');
    if (unauthorized > 0) {
      act(() => {
        for (let i = 0; i < unauthorized; i += 1) raiseUnauthorized();
      });
    } else await userEvent.click(screen.getByRole('button', { name: 'logout' }));
    expect(await screen.findByText('desconectado')).toBeInTheDocument();
    expect(screen.queryByLabelText('rascunho')).not.toBeInTheDocument();
    // No write that waited for a pause lands after the sign-out.
    await new Promise((resolve) => setTimeout(resolve, 400));

    await userEvent.click(screen.getByRole('button', { name: 'login' }));
    expect(await screen.findByText(`conectado: ${next}`)).toBeInTheDocument();
    expect(screen.getByLabelText('rascunho')).toHaveValue(back);
  });

  test('"Limpar sessão" after a forced sign-out whose removal failed keeps it', async () => {
    fakeShell.answer('read_session', JSON.stringify(record('u1')));
    fakeShell.failOnce('delete_session', 'Could not remove session');
    renderWithComposer();
    await userEvent.type(await screen.findByLabelText('rascunho'), 'meia frase');
    act(() => raiseUnauthorized());
    await userEvent.click(await screen.findByRole('button', { name: 'Limpar sessão' }));
    await waitFor(() => expect(fakeShell.callsOf('delete_session')).toHaveLength(2));

    await userEvent.click(screen.getByRole('button', { name: 'login' }));
    expect(await screen.findByText('conectado: u1')).toBeInTheDocument();
    expect(screen.getByLabelText('rascunho')).toHaveValue('meia frase');
  });
});
