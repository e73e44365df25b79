import { act, fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { fakeApi } from '../test/fakeApi';
import { fakeShell } from '../test/fakeShell';
import { settle } from '../test/settle';
import { makeGrant } from '../test/workspaceRecords';
import IntegrationsPage from './IntegrationsPage';
import { McpGrantCard } from './McpGrantCard';
import { Permissions } from './Permissions';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));
vi.mock('../core/AuthProvider', () => ({ useAuth: () => ({ user: { user_id: 'u-ana', email: 'ana@exemplo.com.br', name: 'Ana' } }) }));

const KEY = 'qm_SEGREDO_abcdef123456';

beforeEach(() => {
  fakeApi.reset();
  fakeShell.reset();
  localStorage.clear();
  sessionStorage.clear();
  window.location.hash = '#/integrations';
  fakeApi.answer('listMcpAccess', []);
  fakeApi.answer('getMcpConfig', { url: 'https://app.quillmark.app/mcp/' });
});

const snippet = () => screen.getByLabelText('Configuração').textContent ?? '';

describe('access list', () => {
  it('creates a key shown once, only in the page, and forgets it when closed', async () => {
    const log = vi.spyOn(console, 'log');
    const error = vi.spyOn(console, 'error');
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    fakeApi.answer('createMcpAccess', { name: 'Professor', token: KEY });
    renderStrict(<IntegrationsPage />);
    await settle();
    expect(snippet()).toContain('"Authorization": "Bearer <SUA_CHAVE>"');

    fireEvent.change(screen.getByPlaceholderText('Meu agente professor'), { target: { value: '  Professor  ' } });
    fireEvent.change(screen.getByLabelText('Validade'), { target: { value: 'unlimited' } });
    fireEvent.click(screen.getByRole('button', { name: /Criar chave/ }));
    await settle();
    expect(fakeApi.callsOf('createMcpAccess')).toEqual([[{ name: 'Professor', scopes: ['study:read', 'cards:read'], expires_in_days: null }]]);
    expect(screen.getByLabelText('Chave MCP')).toHaveValue(KEY);
    expect(snippet()).toContain(`Bearer ${KEY}`);
    expect(screen.getByPlaceholderText('Meu agente professor')).toHaveValue('');

    fireEvent.click(screen.getByRole('button', { name: /Copiar chave/ }));
    await settle();
    expect(writeText).toHaveBeenCalledWith(KEY);
    expect(screen.getByRole('status')).toHaveTextContent('Copiado.');

    const stored = JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }) + window.location.href;
    expect(stored).not.toContain(KEY);
    expect(JSON.stringify([...log.mock.calls, ...error.mock.calls])).not.toContain(KEY);

    fireEvent.click(screen.getByRole('button', { name: 'Fechar chave' }));
    expect(screen.queryByLabelText('Chave MCP')).toBeNull();
    expect(snippet()).not.toContain(KEY);
    expect(snippet()).toContain('<SUA_CHAVE>');
  });

  it('shows the fixed message when copying is refused and the service error when a load fails', async () => {
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: vi.fn().mockRejectedValue(new Error('no')) }, configurable: true });
    fakeApi.fail('getMcpConfig', 503, 'Serviço indisponível');
    renderStrict(<IntegrationsPage />);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Serviço indisponível');
    expect(screen.getByText('https://app.quillmark.app/mcp/')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: /Copiar configuração/ }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Não foi possível copiar. Selecione o texto e copie manualmente.');
  });

  it('saves a rescoped grant and revokes without asking', async () => {
    fakeApi.answer('listMcpAccess', [makeGrant({ id: 'g1', name: 'Tutor', scopes: ['study:read'] })]);
    renderStrict(<IntegrationsPage />);
    await settle();
    const card = screen.getByRole('article', { name: 'Tutor' });
    fireEvent.click(within(card).getByLabelText('Tutor · Cards de tarefas · Remover'));
    fireEvent.click(within(card).getByRole('button', { name: 'Salvar permissões' }));
    await settle();
    expect(fakeApi.callsOf('updateMcpAccess')).toEqual([['g1', { name: 'Tutor', scopes: ['cards:delete', 'cards:read', 'study:read'] }]]);
    fireEvent.click(within(screen.getByRole('article', { name: 'Tutor' })).getByRole('button', { name: /Revogar acesso/ }));
    await settle();
    expect(fakeApi.callsOf('revokeMcpAccess')).toEqual([['g1']]);
    // Two reads at mount (strict mode), one after each change.
    expect(fakeApi.callsOf('listMcpAccess')).toHaveLength(4);
  });

  it('reads a grant answered without scopes as one with none', async () => {
    const { scopes: _none, ...bare } = makeGrant({ id: 'g2', name: 'Leitor' });
    fakeApi.answer('listMcpAccess', [bare, makeGrant({ id: 'g3', name: 'Tutor' })]);
    renderStrict(<IntegrationsPage />);
    await settle();
    const card = screen.getByRole('article', { name: 'Leitor' });
    expect(within(card).getAllByRole('checkbox').filter((box) => (box as HTMLInputElement).checked)).toEqual([]);
    const save = within(card).getByRole('button', { name: 'Salvar permissões' });
    expect(save).toBeDisabled();
    fireEvent.click(within(card).getByLabelText('Leitor · Estudo · Consultar'));
    expect(save).toBeEnabled();
    fireEvent.click(save);
    await settle();
    expect(fakeApi.callsOf('updateMcpAccess')).toEqual([['g2', { name: 'Leitor', scopes: ['study:read'] }]]);
    expect(screen.getByRole('article', { name: 'Tutor' })).toBeInTheDocument();
  });
});

