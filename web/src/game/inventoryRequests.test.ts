import { API_BASE } from '../core/config';
import { AUTH_UNAUTHORIZED } from '../core/windowEvents';
import { signInAs } from '../test/fakeSession';
import {
  distributePoints,
  saleErrorText,
  sellBatch,
  sellInBatches,
  sellItem,
  setEquipped,
  SESSION_CHANGED_TEXT,
  type RequestIdentity,
} from './inventoryRequests';

type Answer = { status: number; body?: unknown };

let answers: Answer[];
let requests: { url: string; method: string; headers: Record<string, string>; body: string | undefined }[];

function installFetch() {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      requests.push({ url, method: String(init.method), headers: { ...(init.headers as Record<string, string>) }, body: init.body as string | undefined });
      const { status, body } = answers.shift() ?? { status: 200, body: {} };
      return new Response(body === undefined ? null : typeof body === 'string' ? body : JSON.stringify(body), { status });
    }),
  );
}

const me: RequestIdentity = { token: 'tok-1', userId: 'u 1' };

beforeEach(async () => {
  answers = [];
  requests = [];
  installFetch();
  await signInAs('u 1', 'tok-1');
});

afterEach(() => vi.unstubAllGlobals());

describe('the direct requests', () => {
  const json = { Authorization: 'Bearer tok-1', 'Content-Type': 'application/json' };
  test.each([
    ['equip', () => setEquipped('a/1', true), '/game/inventory/u%201/equip/a%2F1', json, undefined],
    ['unequip', () => setEquipped(7, false), '/game/inventory/u%201/unequip/7', json, undefined],
    ['sell one', () => sellItem('x'), '/game/inventory/u%201/sell/x', { Authorization: 'Bearer tok-1' }, undefined],
    ['sell many', () => sellBatch(['a', 2], me), '/game/inventory/u%201/sell-bulk', json, { item_ids: ['a', 2] }],
    ['distribute points', () => distributePoints({ INT: 2 }), '/game/distribute-points/u%201', json, { points: { INT: 2 } }],
  ])('%s: POST, path, headers and body', async (_name, call, path, headers, body) => {
    await call();
    expect(requests).toHaveLength(1);
    expect(requests[0]).toEqual({ url: `${API_BASE}${path}`, method: 'POST', headers, body: body === undefined ? undefined : JSON.stringify(body) });
  });

  test.each([
    [200, true],
    [204, true],
    [400, false],
    [401, false],
    [500, false],
  ])('equip answered %i succeeds: %s, and never signs out', async (status, ok) => {
    const unauthorized = vi.fn();
    window.addEventListener(AUTH_UNAUTHORIZED, unauthorized);
    answers.push({ status, body: status === 204 ? undefined : {} });
    expect(await setEquipped('i1', true)).toBe(ok);
    window.removeEventListener(AUTH_UNAUTHORIZED, unauthorized);
    expect(unauthorized).not.toHaveBeenCalled();
  });

  test.each([
    [{ status: 422, body: { detail: 'Pontos insuficientes.' } }, 'Pontos insuficientes.'],
    [{ status: 500, body: 'não é JSON' }, 'Falhou (HTTP 500)'],
    [{ status: 401, body: { detail: '' } }, 'Falhou (HTTP 401)'],
  ])('a rejected distribution fails with the detail, else the status', async (answer, message) => {
    answers.push(answer);
    await expect(distributePoints({ FOR: 1 })).rejects.toThrow(message);
  });

  test.each([
    [{ gold_earned: 40, sold_count: 2, total_gold: 1, count: 1 }, { gold: 40, sold: 2 }],
    [{ total_gold: 12, count: 1 }, { gold: 12, sold: 1 }],
    [{}, { gold: 0, sold: 3 }],
  ])('a sold batch reads %j', async (body, result) => {
    answers.push({ status: 200, body });
    expect(await sellBatch(['a', 'b', 'c'], me)).toEqual(result);
  });
});

describe('bulk sale', () => {
  const ids = Array.from({ length: 250 }, (_, i) => `i${i}`);
  let token: string | null;
  const deps = (over: Partial<Parameters<typeof sellInBatches>[2]> = {}) => ({
    sell: sellBatch,
    currentToken: () => token,
    onProgress: vi.fn(),
    alive: () => true,
    ...over,
  });
  const sentBatches = () => requests.map((r) => (JSON.parse(r.body ?? '{}') as { item_ids: string[] }).item_ids);

  beforeEach(() => {
    token = 'tok-1';
  });

  test('250 ids go as 100, 100 and 50, in order, each after the one before', async () => {
    for (let i = 0; i < 3; i += 1) answers.push({ status: 200, body: { gold_earned: 5, sold_count: i < 2 ? 100 : 50 } });
    const progress = vi.fn();
    const result = await sellInBatches(ids, me, deps({ onProgress: progress }));
    expect(sentBatches().map((batch) => batch.length)).toEqual([100, 100, 50]);
    expect(sentBatches().flat()).toEqual(ids);
    expect(progress.mock.calls.map(([p]) => p)).toEqual([
      { done: 100, total: 250, gold: 5 },
      { done: 200, total: 250, gold: 10 },
      { done: 250, total: 250, gold: 15 },
    ]);
    expect(result).toEqual({ done: 250, total: 250, gold: 15, error: null });
    expect(saleErrorText(result)).toBeNull();
  });

  test('a second batch refused with a detail stops the sale and reports the first', async () => {
    answers.push({ status: 200, body: { gold_earned: 30, sold_count: 100 } }, { status: 400, body: { detail: 'Item equipado.' } });
    const result = await sellInBatches(ids, me, deps());
    expect(requests).toHaveLength(2);
    expect(saleErrorText(result)).toBe('Vendi 100 de 250 (+30 ouro). Erro: Item equipado.');
  });

  test('a first batch failing sells nothing', async () => {
    answers.push({ status: 500, body: 'oops' });
    const result = await sellInBatches(ids, me, deps());
    expect(saleErrorText(result)).toBe('Falha ao vender: HTTP 500');
  });

  test('a token change stops the sale as an error', async () => {
    const sell = vi.fn(async (batch: readonly unknown[]) => {
      token = 'tok-2';
      return { gold: 1, sold: batch.length };
    });
    const result = await sellInBatches(ids, me, deps({ sell }));
    expect(sell).toHaveBeenCalledTimes(1);
    expect(result.error).toBe(SESSION_CHANGED_TEXT);
    expect(saleErrorText(result)).toBe(`Vendi 100 de 250 (+1 ouro). Erro: ${SESSION_CHANGED_TEXT}`);
  });

  test('a sale whose tab went away stops without reporting', async () => {
    let alive = true;
    const progress = vi.fn();
    const sell = vi.fn(async (batch: readonly unknown[]) => {
      alive = false;
      return { gold: 0, sold: batch.length };
    });
    await sellInBatches(ids, me, deps({ sell, onProgress: progress, alive: () => alive }));
    expect(sell).toHaveBeenCalledTimes(1);
    expect(progress).not.toHaveBeenCalled();
  });
});
