// The item actions and the point distribution, over the game's inventory endpoints: with the
// identity's token, and a 401 is an ordinary failure here (it does not sign the user out).
import { getAuthToken, isApiError, requireUserId } from '../core/apiClient';
import { gameApi } from './gameApi';
import type { AttributeCode } from '../core/gameProfile';
import { failureText } from '../core/failureText';

export const SELL_BATCH_SIZE = 100;
export const SESSION_CHANGED_TEXT = 'A sessão mudou durante a solicitação.';

type ItemId = string | number;

/** Who a request is made for: taken once, so a long sale keeps to the account it started with. */
export interface RequestIdentity {
  token: string | null;
  userId: string;
}

export function currentIdentity(): RequestIdentity {
  return { token: getAuthToken(), userId: requireUserId() };
}

// Whether the service took the action (any 2xx); a refusal answers false.
const taken = (request: Promise<unknown>): Promise<boolean> =>
  request.then(
    () => true,
    (failure: unknown) => {
      if (isApiError(failure)) return false;
      throw failure;
    },
  );

/** Equips or unequips an item; answers whether the service took it (any 2xx). */
export async function setEquipped(itemId: ItemId, equip: boolean, identity = currentIdentity()): Promise<boolean> {
  return taken(gameApi.setItemEquipped(itemId, equip, identity));
}

/** Sells one item; answers whether the service took it (any 2xx). */
export async function sellItem(itemId: ItemId, identity = currentIdentity()): Promise<boolean> {
  return taken(gameApi.sellItem(itemId, identity));
}

export interface SoldBatch {
  gold: number;
  sold: number;
}

const count = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

/** Sells one batch; fails with the service's `detail`, else "HTTP " + status. */
export async function sellBatch(itemIds: readonly ItemId[], identity: RequestIdentity): Promise<SoldBatch> {
  const answer = await gameApi.sellItems(itemIds, identity);
  return {
    gold: count(answer?.gold_earned) ?? count(answer?.total_gold) ?? 0,
    sold: count(answer?.sold_count) ?? count(answer?.count) ?? itemIds.length,
  };
}

/** Sends the points of each attribute; fails with the service's `detail`, else "Falhou (HTTP n)". */
export async function distributePoints(points: Partial<Record<AttributeCode, number>>, identity = currentIdentity()): Promise<void> {
  await gameApi.distributePoints(points, identity);
}

export interface SaleProgress {
  done: number;
  total: number;
  gold: number;
}

export interface SaleResult extends SaleProgress {
  /** The first failure, or null when every batch was sold. */
  error: string | null;
}

export interface BulkSaleDeps {
  sell: (ids: readonly ItemId[], identity: RequestIdentity) => Promise<SoldBatch>;
  /** The token now, to stop when the session changed since the sale began. */
  currentToken: () => string | null;
  onProgress: (progress: SaleProgress) => void;
  /** False once the tab went away: the sale stops without reporting more. */
  alive: () => boolean;
}

/** Sells the ids in batches of SELL_BATCH_SIZE, one after the other, stopping at the first failure. */
export async function sellInBatches(ids: readonly ItemId[], identity: RequestIdentity, deps: BulkSaleDeps): Promise<SaleResult> {
  const total = ids.length;
  let done = 0;
  let gold = 0;
  for (let start = 0; start < total; start += SELL_BATCH_SIZE) {
    if (!deps.alive()) break;
    if (deps.currentToken() !== identity.token) return { done, total, gold, error: SESSION_CHANGED_TEXT };
    try {
      const batch = await deps.sell(ids.slice(start, start + SELL_BATCH_SIZE), identity);
      done += batch.sold;
      gold += batch.gold;
    } catch (failure) {
      return { done, total, gold, error: failureText(failure, String(failure)) };
    }
    if (deps.currentToken() !== identity.token) return { done, total, gold, error: SESSION_CHANGED_TEXT };
    if (deps.alive()) deps.onProgress({ done, total, gold });
  }
  return { done, total, gold, error: null };
}

/** The line shown after a sale with an error: nothing sold, or how much was before it. */
export function saleErrorText({ done, total, gold, error }: SaleResult): string | null {
  if (error === null) return null;
  if (done === 0) return `Falha ao vender: ${error}`;
  return `Vendi ${done} de ${total} (+${gold} ouro). Erro: ${error}`;
}