describe('McpGrantCard', () => {
  const props = { onUpdate: () => {}, onRevoke: () => {}, busy: false };

  it('disables saving again when the old name is typed back', () => {
    renderStrict(<McpGrantCard grant={makeGrant({ name: 'Tutor' })} {...props} />);
    const field = screen.getByLabelText('Nome de Tutor');
    const save = screen.getByRole('button', { name: 'Salvar permissões' });
    expect(save).toBeDisabled();
    fireEvent.change(field, { target: { value: 'Tutor 2' } });
    expect(save).toBeEnabled();
    fireEvent.change(field, { target: { value: 'Tutor' } });
    expect(save).toBeDisabled();
  });

  it.each([
    [{ revoked_at: '2026-01-01T00:00:00Z', active: true }, 'Revogado'],
    [{ active: false }, 'Expirado'],
  ])('a grant %j reads %s, read-only and without buttons', (over, status) => {
    renderStrict(<McpGrantCard grant={makeGrant({ name: 'Tutor', ...over })} {...props} />);
    expect(screen.getByText(status)).toBeInTheDocument();
    expect(screen.queryAllByRole('button')).toEqual([]);
    expect(screen.getByLabelText('Nome de Tutor')).toBeDisabled();
  });

  it('reads "Sem limite" without an expiry', () => {
    renderStrict(<McpGrantCard grant={makeGrant({ expires_at: null, token_prefix: 'qm_x' })} {...props} />);
    expect(screen.getByText('qm_x… · Sem limite · ainda não utilizado')).toBeInTheDocument();
  });
});

it('keeps the preset order until the first change, then sorts', () => {
  const onChange = vi.fn();
  renderStrict(<Permissions scopes={['study:read', 'cards:read']} onChange={onChange} name="Novo acesso" />);
  fireEvent.click(screen.getByLabelText('Novo acesso · Estudo · Remover'));
  expect(onChange).toHaveBeenCalledWith(['cards:read', 'study:delete', 'study:read']);
});

