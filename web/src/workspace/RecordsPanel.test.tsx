import { fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { fakeApi } from '../test/fakeApi';
import { makeAuditReport, makeMemory } from '../test/memoryRecords';
import { settle } from '../test/settle';
import { RecordsPanel } from './RecordsPanel';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const sleepNote = makeMemory({ id: 'm-sleep', memory: 'Dorme mal antes de provas.', metadata: { memory_type: 'reflection' } });
const darkMode = makeMemory({ id: 'm-dark', memory: 'Prefere modo escuro.', metadata: { type: 'Preference' } });
const insight = makeMemory({ id: 'm-insight', memory: 'Rende mais de manhã.', metadata: { memory_type: 'insight' } });
const ALL = [sleepNote, darkMode, insight];

beforeEach(() => {
  fakeApi.reset();
  window.localStorage.clear();
  fakeApi.answer('listMemories', { results: ALL });
  fakeApi.answer('memoryAudit', makeAuditReport());
});

async function openPanel() {
  renderStrict(<RecordsPanel />);
  await settle();
}

const rows = () => within(screen.getByRole('list', { name: 'Memórias' })).getAllByRole('listitem').map((li) => li.querySelector('p')?.textContent);
const chip = (name: string) => screen.getByRole('button', { name });

test.each([
  ['ArrowRight', 'Auditoria'],
  ['End', 'Auditoria'],
  ['ArrowLeft', 'Auditoria'],
  ['Home', 'Memórias'],
])('%s on the tab list chooses %s and moves the focus there', async (key, chosen) => {
  await openPanel();
  fireEvent.keyDown(screen.getByRole('tab', { name: 'Memórias' }), { key });
  await settle();
  const tab = screen.getByRole('tab', { name: chosen });
  expect(tab).toHaveAttribute('aria-selected', 'true');
  expect(tab).toHaveFocus();
  expect(screen.getByRole('tabpanel')).toHaveAccessibleName(chosen);
});

describe('the memories tab', () => {
  it('lists the memories with their types and filters them by chip', async () => {
    await openPanel();
    expect(rows()).toEqual(ALL.map((m) => m.memory));
    expect(within(screen.getByRole('group', { name: 'Filtrar por tipo' })).getAllByRole('button').map((b) => b.textContent)).toEqual([
      'todos (3)',
      'sem tipo (1)',
      'preferência (1)',
      'reflexão (1)',
    ]);
    fireEvent.click(chip('preferência (1)'));
    expect(rows()).toEqual(['Prefere modo escuro.']);
    expect(chip('preferência (1)')).toHaveAttribute('aria-pressed', 'true');
  });

  it('searches by meaning, keeps the chips of the full list and deletes from both lists and the cache', async () => {
    await openPanel();
    fakeApi.answer('searchMemories', { results: [{ ...sleepNote, score: 0.8312 }, { ...darkMode, score: 0.41 }] });
    fireEvent.change(screen.getByLabelText('Buscar memórias'), { target: { value: '  sono  ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Buscar' }));
    await settle();
    expect(fakeApi.callsOf('searchMemories')).toEqual([['sono', 10]]);
    expect(rows()).toEqual(['Dorme mal antes de provas.', 'Prefere modo escuro.']);
    expect(screen.getByText('score 0.83')).toBeInTheDocument();
    expect(chip('todos (3)')).toBeInTheDocument();

    const row = screen.getByText('Dorme mal antes de provas.').closest('li')!;
    fireEvent.click(within(row).getByRole('button', { name: 'Apagar memória' }));
    expect(within(row).getByText('Apagar?')).toBeInTheDocument();
    fireEvent.click(within(row).getByRole('button', { name: 'Sim' }));
    await settle();
    expect(fakeApi.callsOf('deleteMemory')).toEqual([['m-sleep']]);
    expect(rows()).toEqual(['Prefere modo escuro.']);
    expect(chip('todos (2)')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Limpar busca' }));
    expect(rows()).toEqual(['Prefere modo escuro.', 'Rende mais de manhã.']);
  });

  it('a deleted record does not come back from the cache when the service is unreachable', async () => {
    await openPanel();
    fireEvent.click(within(screen.getByText('Rende mais de manhã.').closest('li')!).getByRole('button', { name: 'Apagar memória' }));
    fireEvent.click(screen.getByRole('button', { name: 'Sim' }));
    await settle();
    // Another visit while offline: the tab is mounted again and the list read fails.
    fireEvent.click(screen.getByRole('tab', { name: 'Auditoria' }));
    fakeApi.fail('listMemories', 503, 'Serviço indisponível');
    fireEvent.click(screen.getByRole('tab', { name: 'Memórias' }));
    await settle();
    expect(screen.getByRole('status', { name: '' })).toHaveTextContent('Conexão instável');
    expect(rows()).toEqual(['Dorme mal antes de provas.', 'Prefere modo escuro.']);
  });

  it('a blank search shows the full list again and sends nothing', async () => {
    await openPanel();
    fakeApi.answer('searchMemories', { results: [] });
    const field = screen.getByLabelText('Buscar memórias');
    fireEvent.change(field, { target: { value: 'viagem' } });
    fireEvent.submit(field.closest('form')!);
    await settle();
    expect(screen.getByText('Nenhum resultado encontrado.')).toBeInTheDocument();
    fireEvent.change(field, { target: { value: '   ' } });
    expect(screen.getByRole('button', { name: 'Buscar' })).toBeDisabled();
    fireEvent.submit(field.closest('form')!);
    await settle();
    expect(fakeApi.callsOf('searchMemories')).toHaveLength(1);
    expect(rows()).toHaveLength(3);
  });

  it.each([
    ['the list', 'listMemories', 'Falha ao listar'],
    ['a deletion', 'deleteMemory', 'Falha ao apagar'],
  ])('a failure of %s shows its message and keeps what is shown', async (_name, operation, message) => {
    if (operation === 'listMemories') fakeApi.fail('listMemories', 500, message);
    else fakeApi.fail('deleteMemory', 500, message);
    await openPanel();
    if (operation === 'deleteMemory') {
      fireEvent.click(within(screen.getByText('Prefere modo escuro.').closest('li')!).getByRole('button', { name: 'Apagar memória' }));
      fireEvent.click(screen.getByRole('button', { name: 'Sim' }));
      await settle();
      expect(rows()).toHaveLength(3);
    } else {
      expect(screen.getByText('Nenhuma memória ainda.')).toBeInTheDocument();
    }
    expect(screen.getByRole('alert')).toHaveTextContent(message);
  });

  describe('a search answer that is no longer the newest', () => {
    const search = (text: string) => {
      fireEvent.change(screen.getByLabelText('Buscar memórias'), { target: { value: text } });
      fireEvent.click(screen.getByRole('button', { name: 'Buscar' }));
    };

    it('is dropped when it arrives after "Limpar busca"', async () => {
      await openPanel();
      fakeApi.answerOnce('searchMemories', { results: [sleepNote] });
      search('sono');
      await settle();
      const late = fakeApi.hold('searchMemories');
      search('manhã');
      await settle();
      fireEvent.click(screen.getByRole('button', { name: 'Limpar busca' }));
      late.resolve({ results: [insight] });
      await settle();
      expect(rows()).toEqual(ALL.map((m) => m.memory));
      expect(screen.getByLabelText('Buscar memórias')).toHaveValue('');
      expect(screen.queryByRole('button', { name: 'Limpar busca' })).not.toBeInTheDocument();
    });

    it('cannot bring back a record deleted while it was held', async () => {
      await openPanel();
      fakeApi.answerOnce('searchMemories', { results: [sleepNote, darkMode] });
      search('sono');
      await settle();
      const held = fakeApi.hold('searchMemories');
      search('sono e escuro');
      await settle();
      const row = screen.getByText('Dorme mal antes de provas.').closest('li')!;
      fireEvent.click(within(row).getByRole('button', { name: 'Apagar memória' }));
      fireEvent.click(within(row).getByRole('button', { name: 'Sim' }));
      await settle();
      held.resolve({ results: [sleepNote, darkMode] });
      await settle();
      expect(rows()).toEqual(['Prefere modo escuro.']);
      fireEvent.click(screen.getByRole('button', { name: 'Limpar busca' }));
      expect(rows()).toEqual(['Prefere modo escuro.', 'Rende mais de manhã.']);
    });
  });

  it('a double "Sim" sends one deletion, its button waiting for the first', async () => {
    await openPanel();
    const held = fakeApi.hold('deleteMemory');
    const row = screen.getByText('Prefere modo escuro.').closest('li')!;
    fireEvent.click(within(row).getByRole('button', { name: 'Apagar memória' }));
    const yes = within(row).getByRole('button', { name: 'Sim' });
    fireEvent.click(yes);
    fireEvent.click(yes);
    expect(yes).toBeDisabled();
    held.resolve({});
    await settle();
    fireEvent.click(yes);
    await settle();
    expect(fakeApi.callsOf('deleteMemory')).toEqual([['m-dark']]);
    expect(rows()).toEqual(['Dorme mal antes de provas.', 'Rende mais de manhã.']);
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  it('the X of a row cancels its deletion', async () => {
    await openPanel();
    const row = screen.getByText('Prefere modo escuro.').closest('li')!;
    fireEvent.click(within(row).getByRole('button', { name: 'Apagar memória' }));
    fireEvent.click(within(row).getByRole('button', { name: 'Cancelar' }));
    expect(within(row).getByRole('button', { name: 'Apagar memória' })).toBeInTheDocument();
    expect(fakeApi.callsOf('deleteMemory')).toEqual([]);
  });

  it('draws 20,000 memories in slices of 100, in order, and the filter over all of them', async () => {
    const many = Array.from({ length: 20_000 }, (_, i) =>
      makeMemory({ id: `m-${i}`, memory: `Memória ${i + 1}`, metadata: { memory_type: i % 2 === 0 ? 'insight' : 'reflection' } }),
    );
    fakeApi.answer('listMemories', { results: many });
    await openPanel();
    expect(rows()).toEqual(many.slice(0, 100).map((m) => m.memory));
    fireEvent.click(screen.getByRole('button', { name: 'Mostrar mais' }));
    expect(rows()).toEqual(many.slice(0, 200).map((m) => m.memory));
    fireEvent.click(chip('reflexão (10000)'));
    expect(rows()?.[0]).toBe('Memória 2');
    expect(rows()!.length).toBeLessThanOrEqual(200);
  });
});

describe('the audit tab', () => {
  const openAudit = async () => {
    await openPanel();
    fireEvent.click(screen.getByRole('tab', { name: 'Auditoria' }));
    await settle();
  };

  it('shows the totals, the days, the types and the recent events of the period', async () => {
    await openAudit();
    // The mount reads twice under strict mode.
    expect(fakeApi.callsOf('memoryAudit')).toEqual([[7], [7]]);
    expect(screen.getByText('Gravadas').nextSibling).toHaveTextContent('3');
    const days = screen.getByRole('region', { name: 'Por dia' });
    expect(parseFloat((within(days).getByTitle('2 triviais') as HTMLElement).style.width)).toBeCloseTo(200 / 3);
    expect(within(days).getByText('03-10')).toBeInTheDocument();
    expect(screen.getByRole('region', { name: 'Memórias gravadas por tipo' })).toHaveTextContent('conversa 2preferência 1');
    expect(screen.getByText('Eventos recentes (2)')).toBeInTheDocument();
    expect(screen.getByText('bloqueada (segredo)')).toBeInTheDocument();
  });

  it('draws the first 50 of 80 events, an unknown event with the Brain and its name', async () => {
    const recent = Array.from({ length: 80 }, (_, i) => ({ id: `e${i}`, event: i === 0 ? 'REVIEWED' : 'WRITTEN', metadata: {}, created_at: i === 1 ? 'quando?' : '2026-03-10T10:00:00Z' }));
    fakeApi.answer('memoryAudit', makeAuditReport({ recent }));
    await openAudit();
    const events = screen.getByRole('region', { name: 'Eventos recentes' });
    expect(within(events).getByText('Eventos recentes (80)')).toBeInTheDocument();
    expect(within(events).getAllByRole('listitem')).toHaveLength(50);
    expect(within(events).getByText('REVIEWED').querySelector('svg')).toHaveAttribute('data-icon', 'Brain');
  });

  it('reloads for another period, hides empty days and keeps the report when a read fails', async () => {
    await openAudit();
    fakeApi.answer('memoryAudit', makeAuditReport({ by_day: {}, totals: { WRITTEN: 9 } }));
    fireEvent.change(screen.getByLabelText('Período'), { target: { value: '1' } });
    await settle();
    expect(fakeApi.callsOf('memoryAudit')).toEqual([[7], [7], [1]]);
    expect(screen.queryByRole('region', { name: 'Por dia' })).toBeNull();

    fakeApi.fail('memoryAudit', 500, 'Auditoria indisponível');
    fireEvent.click(screen.getByRole('button', { name: 'Recarregar' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Auditoria indisponível');
    expect(screen.getByText('Gravadas').nextSibling).toHaveTextContent('9');
  });

  it('before any report a failure shows zeros and no events', async () => {
    fakeApi.fail('memoryAudit', 500, 'Auditoria indisponível');
    await openAudit();
    expect(screen.getByText('Sensíveis bloqueadas').nextSibling).toHaveTextContent('0');
    expect(screen.getByText('Sem eventos no período')).toBeInTheDocument();
  });

  it('simulates a decision with and without a type, and keeps nothing in storage', async () => {
    await openAudit();
    fakeApi.answerOnce('explainMemoryDecision', { persist: false, reason: 'sensitive_content', sensitive_match: 'sk-exemplo-123', context_pack_preview: '' });
    const field = screen.getByLabelText('Texto para avaliar');
    expect(field.getAttribute('placeholder')).toMatch(/^Ex: "ok" ou "minha key é .*\.\.\." ou "decidi usar Qdrant"$/);
    fireEvent.change(field, { target: { value: 'minha key é sk-exemplo-123' } });
    fireEvent.click(screen.getByRole('button', { name: 'Avaliar' }));
    await settle();
    const result = screen.getByRole('status');
    expect(result).toHaveTextContent('Resultado: BLOQUEADA');
    expect(result).toHaveTextContent('Sensitive match: sk-exemplo-123');
    expect(result).toHaveTextContent('(vazio)');

    fakeApi.answerOnce('explainMemoryDecision', { persist: true, reason: 'salient_new_fact', sensitive_match: null, context_pack_preview: '- decidi usar Qdrant' });
    fireEvent.change(screen.getByLabelText('Tipo de memória'), { target: { value: 'reflection' } });
    fireEvent.change(field, { target: { value: ' decidi usar Qdrant ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Avaliar' }));
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('Resultado: SERIA GRAVADA');
    expect(screen.getByRole('status')).not.toHaveTextContent('Sensitive match');

    expect(fakeApi.callsOf('explainMemoryDecision').map(([body]) => JSON.stringify(body))).toEqual([
      '{"text":"minha key é sk-exemplo-123"}',
      '{"text":"decidi usar Qdrant","metadata":{"memory_type":"reflection"}}',
    ]);
    const stored = JSON.stringify({ ...window.localStorage }) + JSON.stringify({ ...window.sessionStorage });
    expect(stored).not.toMatch(/Qdrant|sk-exemplo/);

    fakeApi.fail('explainMemoryDecision', 500, 'Policy fora do ar');
    fireEvent.click(screen.getByRole('button', { name: 'Avaliar' }));
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('Policy fora do ar');
  });
});
