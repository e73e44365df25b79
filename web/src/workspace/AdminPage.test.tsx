import { act, fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { fakeApi } from '../test/fakeApi';
import { fakeShell } from '../test/fakeShell';
import { settle } from '../test/settle';
import { ALL_CAPABILITIES, adminPaths, makeCustomer, makeCustomerDetail, makeStep, staffService } from '../test/adminRecords';
import AdminPage, { NO_ACCESS_TEXT } from './AdminPage';
import { DELETE_FAILED } from './adminController';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));

beforeEach(() => {
  fakeApi.reset();
  fakeShell.reset();
  localStorage.clear();
  sessionStorage.clear();
});

afterEach(() => vi.useRealTimers());

const adminCalls = () => fakeApi.callsOf('admin');
const gets = () => adminPaths(adminCalls());
const button = (name: string | RegExp) => screen.getByRole('button', { name });
const dialog = () => screen.getByRole('dialog', { name: 'Confirmar ação administrativa' });

function customersAnswer(total: number, count = 30) {
  return (_path: string, _body: unknown, query: URLSearchParams) => ({
    total,
    results: Array.from({ length: Math.min(count, Math.max(0, total - Number(query.get('offset')))) }, (_, i) =>
      makeCustomer({ user_id: `u-${Number(query.get('offset')) + i}` }),
    ),
  });
}

// Strict mode runs the mount's effects twice: the access is asked twice, then a section's first read.
describe('access', () => {
  it('opens the first held section and offers only the held sections', async () => {
    fakeApi.answer('admin', staffService({ access: ['traces:read', 'audit:read'], 'GET traces': { results: [] } }));
    renderStrict(<AdminPage />);
    expect(screen.getByRole('status')).toHaveTextContent('Carregando…');
    await settle();
    const sections = screen.getAllByRole('button', { pressed: true }).concat(screen.getAllByRole('button', { pressed: false }));
    expect(sections.map((b) => b.textContent)).toEqual(['Tracings', 'Auditoria']);
    expect(button('Tracings')).toHaveClass('n-btn-primary');
    expect(gets()).toEqual(['access', 'access', 'traces?page=1&days=7']);
  });

  it.each([
    ['no capability', () => fakeApi.answer('admin', staffService({ access: [] })), null],
    ['a failed request', () => fakeApi.fail('admin', 503, 'Serviço fora do ar'), 'Serviço fora do ar'],
  ])('%s shows the no-access card and asks nothing more', async (_name, script, message) => {
    script();
    renderStrict(<AdminPage />);
    await settle();
    expect(screen.getByText(NO_ACCESS_TEXT)).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
    if (message) expect(screen.getByRole('alert')).toHaveTextContent(message);
    else expect(screen.queryByRole('alert')).toBeNull();
    expect(gets()).toEqual(['access', 'access']);
  });

  it('stays on the customers without any section capability', async () => {
    fakeApi.answer('admin', staffService({ access: ['support:read'], 'GET customers': { total: 0, results: [] } }));
    renderStrict(<AdminPage />);
    await settle();
    expect(gets()).toEqual(['access', 'access', 'customers?q=&offset=0&limit=30']);
    expect(screen.getByText('0 clientes')).toBeInTheDocument();
  });
});