describe('consent', () => {
  const request = { client_name: 'Agente <i>local</i>', redirect_uri: 'http://127.0.0.1:33418/callback', scopes: ['study:read', 'study:write', 'cards:delete'] };

  async function openConsent(answer: unknown = request) {
    fakeApi.answer('getMcpOAuthRequest', answer);
    window.location.hash = '#/integrations/authorize?request=req-1';
    renderStrict(<IntegrationsPage />);
    expect(screen.getByRole('status')).toHaveTextContent('Carregando pedido…');
    await settle();
  }

  it('ticks only asked reads and offers no checkbox that was not asked', async () => {
    await openConsent();
    // Read at mount, twice under strict mode.
    expect(fakeApi.callsOf('getMcpOAuthRequest')).toEqual([['req-1'], ['req-1']]);
    expect(screen.getByText('Conta: ana@exemplo.com.br')).toBeInTheDocument();
    expect(screen.getByText('Agente <i>local</i>')).toBeInTheDocument();
    expect(screen.getByText('http://127.0.0.1:33418')).toBeInTheDocument();
    const boxes = screen.getAllByRole('checkbox');
    expect(boxes.map((b) => [b.getAttribute('aria-label'), (b as HTMLInputElement).checked])).toEqual([
      ['Consentimento · Estudo · Consultar', true],
      ['Consentimento · Estudo · Criar e editar', false],
      ['Consentimento · Cards de tarefas · Remover', false],
    ]);
  });

  it('sends no implied read the agent never asked for', async () => {
    fakeApi.answer('decideMcpOAuthRequest', { redirect_url: 'http://127.0.0.1:33418/callback?code=1' });
    await openConsent();
    fireEvent.click(screen.getByLabelText('Consentimento · Cards de tarefas · Remover'));
    fireEvent.change(screen.getByLabelText('Validade do acesso'), { target: { value: '365' } });
    fireEvent.click(screen.getByRole('button', { name: 'Autorizar acesso' }));
    await settle();
    expect(fakeApi.callsOf('decideMcpOAuthRequest')).toEqual([['req-1', { approve: true, scopes: ['cards:delete', 'study:read'], expires_in_days: 365 }]]);
  });

  it.each([
    ['https://agente.example/cb?code=1', true],
    ['http://127.0.0.1:33418/callback?code=1', true],
    ['javascript:alert(1)', false],
    ['data:text/html,oi', false],
    ['file:///etc/passwd', false],
    ['agente://cb', false],
  ])('follows %s: %s', async (redirect, followed) => {
    fakeApi.answer('decideMcpOAuthRequest', { redirect_url: redirect });
    await openConsent();
    fireEvent.click(screen.getByRole('button', { name: 'Recusar' }));
    await settle();
    const opened = fakeShell.calls.filter((c) => c.cmd === 'opener.open_url').map((c) => c.args.url);
    if (followed) {
      expect(opened).toEqual([new URL(redirect).href]);
      expect(window.location.hash).toBe('#/integrations');
      expect(screen.getByRole('heading', { name: /Agentes externos via MCP/ })).toBeInTheDocument();
    } else {
      expect(opened).toEqual([]);
      expect(screen.getByRole('alert')).toHaveTextContent('O endereço de retorno do agente não é seguro. Nada foi aberto.');
      expect(screen.getByRole('button', { name: 'Recusar' })).toBeEnabled();
    }
  });

  it.each([
    ['an unreadable address', 'não é endereço', 'endereço inválido'],
    ['a script address', 'javascript:alert(1)', 'javascript:'],
    ['plain http off this machine', 'http://agente.example/cb', 'http://agente.example'],
  ])('shows %s as its origin and cannot authorise for it', async (_name, redirect, shown) => {
    await openConsent({ ...request, redirect_uri: redirect });
    expect(screen.getByText(shown)).toBeInTheDocument();
    expect(screen.getByLabelText('Consentimento · Estudo · Consultar')).toBeChecked();
    expect(screen.getByRole('button', { name: 'Autorizar acesso' })).toBeDisabled();
  });

  it('grants only drawn, ticked scopes and lists the asked ones it cannot show as not granted', async () => {
    fakeApi.answer('decideMcpOAuthRequest', { redirect_url: 'http://127.0.0.1:33418/callback?code=1' });
    await openConsent({ ...request, scopes: ['study:read', 'notes:read', 'cards:share'] });
    expect(screen.getAllByRole('checkbox').map((b) => b.getAttribute('aria-label'))).toEqual(['Consentimento · Estudo · Consultar']);
    expect(screen.getByText(/^Pedidas pelo agente e não concedidas/)).toHaveTextContent('notes:read, cards:share');
    fireEvent.click(screen.getByRole('button', { name: 'Autorizar acesso' }));
    await settle();
    expect(fakeApi.callsOf('decideMcpOAuthRequest')).toEqual([['req-1', { approve: true, scopes: ['study:read'], expires_in_days: 90 }]]);
  });

  it('cannot authorise when only undrawn scopes are asked', async () => {
    await openConsent({ ...request, scopes: ['notes:read'] });
    expect(screen.queryAllByRole('checkbox')).toEqual([]);
    expect(screen.getByRole('button', { name: 'Autorizar acesso' })).toBeDisabled();
  });

  it('shows the host’s refusal to open the return address', async () => {
    fakeApi.answer('decideMcpOAuthRequest', { redirect_url: 'https://agente.example/cb?code=1' });
    fakeShell.fail('opener.open_url', 'Nenhum navegador disponível.');
    await openConsent();
    fireEvent.click(screen.getByRole('button', { name: 'Autorizar acesso' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Nenhum navegador disponível.');
    expect(screen.getByRole('button', { name: 'Autorizar acesso' })).toBeEnabled();
  });

  it('shows a failed request and leaves for the list on the link', async () => {
    fakeApi.fail('getMcpOAuthRequest', 404, 'Pedido não encontrado');
    window.location.hash = '#/integrations/authorize?request=x';
    renderStrict(<IntegrationsPage />);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Pedido não encontrado');
    await act(async () => {
      window.location.hash = '#/integrations';
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
    await settle();
    expect(screen.getByText('Agentes externos via MCP')).toBeInTheDocument();
  });
});
