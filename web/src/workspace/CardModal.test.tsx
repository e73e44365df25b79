import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import userEvent from '@testing-library/user-event';
import { CardModal, type CardModalProps } from './CardModal';
import { LabelCombobox } from './LabelCombobox';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { makeCard, makeLabel } from '../test/workspaceRecords';
import { signInAs } from '../test/fakeSession';
import { DRAFT_DELAY_MS } from '../core/draftStore';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const estudo = makeLabel({ id: 'l-estudo', name: 'Estudo' });
const leitura = makeLabel({ id: 'l-leitura', name: 'Leitura' });
const acao = makeLabel({ id: 'l-acao', name: 'Ação' });

function open(over: Partial<CardModalProps> = {}) {
  const props: CardModalProps = {
    card: makeCard({ id: 'c-1', title: 'Ler o artigo', difficulty: 5, due: '2026-03-01T01:30:00Z', desc: '', labels: [estudo] }),
    boardLabels: [estudo, leitura, acao],
    onClose: vi.fn(),
    onSaved: vi.fn(),
    onLabelsChanged: vi.fn(),
    onRefreshLabels: vi.fn(),
    onArchive: vi.fn(),
    onStartHunt: vi.fn(),
    onComplete: vi.fn(),
    showAlert: vi.fn(() => Promise.resolve(true)),
    showConfirm: vi.fn(() => Promise.resolve(true)),
    ...over,
  };
  renderStrict(<CardModal {...props} />);
  return props;
}

const combobox = () => screen.getByRole('combobox', { name: 'Buscar ou criar etiqueta' });
const save = () => screen.getByRole('button', { name: 'Salvar' });

beforeEach(() => {
  fakeApi.reset();
  localStorage.clear();
});

describe('saving', () => {
  test('nothing changed: no request, the editor is done', async () => {
    const props = open();
    expect(screen.getByLabelText('Deadline')).toHaveValue('2026-02-28');
    await userEvent.click(save());
    expect(fakeApi.callsOf('updateBoardCard')).toEqual([]);
    expect(props.onSaved).toHaveBeenCalledTimes(1);
  });

  test('sends only what changed: title trimmed, date emptied, a difficulty', async () => {
    const props = open();
    const title = screen.getByRole('textbox', { name: 'Título' });
    await userEvent.clear(title);
    await userEvent.type(title, '  Ler o artigo todo  ');
    await userEvent.click(screen.getByRole('button', { name: 'limpar' }));
    await userEvent.click(within(screen.getByRole('group', { name: 'Dificuldade (energia)' })).getByRole('button', { name: '8' }));
    await userEvent.click(save());
    expect(fakeApi.callsOf('updateBoardCard')).toEqual([['c-1', { title: 'Ler o artigo todo', difficulty: 8, clear_due: true }]]);
    expect(props.onSaved).toHaveBeenCalledTimes(1);
  });

  test('line breaks in the title become blanks', async () => {
    open();
    const title = screen.getByRole('textbox', { name: 'Título' });
    fireEvent.change(title, { target: { value: 'um\ndois' } });
    expect(title).toHaveValue('um dois');
  });

  test('a failed save awaits its alert, keeps the values and enables "Salvar" again, also when the alert is replaced', async () => {
    let closeAlert!: (v: boolean) => void;
    const showAlert = vi.fn(() => new Promise<boolean>((resolve) => (closeAlert = resolve)));
    const props = open({ showAlert });
    fakeApi.fail('updateBoardCard', 500, 'Serviço fora do ar');
    const title = screen.getByRole('textbox', { name: 'Título' });
    await userEvent.type(title, '!');
    await userEvent.click(save());
    expect(showAlert).toHaveBeenCalledWith('Falha ao salvar: Serviço fora do ar');
    expect(save()).toBeDisabled();
    closeAlert(false);
    await settle();
    expect(save()).toBeEnabled();
    expect(title).toHaveValue('Ler o artigo!');
    expect(props.onSaved).not.toHaveBeenCalled();
  });
});

