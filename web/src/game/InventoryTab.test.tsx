import { fireEvent, render, screen, within } from '@testing-library/react';
import { ApiError } from '../core/apiClient';
import { fakeApi } from '../test/fakeApi';
import { signInAs } from '../test/fakeSession';
import { makeItem } from '../test/gameRecords';
import { settle } from '../test/settle';
import { AttributePointsForm } from './AttributePointsForm';
import { InventoryTab } from './InventoryTab';
import { LIST_PART } from '../core/useListWindow';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

beforeEach(async () => {
  fakeApi.reset();
  await signInAs('u1');
});

const sword = makeItem({ id: 's1', name: 'Espada curta', rarity: 'RARE', slot: 'weapon', stats: { FOR: 2 } });
const helm = makeItem({ id: 'h1', name: 'Elmo de couro', rarity: 'UNCOMMON', slot: 'helmet', equipped: true, stats: { VIT: 1 } });
const potion = makeItem({ id: 'p1', name: 'Poção', rarity: 'MYTHIC', slot: '', item_type: 'consumable' });

async function mount(items = [sword, helm, potion]) {
  fakeApi.answer('getInventory', items).answer('getEquipmentBonus', { bonus: { VIT: 1 } });
  render(<InventoryTab />);
  await settle();
}

describe('InventoryTab', () => {
  it('reloads after an action whose card a filter change took away meanwhile', async () => {
    await mount();
    const sale = fakeApi.hold('sellItem');
    fireEvent.click(within(screen.getByRole('article', { name: 'Espada curta' })).getByRole('button', { name: 'Vender' }));
    fireEvent.click(within(screen.getByRole('group', { name: 'Raridade' })).getByRole('button', { name: /^COMUM/ }));
    expect(screen.queryByRole('article', { name: 'Espada curta' })).toBeNull();
    sale.resolve({ gold_earned: 3 });
    await settle();
    expect(fakeApi.callsOf('getInventory')).toHaveLength(2);
  });

  it('shows the bonus, what is equipped and the backpack, with chips for what is present only', async () => {
    await mount();
    expect(screen.getByText('VIT +1', { selector: 'span' })).toBeInTheDocument();
    const equipped = within(screen.getByRole('region', { name: 'Equipado' }));
    expect(equipped.getByRole('button', { name: 'Remover' })).toBeInTheDocument();
    expect(equipped.queryByRole('button', { name: 'Vender' })).not.toBeInTheDocument();
    const rarities = within(screen.getByRole('group', { name: 'Raridade' }));
    // The unknown rarity counts as COMMON; UNCOMMON is only on the equipped helm.
    expect(rarities.getAllByRole('button', { pressed: false }).map((b) => b.textContent)).toEqual(['COMUM 1', 'RARO 1']);
    const potionCard = within(screen.getByRole('article', { name: 'Poção' }));
    expect(potionCard.getAllByRole('button').map((b) => b.textContent)).toEqual(['Vender']);
    expect(screen.getByText('2 itens')).toBeInTheDocument();
  });

  it('filters by rarity; pressing the chosen chip again shows all', async () => {
    await mount();
    const rarities = within(screen.getByRole('group', { name: 'Raridade' }));
    fireEvent.click(rarities.getByRole('button', { name: 'RARO 1' }));
    expect(screen.getByText('1 de 2 itens')).toBeInTheDocument();
    expect(screen.queryByRole('article', { name: 'Poção' })).not.toBeInTheDocument();
    fireEvent.click(rarities.getByRole('button', { name: 'RARO 1' }));
    expect(screen.getByText('2 itens')).toBeInTheDocument();
  });

  it('equips an item and reloads; a refused equip reloads nothing', async () => {
    await mount();
    fireEvent.click(within(screen.getByRole('article', { name: 'Espada curta' })).getByRole('button', { name: 'Equipar' }));
    await settle();
    expect(fakeApi.callsOf('setItemEquipped').map(([id, equip, identity]) => [id, equip, (identity as { userId: string }).userId])).toEqual([['s1', true, 'u1']]);
    expect(fakeApi.callsOf('getInventory')).toHaveLength(2);
    fakeApi.fail('setItemEquipped', 400, 'não');
    fireEvent.click(within(screen.getByRole('article', { name: 'Espada curta' })).getByRole('button', { name: 'Equipar' }));
    await settle();
    expect(fakeApi.callsOf('getInventory')).toHaveLength(2);
    expect(within(screen.getByRole('article', { name: 'Espada curta' })).getByRole('button', { name: 'Equipar' })).toBeEnabled();
  });

  it('sells a selection, reports a failed second batch and keeps selection mode', async () => {
    const many = Array.from({ length: 150 }, (_, i) => makeItem({ id: `m${i}`, name: `Pedra ${i}`, slot: '', item_type: 'consumable' }));
    await mount(many);
    fakeApi.answerOnce('sellItems', { gold_earned: 20, sold_count: 100 }).failOnce('sellItems', 400, 'Loja fechada.');
    fireEvent.click(screen.getByRole('button', { name: 'Selecionar' }));
    fireEvent.click(screen.getByRole('button', { name: 'Selecionar tudo' }));
    expect(screen.getByText('150 selecionado(s)')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Vender 150' }));
    await settle();
    expect(fakeApi.callsOf('sellItems').map(([ids]) => (ids as string[]).length)).toEqual([100, 50]);
    expect(screen.getByRole('alert')).toHaveTextContent('Vendi 100 de 150 (+20 ouro). Erro: Loja fechada.');
    expect(screen.getByText('0 selecionado(s)')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Cancelar' })).toBeInTheDocument();
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
  });

  it('with 2,000 items keeps the counts and order over every item and draws the first part', async () => {
    const many = Array.from({ length: 2000 }, (_, i) => makeItem({ id: `k${i}`, name: `Item ${i + 1}`, rarity: i % 4 === 0 ? 'RARE' : 'COMMON', slot: 'weapon' }));
    await mount(many);
    expect(screen.getByText('2000 itens')).toBeInTheDocument();
    const backpack = within(screen.getByRole('region', { name: 'Mochila' }));
    const names = () => backpack.getAllByRole('article').map((a) => a.getAttribute('aria-label'));
    expect(names()).toEqual(many.slice(0, LIST_PART).map((item) => item.name));
    fireEvent.click(backpack.getByRole('button', { name: 'Mostrar mais' }));
    expect(names()).toEqual(many.slice(0, 2 * LIST_PART).map((item) => item.name));
    // The filter counts and selects over the whole list, and draws its own first part.
    fireEvent.click(within(screen.getByRole('group', { name: 'Raridade' })).getByRole('button', { name: 'RARO 500' }));
    expect(screen.getByText('500 de 2000 itens')).toBeInTheDocument();
    expect(names()).toEqual(many.filter((_, i) => i % 4 === 0).slice(0, LIST_PART).map((item) => item.name));
    fireEvent.click(screen.getByRole('button', { name: 'Selecionar' }));
    fireEvent.click(screen.getByRole('button', { name: 'Selecionar tudo' }));
    expect(screen.getByText('500 selecionado(s)')).toBeInTheDocument();
  });

  it('says when there are no items', async () => {
    await mount([]);
    expect(screen.getByText('Você ainda não tem itens.')).toBeInTheDocument();
  });
});

describe('AttributePointsForm', () => {
  it('renders nothing without unspent points', () => {
    const { container } = render(<AttributePointsForm unspentPoints={0} attributes={{}} onDistributed={() => undefined} />);
    expect(container).toBeEmptyDOMElement();
  });

  it('spends at most the unspent points and sends only the allocated codes, busy until the reload ends', async () => {
    let finishReload: () => void = () => undefined;
    const onDistributed = vi.fn(() => new Promise<void>((resolve) => (finishReload = resolve)));
    render(<AttributePointsForm unspentPoints={3} attributes={{ INT: 18 }} onDistributed={onDistributed} />);
    const plus = (code: string) => screen.getByRole('button', { name: `Adicionar ponto em ${code}` });
    fireEvent.click(plus('INT'));
    fireEvent.click(plus('INT'));
    fireEvent.click(plus('PER'));
    expect(screen.getByText('(0 restantes)')).toBeInTheDocument();
    for (const code of ['FOR', 'AGI', 'VIT', 'INT', 'PER']) expect(plus(code)).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: 'Confirmar (3 pontos)' }));
    await settle();
    expect(fakeApi.callsOf('distributePoints').map(([points, identity]) => [points, (identity as { userId: string }).userId])).toEqual([[{ INT: 2, PER: 1 }, 'u1']]);
    expect(screen.getByRole('button', { name: 'Distribuindo…' })).toBeDisabled();
    finishReload();
    await settle();
    expect(screen.getByRole('button', { name: 'Confirmar (0 pontos)' })).toBeDisabled();
  });

  it.each([
    [422, 'Pontos insuficientes.'],
    [500, 'Falhou (HTTP 500)'],
  ])('a refused distribution (%i) keeps the allocation and shows its words', async (status, message) => {
    fakeApi.fail('distributePoints', new ApiError(message, status));
    const onDistributed = vi.fn();
    render(<AttributePointsForm unspentPoints={1} attributes={{}} onDistributed={onDistributed} />);
    fireEvent.click(screen.getByRole('button', { name: 'Adicionar ponto em FOR' }));
    fireEvent.click(screen.getByRole('button', { name: 'Confirmar (1 ponto)' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent(message);
    expect(screen.getByRole('button', { name: 'Confirmar (1 ponto)' })).toBeEnabled();
    expect(onDistributed).not.toHaveBeenCalled();
  });
});
