import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { getEventStream } from '../core/eventStream';
import { App, ONBOARDING_DONE_PREFIX } from './App';

const state = vi.hoisted(() => ({
  auth: {} as Record<string, unknown>,
  mobile: false,
}));

vi.mock('../core/AuthProvider', () => ({ useAuth: () => state.auth }));
vi.mock('../core/useIsMobile', () => ({ useIsMobile: () => state.mobile }));
vi.mock('../core/LoginPage', () => ({ LoginPage: () => <main>Tela de entrada</main> }));
// The assistant is a page of its own tests; here it only shows the request the shell handed it.
vi.mock('../assistant/ArquitetoPage', () => ({
  default: ({ initialRequest }: { initialRequest?: { title: string } | null }) => (
    <section aria-label="Assistente">{initialRequest && <p>Pedido pendente: {initialRequest.title}</p>}</section>
  ),
}));
// The other pages have tests of their own; the shell only needs to show the right one.
const stubPage = vi.hoisted(() => (label: string) => ({ default: () => <section aria-label={label} /> }));
vi.mock('../study/StudyPage', () => stubPage('Estudo'));
vi.mock('../papers/PaperReviewPage', () => stubPage('Paper Review'));
vi.mock('../workspace/WishesPage', () => stubPage('Objetivos'));
vi.mock('../workspace/ProfilePage', () => stubPage('Sobre você'));
vi.mock('../workspace/AnalyticsPage', () => stubPage('Progresso'));
vi.mock('../workspace/IntegrationsPage', () => stubPage('Integrações'));
vi.mock('../core/VersionFooter', () => ({ VersionFooter: () => <footer aria-label="Versão do aplicativo" /> }));
vi.mock('../core/native', () => ({
  notificationPermission: vi.fn(() => Promise.resolve('granted')),
  scheduleFocus: vi.fn(() => Promise.resolve()),
  setFocusWidget: vi.fn(() => Promise.resolve()),
  listenFocusWidgetAction: vi.fn(() => Promise.resolve(() => undefined)),
  reportNativeError: vi.fn(),
}));
// Every endpoint table of the app is this one.
const api = vi.hoisted(() => ({
  admin: vi.fn(),
  getBoard: vi.fn((): Promise<unknown> => Promise.resolve({ columns: [] })),
  getStudyReviewStats: vi.fn((): Promise<unknown> => Promise.resolve({})),
}));
vi.mock('../core/api', () => ({ api, defineApi: () => api }));
vi.mock('../core/eventStream', () => {
  const stream = {
    connect: vi.fn(),
    subscribe: vi.fn(() => () => undefined),
    subscribeStatus: vi.fn(() => () => undefined),
    getStatus: () => 'off',
  };
  return { getEventStream: () => stream };
});
vi.mock('../game/Onboarding', () => ({
  Onboarding: ({ onClose }: { onClose: (created: boolean) => void }) => (
    <div role="dialog" aria-label="Boas-vindas">
      <button onClick={() => onClose(false)}>Pular</button>
      <button onClick={() => onClose(true)}>Criar minha trilha</button>
    </div>
  ),
}));

const ana = { user_id: 'u-ana', email: 'ana@exemplo.com', name: 'Ana Souza' };

function signedIn(extra: Record<string, unknown> = {}) {
  state.auth = {
    token: 't-ana',
    user: ana,
    isAuthenticated: true,
    isNewSignup: false,
    ackNewSignup: vi.fn(),
    logout: vi.fn(),
    ...extra,
  };
}

function signedOut() {
  state.auth = { token: null, user: null, isAuthenticated: false, isNewSignup: false, ackNewSignup: vi.fn(), logout: vi.fn() };
}

async function renderApp(hash = '') {
  window.history.replaceState(null, '', '/' + hash);
  const view = render(<App />);
  await act(async () => undefined);
  return view;
}

const sideNav = () => screen.getByRole('navigation', { name: 'Navegação principal' });

