// The inventory tab's data and its bulk sale: the items and the equipment bonus, read together,
// and a sale in batches with its progress and failure. Answers that come after the tab went away
// change nothing, and the progress line clears itself a while after a sale that sold something.
import { getAuthToken } from '../core/apiClient';
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import type { gameApi } from './gameApi';
import type { InventoryItem } from './gameRecords';
import { currentIdentity, saleErrorText, sellBatch, sellInBatches, type SaleProgress, type SaleResult } from './inventoryRequests';

export const PROGRESS_CLEAR_MS = 4000;

type ItemId = InventoryItem['id'];

export interface InventoryState {
  items: InventoryItem[];
  bonus: Record<string, number>;
  loading: boolean;
  selling: boolean;
  progress: SaleProgress | null;
  error: string | null;
}

export interface InventoryDeps {
  api: Pick<typeof gameApi, 'getInventory' | 'getEquipmentBonus'>;
  identity?: typeof currentIdentity;
  sell?: typeof sellBatch;
  currentToken?: () => string | null;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

export class InventoryController extends Store<InventoryState> {
  private clearing: unknown = null;
  private readonly setTimer: (run: () => void, ms: number) => unknown;
  private readonly clearTimer: (handle: unknown) => void;

  constructor(private readonly deps: InventoryDeps) {
    super({ items: [], bonus: {}, loading: true, selling: false, progress: null, error: null });
    this.setTimer = deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
    this.clearTimer = deps.clearTimer ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  }

  /** Each read settles on its own; a failure keeps what was shown, silently. */
  readonly load = async (): Promise<void> => {
    const current = this.ticket('read');
    const [itemsAnswer, bonusAnswer] = await Promise.allSettled([this.deps.api.getInventory(), this.deps.api.getEquipmentBonus()]);
    if (!current()) return;
    if (itemsAnswer.status === 'fulfilled') this.patch({ items: Array.isArray(itemsAnswer.value) ? itemsAnswer.value : [] });
    if (bonusAnswer.status === 'fulfilled') {
      const value = bonusAnswer.value?.bonus;
      this.patch({ bonus: value && typeof value === 'object' ? value : {} });
    }
    this.patch({ loading: false });
  };

  readonly dismissError = (): void => this.patch({ error: null });

  /** Sells `ids` in batches; answers the result, or null when nothing was sent or the tab went away. */
  readonly sell = async (ids: readonly ItemId[]): Promise<SaleResult | null> => {
    if (ids.length === 0 || this.getState().selling) return null;
    let identity;
    try {
      identity = (this.deps.identity ?? currentIdentity)();
    } catch (failure) {
      this.patch({ error: `Falha ao vender: ${failureText(failure, String(failure))}` });
      return null;
    }
    this.stopClearing();
    const current = this.ticket('sale');
    this.patch({ selling: true, error: null, progress: { done: 0, total: ids.length, gold: 0 } });
    const result = await sellInBatches([...ids], identity, {
      sell: this.deps.sell ?? sellBatch,
      currentToken: this.deps.currentToken ?? getAuthToken,
      onProgress: (progress) => this.patch({ progress }),
      alive: current,
    });
    if (!current()) return null;
    this.patch({
      selling: false,
      error: saleErrorText(result),
      progress: result.error !== null && result.done === 0 ? null : { done: result.done, total: result.total, gold: result.gold },
    });
    void this.load();
    if (result.error === null && result.done > 0) {
      this.clearing = this.setTimer(() => {
        this.clearing = null;
        this.patch({ progress: null });
      }, PROGRESS_CLEAR_MS);
    }
    return result;
  };

  override dispose(): void {
    this.stopClearing();
    super.dispose();
  }

  private stopClearing(): void {
    if (this.clearing !== null) this.clearTimer(this.clearing);
    this.clearing = null;
  }
}
