// The item actions and the point distribution go to the service as direct requests: with the
// bearer token, but a 401 is an ordinary failure here (it does not sign the user out) and there is
// no session-change check. This is the one module of the game layer that calls fetch.
import { seg } from '../core/api';
import { getAuthToken, readDetail, requireUserId } from '../core/apiClient';
import { API_BASE } from '../core/config';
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

interface Send {
  path: string;
  json?: boolean;
  body?: unknown;
}

function send(identity: RequestIdentity, { path, json = false, body }: Send): Promise<Response> {
  const headers: Record<string, string> = {};
  if (identity.token !== null) headers.Authorization = `Bearer ${identity.token}`;
  if (json) headers['Content-Type'] = 'application/json';
  return fetch(`${API_BASE}${path}`, {
    method: 'POST',
    headers,
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
  });
}

const inventoryPath = (identity: RequestIdentity, tail: string) => `/game/inventory/${seg(identity.userId)}/${tail}`;

/** Equips or unequips an item; answers whether the service took it (any 2xx). */
export async function setEquipped(itemId: ItemId, equip: boolean, identity = currentIdentity()): Promise<boolean> {
  const action = equip ? 'equip' : 'unequip';
  const response = await send(identity, { path: inventoryPath(identity, `${action}/${seg(itemId)}`), json: true });
  return response.ok;
}

/** Sells one item; answers whether the service took it (any 2xx). */
export async function sellItem(itemId: ItemId, identity = currentIdentity()): Promise<boolean> {
  const response = await send(identity, { path: inventoryPath(identity, `sell/${seg(itemId)}`) });
  return response.ok;
}

/** The `detail` text of a JSON error body, else null (an unreadable body counts as empty). */
async function detailOf(response: Response): Promise<string | null> {
  const detail = await readDetail(response);
  return typeof detail === 'string' && detail !== '' ? detail : null;
}

export interface SoldBatch {
  gold: number;
  sold: number;
}

const count = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

/** Sells one batch; fails with the service's `detail`, else "HTTP " + status. */
export async function sellBatch(itemIds: readonly ItemId[], identity: RequestIdentity): Promise<SoldBatch> {
  const response = await send(identity, { path: inventoryPath(identity, 'sell-bulk'), json: true, body: { item_ids: itemIds } });
  if (!response.ok) throw new Error((await detailOf(response)) ?? `HTTP ${response.status}`);
  const answer = (await response.json()) as Record<string, unknown> | null;
  return {
    gold: count(answer?.gold_earned) ?? count(answer?.total_gold) ?? 0,
    sold: count(answer?.sold_count) ?? count(answer?.count) ?? itemIds.length,
  };
}

/** Sends the points of each attribute; fails with the service's `detail`, else "Falhou (HTTP n)". */
export async function distributePoints(points: Partial<Record<AttributeCode, number>>, identity = currentIdentity()): Promise<void> {
  const response = await send(identity, { path: `/game/distribute-points/${seg(identity.userId)}`, json: true, body: { points } });
  if (!response.ok) throw new Error((await detailOf(response)) ?? `Falhou (HTTP ${response.status})`);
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