describe('customers', () => {
  it('pages by 30 up to the total and searches from page 1', async () => {
    fakeApi.answer('admin', staffService({ access: ['customers:read'], 'GET customers': customersAnswer(61) }));
    renderStrict(<AdminPage />);
    await settle();
    expect(button('Anterior')).toBeDisabled();
    fireEvent.click(button('Próxima'));
    await settle();
    fireEvent.click(button('Próxima'));
    await settle();
    expect(gets().at(-1)).toBe('customers?q=&offset=60&limit=30');
    expect(screen.getByText('Página 3')).toBeInTheDocument();
    expect(button('Próxima')).toBeDisabled();

    fireEvent.change(screen.getByRole('textbox', { name: 'Buscar clientes' }), { target: { value: 'ana & bia' } });
    fireEvent.click(button('Buscar'));
    await settle();
    expect(gets().at(-1)).toBe('customers?q=ana%20%26%20bia&offset=0&limit=30');
    expect(screen.getByText('Página 1')).toBeInTheDocument();
  });

  it('opens a customer by an id that stays one path segment, with the buttons its capabilities allow', async () => {
    const detail = makeCustomerDetail({ id: 'x/delete', name: 'Ana Lima' });
    fakeApi.answer(
      'admin',
      staffService({
        access: ['customers:read', 'support:read'],
        'GET customers': { total: 1, results: [makeCustomer({ user_id: 'x/delete', name: 'Ana Lima', status: 'suspended' })] },
        'GET customers/x%2Fdelete': detail,
      }),
    );
    renderStrict(<AdminPage />);
    await settle();
    expect(screen.getByText('Suspenso')).toBeInTheDocument();
    fireEvent.click(button(/Ana Lima/));
    await settle();
    expect(gets().at(-1)).toBe('customers/x%2Fdelete');
    const card = screen.getByRole('region', { name: 'Ana Lima' });
    expect(within(card).getByText('Ativa')).toBeInTheDocument();
    expect(within(card).getByText('Cálculo I · nível 7 · ACTIVE')).toBeInTheDocument();
    expect(within(card).getByText('Atendimento')).toBeInTheDocument();
    expect(within(card).getByText('Tempo esgotado.')).toBeInTheDocument();
    expect(within(card).queryByRole('button', { name: 'Suspender' })).toBeNull();
    const support = within(card).getByRole('button', { name: 'Acessar como cliente' });
    expect(support).toBeDisabled();
    expect(support).toHaveAttribute('title', 'Abra o console no navegador para iniciar suporte');
    expect(screen.queryByRole('search')).toBeNull();
    expect(screen.queryByRole('navigation', { name: 'Páginas' })).toBeNull();
    fireEvent.click(button('Voltar'));
    expect(screen.getByRole('search')).toBeInTheDocument();
  });
});