beforeEach(() => {
  state.mobile = false;
  localStorage.clear();
  signedIn();
  vi.mocked(api.admin).mockResolvedValue({ capabilities: [] });
  vi.mocked(getEventStream().connect).mockClear();
});

describe('what the shell shows', () => {
  test('signed out: the sign-in page with the version footer', async () => {
    signedOut();
    await renderApp('#/board');
    expect(screen.getByText('Tela de entrada')).toBeInTheDocument();
    expect(screen.getByRole('contentinfo', { name: 'Versão do aplicativo' })).toBeInTheDocument();
    expect(screen.queryByRole('navigation')).not.toBeInTheDocument();
  });

  test.each([['signed out', signedOut], ['signed in', () => signedIn()]])(
    'the connection check page is shown alone when %s',
    async (_label, setUp) => {
      setUp();
      await renderApp('#/native-check');
      expect(screen.getByRole('heading', { name: 'Prova técnica do Quillmark' })).toBeInTheDocument();
      expect(screen.queryByText('Tela de entrada')).not.toBeInTheDocument();
      expect(screen.queryByRole('navigation')).not.toBeInTheDocument();
      expect(document.title).toBe('Hoje: Quillmark');
    },
  );

  test('an unknown hash shows the Today page, keeps the address and has the Today title', async () => {
    await renderApp('#/xyz');
    expect(await screen.findByRole('region', { name: 'Hoje' }, { timeout: 5000 })).toBeInTheDocument();
    expect(window.location.hash).toBe('#/xyz');
    expect(document.title).toBe('Hoje: Quillmark');
    expect(screen.queryByText('Organize o que precisa fazer e acompanhe cada etapa.')).not.toBeInTheDocument();
  });

  test('the path /admin without a hash opens the console', async () => {
    window.history.replaceState(null, '', '/admin');
    render(<App />);
    expect(await screen.findByRole('region', { name: 'Console' }, { timeout: 5000 })).toBeInTheDocument();
    expect(document.title).toBe('Console: Quillmark');
  });
});