describe('labels', () => {
  test('adding a board label by Enter attaches it, tells the page and empties the field', async () => {
    fakeApi.answer('addCardLabel', { label_id: 'l-acao' });
    const props = open();
    await userEvent.type(combobox(), 'acao{Enter}');
    await settle();
    expect(fakeApi.callsOf('addCardLabel')).toEqual([['c-1', 'Ação']]);
    expect(screen.getByRole('button', { name: 'Remover label Ação' })).toBeInTheDocument();
    expect(props.onLabelsChanged).toHaveBeenCalledTimes(1);
    expect(combobox()).toHaveValue('');
  });

  test('creating a label shows it with the returned id before the board knows it', async () => {
    fakeApi.answer('addCardLabel', { label_id: 'l-new' });
    open();
    await userEvent.type(combobox(), 'Prova final');
    await userEvent.click(screen.getByRole('option', { name: 'Criar “Prova final”' }));
    await settle();
    expect(fakeApi.callsOf('addCardLabel')).toEqual([['c-1', 'Prova final']]);
    expect(screen.getByRole('button', { name: 'Remover label Prova final' })).toBeInTheDocument();
  });

  test('a failed addition alerts and keeps the query', async () => {
    fakeApi.fail('addCardLabel', 502, 'Trello indisponível');
    const props = open();
    await userEvent.type(combobox(), 'Leitura{Enter}');
    await settle();
    expect(props.showAlert).toHaveBeenCalledWith('Falha ao adicionar etiqueta: Trello indisponível');
    expect(combobox()).toHaveValue('Leitura');
    expect(props.onLabelsChanged).not.toHaveBeenCalled();
  });

  test('a label removed while an addition runs stays removed', async () => {
    const held = fakeApi.hold('addCardLabel');
    open();
    await userEvent.type(combobox(), 'Leitura{Enter}');
    await held.called;
    await userEvent.click(screen.getByRole('button', { name: 'Remover label Estudo' }));
    await settle();
    held.resolve({ label_id: 'l-leitura' });
    await settle();
    expect(screen.queryByRole('button', { name: 'Remover label Estudo' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Remover label Leitura' })).toBeInTheDocument();
  });

  test('a failed removal alerts and keeps the chip', async () => {
    fakeApi.fail('removeCardLabel', 500, 'x');
    const props = open();
    await userEvent.click(screen.getByRole('button', { name: 'Remover label Estudo' }));
    await settle();
    expect(props.showAlert).toHaveBeenCalledWith('Falha ao remover label: x');
    expect(screen.getByRole('button', { name: 'Remover label Estudo' })).toBeInTheDocument();
  });

  test('"nenhuma" without labels', () => {
    open({ card: makeCard({ labels: [] }) });
    expect(screen.getByText('nenhuma')).toBeInTheDocument();
  });
});

describe('the description', () => {
  test('a card without one opens editing without the toggle; typing makes it appear', async () => {
    open();
    const area = screen.getByRole('textbox', { name: 'Descrição' });
    expect(area).not.toHaveFocus();
    expect(screen.queryByRole('button', { name: 'Visualizar' })).toBeNull();
    await userEvent.type(area, '**Plano**');
    await userEvent.click(screen.getByRole('button', { name: 'Visualizar' }));
    expect(screen.queryByRole('textbox', { name: 'Descrição' })).toBeNull();
    expect(screen.getByText('Plano').tagName).toBe('STRONG');
  });

  test('a card with one shows it rendered; "Editar" opens the field with the focus', async () => {
    open({ card: makeCard({ desc: 'Fonte: <script>x</script>' }) });
    expect(screen.getByText(/Fonte: <script>x<\/script>/)).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Editar' }));
    expect(screen.getByRole('textbox', { name: 'Descrição' })).toHaveFocus();
  });
});

test('the foot: archive always; focus session and complete only outside Done', async () => {
  const props = open({ card: makeCard({ id: 'c-9', list: 'Doing', minutes: 90 }) });
  expect(screen.getByText(/Tempo investido: 1h 30m \(preservado ao salvar\)/)).toBeInTheDocument();
  await userEvent.click(screen.getByRole('button', { name: 'Sessão de foco' }));
  await userEvent.click(screen.getByRole('button', { name: 'Concluir' }));
  await userEvent.click(screen.getByRole('button', { name: 'Arquivar' }));
  expect([props.onStartHunt, props.onComplete, props.onArchive].map((f) => vi.mocked(f).mock.calls[0][0].id)).toEqual(['c-9', 'c-9', 'c-9']);
});

test('"Fechar" and the backdrop close; a click inside does not', async () => {
  const props = open({ card: makeCard({ list: 'Done' }) });
  expect(screen.queryByRole('button', { name: 'Concluir' })).toBeNull();
  await userEvent.click(screen.getByRole('dialog'));
  expect(props.onClose).not.toHaveBeenCalled();
  await userEvent.click(screen.getByRole('button', { name: 'Fechar' }));
  await userEvent.click(screen.getByRole('dialog').parentElement!);
  expect(props.onClose).toHaveBeenCalledTimes(2);
});

test('a text selection begun in the editor and released over the backdrop keeps it open with its edits', async () => {
  const props = open();
  const title = screen.getByRole('textbox', { name: 'Título' });
  await userEvent.type(title, ' todo');
  const backdrop = screen.getByRole('dialog').parentElement!;
  fireEvent.pointerDown(title);
  fireEvent.pointerUp(backdrop);
  fireEvent.click(backdrop);
  expect(props.onClose).not.toHaveBeenCalled();
  expect(title).toHaveValue('Ler o artigo todo');
  fireEvent.pointerDown(backdrop);
  fireEvent.click(backdrop);
  await settle();
  expect(props.showConfirm).toHaveBeenCalledTimes(1);
  expect(props.onClose).toHaveBeenCalledTimes(1);
});

describe('leaving with changed fields', () => {
  const ways = [
    { way: 'Escape', leave: () => userEvent.keyboard('{Escape}') },
    { way: '"Fechar"', leave: () => userEvent.click(screen.getByRole('button', { name: 'Fechar' })) },
    { way: 'the backdrop', leave: () => userEvent.click(screen.getByRole('dialog').parentElement!) },
  ];

  test.each(ways)('$way asks first; "Continuar editando" keeps the editor and its text', async ({ leave }) => {
    const showConfirm = vi.fn(() => Promise.resolve(false));
    const props = open({ showConfirm, onDismiss: vi.fn() });
    await userEvent.type(screen.getByRole('textbox', { name: 'Descrição' }), 'Um parágrafo inteiro');
    await leave();
    await settle();
    expect(showConfirm).toHaveBeenCalledWith('Descartar as alterações deste card?', { confirmLabel: 'Descartar', cancelLabel: 'Continuar editando', destructive: true });
    expect(props.onClose).not.toHaveBeenCalled();
    expect(props.onDismiss).not.toHaveBeenCalled();
    expect(screen.getByRole('textbox', { name: 'Descrição' })).toHaveValue('Um parágrafo inteiro');
  });

  test.each(ways)('$way with nothing changed leaves at once', async ({ leave }) => {
    const props = open({ onDismiss: vi.fn() });
    await leave();
    expect(props.showConfirm).not.toHaveBeenCalled();
    expect(vi.mocked(props.onClose).mock.calls.length + vi.mocked(props.onDismiss!).mock.calls.length).toBe(1);
  });
});

describe('the draft of the changed fields', () => {
  const card = makeCard({ id: 'c-7', title: 'Ler o artigo', difficulty: 3, desc: '' });

  test('comes back over the card when it opens again; "Descartar" removes it', async () => {
    await signInAs('u1');
    open({ card });
    fireEvent.change(screen.getByRole('textbox', { name: 'Descrição' }), { target: { value: 'Um parágrafo inteiro' } });
    await act(() => new Promise((resolve) => setTimeout(resolve, DRAFT_DELAY_MS)));
    expect(JSON.parse(localStorage.getItem('qm:draft:u1:card-editor:c-7') ?? 'null')).toEqual({ desc: 'Um parágrafo inteiro' });
    cleanup();

    // The title changed elsewhere meanwhile: only the typed field is laid over it.
    const props = open({ card: { ...card, title: 'Ler o artigo todo' } });
    expect(screen.getByRole('textbox', { name: 'Descrição' })).toHaveValue('Um parágrafo inteiro');
    expect(screen.getByRole('textbox', { name: 'Título' })).toHaveValue('Ler o artigo todo');
    await userEvent.click(screen.getByRole('button', { name: 'Fechar' }));
    await settle();
    expect(props.onClose).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('qm:draft:u1:card-editor:c-7')).toBeNull();
  });

  test('a save removes it', async () => {
    await signInAs('u1');
    open({ card });
    await userEvent.type(screen.getByRole('textbox', { name: 'Descrição' }), 'Texto');
    await userEvent.click(save());
    await settle();
    expect(fakeApi.callsOf('updateBoardCard')).toEqual([['c-7', { desc: 'Texto' }]]);
    expect(localStorage.getItem('qm:draft:u1:card-editor:c-7')).toBeNull();
  });
});

describe('LabelCombobox', () => {
  function combo(over: Partial<Parameters<typeof LabelCombobox>[0]> = {}) {
    const onSelect = vi.fn(() => Promise.resolve(true));
    const onRefresh = vi.fn();
    renderStrict(<LabelCombobox labels={[estudo, leitura, acao]} onSelect={onSelect} onRefresh={onRefresh} {...over} />);
    return { onSelect, onRefresh };
  }
  const activeName = () => {
    const id = combobox().getAttribute('aria-activedescendant');
    return id ? document.getElementById(id)?.textContent : null;
  };

  test('focus opens the list and refreshes; ArrowUp stays on the first, ArrowDown stops at the last', async () => {
    const { onRefresh } = combo();
    await userEvent.click(combobox());
    expect(onRefresh).toHaveBeenCalledTimes(1);
    expect(combobox()).toHaveAttribute('aria-expanded', 'true');
    expect(combobox()).toHaveAttribute('aria-controls', screen.getByRole('listbox', { name: 'Etiquetas disponíveis' }).id);
    expect(activeName()).toBe('Ação');
    await userEvent.keyboard('{ArrowUp}');
    expect(activeName()).toBe('Ação');
    await userEvent.keyboard('{ArrowDown}{ArrowDown}{ArrowDown}{ArrowDown}');
    expect(activeName()).toBe('Leitura');
    await userEvent.type(combobox(), 'e');
    expect(activeName()).toBe('Estudo');
  });

  test('Enter on an empty list or while composing chooses nothing', async () => {
    const { onSelect } = combo({ selected: [estudo, leitura, acao] });
    await userEvent.type(combobox(), 'estudo');
    expect(screen.getByText('Nenhuma etiqueta disponível.')).toBeInTheDocument();
    await userEvent.keyboard('{Enter}');
    await userEvent.clear(combobox());
    await userEvent.type(combobox(), 'Nova');
    fireEvent.keyDown(combobox(), { key: 'Enter', isComposing: true });
    expect(onSelect).not.toHaveBeenCalled();
  });

  test('Escape closes the open list without reaching the page; a second Escape does', async () => {
    combo();
    const pageKeys = vi.fn();
    window.addEventListener('keydown', pageKeys);
    await userEvent.click(combobox());
    await userEvent.keyboard('{Escape}');
    expect(combobox()).toHaveAttribute('aria-expanded', 'false');
    expect(pageKeys).not.toHaveBeenCalled();
    await userEvent.keyboard('{Escape}');
    expect(pageKeys).toHaveBeenCalledTimes(1);
    window.removeEventListener('keydown', pageKeys);
  });

  test('while busy nothing is chosen', async () => {
    const { onSelect } = combo({ busy: true });
    expect(combobox()).toBeDisabled();
    fireEvent.keyDown(combobox(), { key: 'Enter' });
    expect(onSelect).not.toHaveBeenCalled();
  });
});
