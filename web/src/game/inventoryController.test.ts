import { InventoryController, PROGRESS_CLEAR_MS } from './inventoryController';
import type { SoldBatch } from './inventoryRequests';

function setUp(sell: () => Promise<SoldBatch>) {
  const timers: Array<{ run: () => void; ms: number }> = [];
  const api = { getInventory: vi.fn(async () => [{ id: 'i-1', name: 'Espada' }]), getEquipmentBonus: vi.fn(async () => ({ bonus: { FOR: 2 } })) };
  const inventory = new InventoryController({
    api: api as never,
    identity: () => ({ token: 't', userId: 'u1' }),
    sell: vi.fn(sell),
    currentToken: () => 't',
    setTimer: (run, ms) => timers.push({ run, ms }),
    clearTimer: () => {},
  });
  return { inventory, timers, api };
}

describe('InventoryController', () => {
  it('reads the items and the bonus together', async () => {
    const { inventory } = setUp(async () => ({ gold: 0, sold: 0 }));
    await inventory.load();
    expect(inventory.getState()).toMatchObject({ loading: false, items: [{ id: 'i-1' }], bonus: { FOR: 2 } });
  });

  it.each([
    { name: 'a sale that sold shows its tally, reads again and clears the line later', sell: async () => ({ gold: 30, sold: 2 }), error: null, progress: { done: 2, total: 2, gold: 30 }, timers: 1 },
    { name: 'a sale that sold nothing shows the failure and no line', sell: async () => Promise.reject(new Error('Sem estoque')), error: 'Falha ao vender: Sem estoque', progress: null, timers: 0 },
  ])('$name', async ({ sell, error, progress, timers: timerCount }) => {
    const { inventory, timers, api } = setUp(sell);
    const result = await inventory.sell(['i-1', 'i-2']);
    expect(result).not.toBeNull();
    expect(inventory.getState()).toMatchObject({ selling: false, error, progress });
    expect(api.getInventory).toHaveBeenCalledTimes(1);
    expect(timers).toHaveLength(timerCount);
    for (const timer of timers) {
      expect(timer.ms).toBe(PROGRESS_CLEAR_MS);
      timer.run();
    }
    expect(inventory.getState().progress).toBeNull();
  });

  it('a sale that ends after the tab went away answers null and reads nothing', async () => {
    let finish!: (batch: SoldBatch) => void;
    const { inventory, timers, api } = setUp(() => new Promise((resolve) => (finish = resolve)));
    const sale = inventory.sell(['i-1']);
    inventory.dispose();
    finish({ gold: 5, sold: 1 });
    expect(await sale).toBeNull();
    expect(api.getInventory).not.toHaveBeenCalled();
    expect(timers).toHaveLength(0);
  });
});