describe('navigation', () => {
  test.each([
    ['Tarefas', 'board', 'Tarefas', 'Tarefas: Quillmark'],
    ['Assistente', 'architect', 'Assistente', 'Assistente: Quillmark'],
    ['Estudo', 'study', 'Estudo', 'Estudo: Quillmark'],
    ['Paper Review', 'papers', 'Paper Review', 'Paper Review: Quillmark'],
    ['Objetivos', 'wishes', 'Objetivos', 'Objetivos: Quillmark'],
    ['Notas', 'notes', 'Notas', 'Notas: Quillmark'],
    ['Sobre você', 'memories', 'Sobre você', 'Sobre você: Quillmark'],
    ['Progresso', 'analytics', 'Progresso', 'Progresso: Quillmark'],
    ['Integrações', 'integrations', 'Integrações', 'Integrações: Quillmark'],
    ['Hoje', 'game', 'Hoje', 'Hoje: Quillmark'],
  ])('"%s" opens #/%s with its page and title', async (label, key, region, title) => {
    await renderApp(key === 'game' ? '#/notes' : '');
    await userEvent.click(within(sideNav()).getByRole('button', { name: label }));
    expect(window.location.hash).toBe(`#/${key}`);
    expect(await screen.findByRole('region', { name: region }, { timeout: 5000 })).toBeInTheDocument();
    expect(document.title).toBe(title);
    expect(within(sideNav()).getByRole('button', { name: label })).toHaveAttribute('aria-current', 'page');
  });

  test('a hash change moves to its page', async () => {
    await renderApp('');
    await act(async () => {
      window.location.hash = '#/study/abc';
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
    expect(await screen.findByRole('region', { name: 'Estudo' }, { timeout: 5000 })).toBeInTheDocument();
  });

  test('"Sair" signs out', async () => {
    await renderApp('');
    await userEvent.click(within(sideNav()).getByRole('button', { name: 'Sair' }));
    expect(state.auth.logout).toHaveBeenCalledTimes(1);
  });
});

describe('after a sign-out', () => {
  test.each([
    ['the console', '/', '#/admin'],
    ['Integrações', '/', '#/integrations'],
    ['a lesson of the study page', '/', '#/study/t-1'],
    ['the console by its path', '/admin', ''],
  ])('left on %s, the address returns to Today and the next sign-in starts there', async (_label, path, hash) => {
    window.history.replaceState(null, '', path + hash);
    const view = render(<App />);
    await act(async () => undefined);
    const entries = window.history.length;
    signedOut();
    view.rerender(<App />);
    await act(async () => undefined);
    expect(window.location.hash).toBe('#/game');
    expect(window.history.length).toBe(entries);
    // The sign-in page names no page of the account that left.
    expect(document.title).toBe('Hoje: Quillmark');
    signedIn({ user: { user_id: 'u-bia', email: 'bia@exemplo.com', name: 'Bia' } });
    view.rerender(<App />);
    expect(await screen.findByRole('region', { name: 'Hoje' }, { timeout: 5000 })).toBeInTheDocument();
    expect(within(sideNav()).getByRole('button', { name: 'Hoje' })).toHaveAttribute('aria-current', 'page');
  });

  test('a start signed out keeps the address it was given', async () => {
    signedOut();
    await renderApp('#/board');
    expect(window.location.hash).toBe('#/board');
  });
});

describe('the staff console', () => {
  test.each([
    ['capabilities', () => Promise.resolve({ capabilities: ['customers'] }), true],
    ['an empty list', () => Promise.resolve({ capabilities: [] }), false],
    ['no list', () => Promise.resolve({}), false],
    ['a 403', () => Promise.reject(Object.assign(new Error('Forbidden'), { status: 403 })), false],
  ])('an answer with %s offers it: %s', async (_label, answer, offered) => {
    vi.mocked(api.admin).mockImplementation(answer as never);
    await renderApp('');
    expect(api.admin).toHaveBeenCalledWith('access');
    expect(within(sideNav()).queryByRole('button', { name: 'Console' }) !== null).toBe(offered);
  });

  test('an answer that arrives after sign-out is dropped', async () => {
    let answer!: (value: unknown) => void;
    vi.mocked(api.admin).mockImplementation(() => new Promise((resolve) => (answer = resolve)) as never);
    const view = await renderApp('');
    signedOut();
    view.rerender(<App />);
    signedIn();
    vi.mocked(api.admin).mockResolvedValue({ capabilities: [] });
    view.rerender(<App />);
    await act(async () => answer({ capabilities: ['customers'] }));
    expect(within(sideNav()).queryByRole('button', { name: 'Console' })).not.toBeInTheDocument();
  });
});

describe('live events', () => {
  test('the stream is connected on mount and on every change of the sign-in state', async () => {
    const connect = vi.mocked(getEventStream().connect);
    const view = await renderApp('');
    expect(connect).toHaveBeenCalledTimes(1);
    signedOut();
    view.rerender(<App />);
    expect(connect).toHaveBeenCalledTimes(2);
  });
});

describe('onboarding', () => {
  test('a new account whose onboarding was done never sees the dialog and is acknowledged at once', async () => {
    localStorage.setItem(ONBOARDING_DONE_PREFIX + 'u-ana', '1');
    signedIn({ isNewSignup: true });
    await renderApp('');
    expect(screen.queryByRole('dialog', { name: 'Boas-vindas' })).not.toBeInTheDocument();
    expect(state.auth.ackNewSignup).toHaveBeenCalledTimes(1);
  });

  test.each([
    ['Pular', '#/notes', 'Notas'],
    ['Criar minha trilha', '#/study', 'Trilhas de estudo'],
  ])('closing with "%s" stores the flag, acknowledges and lands on %s, with the focus on its heading', async (button, hash, heading) => {
    signedIn({ isNewSignup: true });
    await renderApp('#/notes');
    await userEvent.click(within(screen.getByRole('dialog', { name: 'Boas-vindas' })).getByRole('button', { name: button }));
    expect(localStorage.getItem(ONBOARDING_DONE_PREFIX + 'u-ana')).toBe('1');
    expect(state.auth.ackNewSignup).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog', { name: 'Boas-vindas' })).not.toBeInTheDocument();
    expect(window.location.hash).toBe(hash);
    expect(screen.getByRole('heading', { level: 1, name: heading })).toHaveFocus();
  });
});

describe('"Finalizar sprint"', () => {
  test('opens the assistant with the request once confirmed, and it stays pending across page changes', async () => {
    // The side navigation reads the board too, so every read answers the same.
    vi.mocked(api.getBoard).mockResolvedValue({
      can_finalize_sprint: true,
      columns: [{ id: 'done', name: 'Done', cards: [{ id: 'c-1', title: 'Revisar o artigo', list: 'Done', labels: [] }] }],
    });
    onTestFinished(() => {
      vi.mocked(api.getBoard).mockImplementation(() => Promise.resolve({ columns: [] }));
    });
    await renderApp('#/board');
    // The board page loads lazily; wait for its columns before acting.
    await screen.findByRole('region', { name: 'Coluna Done' }, { timeout: 4000 });
    await userEvent.click(await screen.findByRole('button', { name: 'Finalizar sprint' }));
    const confirm = await screen.findByRole('alertdialog', { name: 'Finalizar sprint' });
    expect(confirm).toHaveTextContent('Finalizar a sprint com 1 tarefa(s) concluída(s)?');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Finalizar sprint' }));
    expect(window.location.hash).toBe('#/architect');
    expect(await screen.findByText('Pedido pendente: Finalizar sprint')).toBeInTheDocument();
    await userEvent.click(within(sideNav()).getByRole('button', { name: 'Notas' }));
    await userEvent.click(within(sideNav()).getByRole('button', { name: 'Assistente' }));
    expect(await screen.findByText('Pedido pendente: Finalizar sprint')).toBeInTheDocument();
  });
});

describe('narrow windows', () => {
  beforeEach(() => {
    state.mobile = true;
  });

  const bar = () => screen.getByRole('navigation', { name: 'Navegação principal' });

  test('show the bottom bar and the footer in the main area instead of the side navigation', async () => {
    await renderApp('');
    expect(within(bar()).getAllByRole('button').map((b) => b.textContent)).toEqual(['Hoje', 'Tarefas', 'Assistente', 'Estudo', 'Mais']);
    expect(within(screen.getByRole('main')).getByRole('contentinfo', { name: 'Versão do aplicativo' })).toBeInTheDocument();
  });

  test('"Mais" lists the other pages with "Console" after "Sair" for staff', async () => {
    vi.mocked(api.admin).mockResolvedValue({ capabilities: ['x'] });
    await renderApp('');
    await userEvent.click(within(bar()).getByRole('button', { name: 'Mais' }));
    const sheet = screen.getByRole('dialog', { name: 'Mais' });
    expect(within(sheet).getAllByRole('button').map((b) => b.textContent)).toEqual([
      'Paper Review',
      'Objetivos',
      'Notas',
      'Sobre você',
      'Progresso',
      'Integrações',
      'Sair',
      'Console',
    ]);
    await userEvent.click(within(sheet).getByRole('button', { name: 'Progresso' }));
    expect(screen.queryByRole('dialog', { name: 'Mais' })).not.toBeInTheDocument();
    expect(window.location.hash).toBe('#/analytics');
  });

  test('"Sair" in the sheet closes it and signs out', async () => {
    await renderApp('');
    await userEvent.click(within(bar()).getByRole('button', { name: 'Mais' }));
    await userEvent.click(within(screen.getByRole('dialog', { name: 'Mais' })).getByRole('button', { name: 'Sair' }));
    expect(state.auth.logout).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog', { name: 'Mais' })).not.toBeInTheDocument();
  });
});