describe('account actions', () => {
  function staffWith(extra: Record<string, unknown>, status = 'active') {
    let current = status;
    fakeApi.answer(
      'admin',
      staffService({
        access: ALL_CAPABILITIES,
        'GET customers': { total: 1, results: [makeCustomer({ user_id: 'u-7', name: 'Bruno Dias' })] },
        'GET customers/u-7': () => makeCustomerDetail({ id: 'u-7', name: 'Bruno Dias', email: 'bruno@exemplo.com.br', status: current }),
        'PATCH customers/u-7/status': (_p: string, body: unknown) => {
          current = (body as { status: string }).status;
          return { ok: true };
        },
        ...extra,
      }),
    );
  }

  async function openAction(name: string) {
    const view = renderStrict(<AdminPage />);
    await settle();
    fireEvent.click(button(/Bruno Dias/));
    await settle();
    const opener = button(name);
    opener.focus();
    fireEvent.click(opener);
    return { opener, view };
  }

  it('suspends with the reason as typed once it has 3 characters, then shows the account suspended', async () => {
    staffWith({});
    const { opener } = await openAction('Suspender');
    expect(within(dialog()).getByRole('heading')).toHaveTextContent('Alterar status');
    const reason = within(dialog()).getByRole('textbox', { name: 'Motivo' });
    expect(reason).toHaveFocus();
    expect(reason).toHaveAttribute('maxLength', '1000');
    fireEvent.change(reason, { target: { value: 'ab   ' } });
    expect(within(dialog()).getByRole('button', { name: 'Confirmar' })).toBeDisabled();
    fireEvent.change(reason, { target: { value: ' Uso indevido ' } });
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Confirmar' }));
    await settle();
    expect(adminCalls().find((c) => c[1] === 'PATCH')).toEqual(['customers/u-7/status', 'PATCH', { reason: ' Uso indevido ', status: 'suspended' }]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(opener).toHaveFocus();
    expect(screen.getByText('Suspensa')).toBeInTheDocument();
    expect(button('Reativar')).toBeInTheDocument();
    expect(gets().filter((p) => p.startsWith('customers?'))).toHaveLength(2);
  });

  // WebKit gives a clicked button no focus: the dialog then has no opener to hand the focus back
  // to, and a customer opened from the list replaces the button that opened it.
  it.each<[string, (opener: HTMLElement) => void]>([
    ['opened by a click that gave no focus', () => undefined],
    ['opened from the keyboard', (opener) => opener.focus()],
  ])('the focus after "Confirmar" stays on the customer, %s', async (_how, focusOpener) => {
    staffWith({});
    renderStrict(<AdminPage />);
    await settle();
    const row = button(/Bruno Dias/);
    row.focus();
    fireEvent.click(row);
    await settle();
    expect(screen.getByRole('heading', { name: 'Bruno Dias' })).toHaveFocus();
    const opener = button('Suspender');
    (document.activeElement as HTMLElement | null)?.blur();
    focusOpener(opener);
    fireEvent.click(opener);
    fireEvent.change(within(dialog()).getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Uso indevido' } });
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Confirmar' }));
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).not.toBe(document.body);
    expect(screen.getByRole('region', { name: 'Bruno Dias' })).toContainElement(document.activeElement as HTMLElement);
  });

  it('keeps the focus inside with Tab, closes on Escape, and keeps what was typed when the request fails', async () => {
    staffWith({});
    fakeApi.answer('admin', (args: unknown[]) => {
      if (args[1] === 'POST') throw Object.assign(new Error('Sessões indisponíveis.'), { status: 503 });
      return staffService({ access: ALL_CAPABILITIES, 'GET customers': { total: 0, results: [] }, 'GET customers/u-7': makeCustomerDetail({ id: 'u-7', name: 'Bruno Dias' }) })(args);
    });
    renderStrict(<AdminPage />);
    await settle();
    fakeApi.answerOnce('admin', { total: 1, results: [makeCustomer({ user_id: 'u-7', name: 'Bruno Dias' })] });
    fireEvent.click(button('Atualizar'));
    await settle();
    fireEvent.click(button(/Bruno Dias/));
    await settle();
    fireEvent.click(button('Revogar sessões'));
    const close = within(dialog()).getByRole('button', { name: 'Fechar' });
    const reason = within(dialog()).getByRole('textbox', { name: 'Motivo' });
    fireEvent.change(reason, { target: { value: 'Acesso estranho' } });
    const confirm = within(dialog()).getByRole('button', { name: 'Confirmar' });
    confirm.focus();
    fireEvent.keyDown(confirm, { key: 'Tab' });
    expect(close).toHaveFocus();
    fireEvent.keyDown(close, { key: 'Tab', shiftKey: true });
    expect(confirm).toHaveFocus();
    fireEvent.click(confirm);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Sessões indisponíveis.');
    expect(within(dialog()).getByRole('textbox', { name: 'Motivo' })).toHaveValue('Acesso estranho');
    fireEvent.keyDown(dialog(), { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('with the focus outside the dialog (a click on the backdrop), Tab comes back in and Escape still closes', async () => {
    staffWith({});
    const { opener } = await openAction('Revogar sessões');
    const close = within(dialog()).getByRole('button', { name: 'Fechar' });
    const reason = within(dialog()).getByRole('textbox', { name: 'Motivo' });
    expect(reason).toHaveFocus();
    fireEvent.change(reason, { target: { value: 'Acesso estranho' } });
    const confirm = within(dialog()).getByRole('button', { name: 'Confirmar' });
    reason.blur();
    fireEvent.keyDown(document.body, { key: 'Tab' });
    expect(close).toHaveFocus();
    close.blur();
    fireEvent.keyDown(document.body, { key: 'Tab', shiftKey: true });
    expect(confirm).toHaveFocus();
    confirm.blur();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(opener).toHaveFocus();
  });

  it('exports the archive under a safe name through a link released a second later', async () => {
    vi.useFakeTimers();
    staffWith({});
    const archive = new Blob(['PK']);
    fakeApi.answer('exportCustomerArchive', archive);
    const createObjectURL = vi.fn(() => 'blob:arquivo');
    const revokeObjectURL = vi.fn();
    Object.assign(URL, { createObjectURL, revokeObjectURL });
    const clicks: HTMLAnchorElement[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(this);
    });
    await openAction('Exportar dados');
    fireEvent.change(within(dialog()).getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Portabilidade' } });
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Confirmar' }));
    await settle();
    expect(fakeApi.callsOf('exportCustomerArchive')).toEqual([['u-7', 'Portabilidade']]);
    expect(createObjectURL).toHaveBeenCalledWith(archive);
    expect(clicks.map((a) => a.download)).toEqual(['quillmark-u-7.zip']);
    expect(revokeObjectURL).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(revokeObjectURL).toHaveBeenCalledWith('blob:arquivo');
    click.mockRestore();
  });

  it('deletes with the e-mail, follows the job every 1.5 s and keeps the dialog through a failure', async () => {
    vi.useFakeTimers();
    staffWith({ 'POST customers/u-7/delete': { id: 'job-1', status: 'QUEUED' } });
    fakeApi.answerOnce('getTeachingJob', { id: 'job-1', status: 'RUNNING' });
    fakeApi.answerOnce('getTeachingJob', { id: 'job-1', status: 'ERROR', error: null });
    await openAction('Remover conta');
    expect(within(dialog()).getByText(/Esta ação não pode ser desfeita\./)).toBeInTheDocument();
    fireEvent.change(within(dialog()).getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Pedido do cliente' } });
    const confirm = within(dialog()).getByRole('button', { name: 'Confirmar' });
    expect(confirm).toBeDisabled();
    fireEvent.change(within(dialog()).getByRole('textbox', { name: 'Digite o e-mail do cliente' }), { target: { value: '   ' } });
    expect(confirm).toBeDisabled();
    fireEvent.change(within(dialog()).getByRole('textbox', { name: 'Digite o e-mail do cliente' }), { target: { value: ' bruno@exemplo.com.br ' } });
    fireEvent.click(confirm);
    await settle();
    expect(adminCalls().find((c) => c[1] === 'POST')).toEqual(['customers/u-7/delete', 'POST', { reason: 'Pedido do cliente', confirmation_email: 'bruno@exemplo.com.br' }]);
    fireEvent.keyDown(dialog(), { key: 'Escape' });
    expect(within(dialog()).getByRole('button', { name: 'Fechar' })).toBeDisabled();
    expect(confirm).toBeDisabled();
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(fakeApi.callsOf('getTeachingJob')).toEqual([['job-1']]);
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(2);
    expect(screen.getByRole('alert')).toHaveTextContent(DELETE_FAILED);
    expect(dialog()).toBeInTheDocument();

    fakeApi.answerOnce('getTeachingJob', { id: 'job-1', status: 'READY' });
    const listsBefore = gets().filter((p) => p.startsWith('customers?')).length;
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Confirmar' }));
    await settle();
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('region', { name: 'Bruno Dias' })).toBeNull();
    expect(gets().filter((p) => p.startsWith('customers?'))).toHaveLength(listsBefore + 1);
  });

  it('stops following the job when the page goes away', async () => {
    vi.useFakeTimers();
    staffWith({ 'POST customers/u-7/delete': { id: 'job-1', status: 'QUEUED' } });
    fakeApi.answer('getTeachingJob', { id: 'job-1', status: 'RUNNING' });
    const { view } = await openAction('Remover conta');
    fireEvent.change(within(dialog()).getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Pedido do cliente' } });
    fireEvent.change(within(dialog()).getByRole('textbox', { name: 'Digite o e-mail do cliente' }), { target: { value: 'bruno@exemplo.com.br' } });
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Confirmar' }));
    await settle();
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(1);
    view.unmount();
    await act(() => vi.advanceTimersByTimeAsync(6000));
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(1);
  });
});

describe('traces and audit', () => {
  const at = (seconds: number) => new Date(Date.UTC(2026, 2, 5, 12, 0, seconds)).toISOString();
  const trace = (content: boolean) => ({
    id: 'tr-1',
    name: 'study-deep',
    totalCost: 0.0125,
    userId: null,
    steps: [
      makeStep({ id: 'b', name: 'responder', level: 'ERROR', startTime: at(2), endTime: at(6), latency: 4, usage: { input: 20, output: 9 } }),
      makeStep({ id: 'a', name: 'planejar', model: null, startTime: at(0), endTime: at(2), latency: 2, inputUsage: 5, outputUsage: 3, inputCost: 0.001 }),
      makeStep({ id: 'c', name: 'registrar', startTime: at(6) }),
    ].map((step) => (content ? { ...step, input: step.id === 'a' ? { pergunta: 'Por quê?' } : '<b>texto</b>', output: 'ok' } : step)),
  });

  function traceService() {
    fakeApi.answer(
      'admin',
      staffService({
        access: ['traces:read', 'traces:content', 'audit:read'],
        'GET traces': {
          results: [
            { id: 'tr-1', name: 'study-deep', timestamp: at(0), latency: 6, totalCost: 0.5 },
            { id: 'tr-2', name: null, timestamp: null, latency: null, totalCost: null },
            { id: 'tr-3', name: 'speech', timestamp: at(9), latency: 1.234, totalCost: 0.25 },
          ],
        },
        'GET traces/tr-1': (path: string) => trace(path.endsWith('content=true')),
        'GET audit': (_p: string, _b: unknown, query: URLSearchParams) => ({
          results: query.get('offset') === '0' ? [{ id: 'au-1', action: 'Conta suspensa', reason: 'Uso indevido', created_at: at(0), actor_id: 'u-staff', subject_id: 'u-7' }] : [],
        }),
      }),
    );
  }

  it('sums the page, keeps the user filter when a stage is chosen, and reads a trace with its contents as text', async () => {
    traceService();
    renderStrict(<AdminPage />);
    await settle();
    expect(screen.getByRole('region', { name: 'Resumo da página' }).textContent).toMatch(/^Nesta página: 3 execuções · custos conhecidos: US\$\s0,75 · 1 sem custo informado$/);
    expect(button(/^Operação/)).toHaveTextContent('Tempo não informado');
    expect(button(/^speech/)).toHaveTextContent('1.23 s');

    fireEvent.change(screen.getByRole('textbox', { name: 'Filtrar pelo ID do usuário' }), { target: { value: 'u-7' } });
    fireEvent.click(button('Buscar'));
    await settle();
    fireEvent.click(button('Próxima'));
    await settle();
    fireEvent.change(screen.getByRole('combobox', { name: 'Etapa' }), { target: { value: 'speech' } });
    await settle();
    expect(gets().at(-1)).toBe('traces?page=1&days=7&name=speech&user_id=u-7');
    fireEvent.change(screen.getByRole('combobox', { name: 'Período' }), { target: { value: '30' } });
    await settle();
    expect(gets().at(-1)).toBe('traces?page=1&days=30&name=speech&user_id=u-7');

    fireEvent.click(button(/^study-deep/));
    await settle();
    expect(gets().at(-1)).toBe('traces/tr-1?content=false');
    const card = screen.getByRole('region', { name: 'study-deep' });
    expect(within(card).getByText('Usuário: Não associado')).toBeInTheDocument();
    expect(within(card).getAllByRole('listitem').map((li) => li.querySelector('strong')?.textContent)).toEqual(['planejar', 'responder', 'registrar']);
    expect(within(card).getByRole('img', { name: 'Etapa responder, 4.00 segundos' }).firstElementChild).toHaveStyle({ background: 'var(--bad)' });
    expect(within(card).getByText(/Sem modelo/)).toBeInTheDocument();
    expect(within(card).getByText('Tokens: 5 / 3')).toBeInTheDocument();
    expect(within(card).getByText('Tokens: 20 / 9')).toBeInTheDocument();
    expect(within(card).queryByText('Entrada e saída')).toBeNull();

    fireEvent.click(within(card).getByRole('button', { name: 'Ver conteúdo (auditado)' }));
    await settle();
    expect(gets().at(-1)).toBe('traces/tr-1?content=true');
    expect(screen.getAllByText('Entrada e saída')).toHaveLength(3);
    expect(screen.getByText('{\n  "pergunta": "Por quê?"\n}', { normalizer: (t) => t })).toBeInTheDocument();
    expect(screen.getAllByText('<b>texto</b>')).toHaveLength(2);
    expect(document.querySelector('b')).toBeNull();
    expect(localStorage.length + sessionStorage.length).toBe(0);
  });

  it('turns the audit page off after an empty page', async () => {
    traceService();
    renderStrict(<AdminPage />);
    await settle();
    fireEvent.click(button('Auditoria'));
    await settle();
    expect(screen.getByText('Conta suspensa')).toBeInTheDocument();
    expect(screen.getByText(/· responsável u-staff · cliente u-7$/)).toBeInTheDocument();
    fireEvent.click(button('Próxima'));
    await settle();
    expect(gets().at(-1)).toBe('audit?offset=30&limit=30');
    expect(button('Próxima')).toBeDisabled();
    expect(button('Anterior')).toBeEnabled();
  });
});
