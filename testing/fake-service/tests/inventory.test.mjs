// The inventory, the bulk sale and the attribute points over real HTTP.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';

let service;
let base;
let auth;
let uid;

before(async () => {
  service = await createFakeService({ demo: true });
  base = `http://127.0.0.1:${await service.listen(0)}`;
});

after(() => service.close());

beforeEach(async () => {
  await fetch(`${base}/__control/reset`, { method: 'POST' });
  const login = await (await fetch(`${base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'demo@quillmark.app' }) })).json();
  auth = { Authorization: `Bearer ${login.token}` };
  uid = login.user_id;
});

const api = (path, { method = 'GET', body } = {}) =>
  fetch(`${base}/api/v1${path}`, {
    method,
    headers: { ...auth, ...(body === undefined ? {} : { 'Content-Type': 'application/json' }) },
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
  });
const json = async (path, options) => (await api(path, options)).json();

test('the demo inventory holds every rarity and slot, and the bonus sums what is equipped', async () => {
  const items = await json(`/game/inventory/${uid}`);
  assert.ok(items.length >= 30);
  assert.deepEqual([...new Set(items.map((i) => i.rarity))].sort(), ['COMMON', 'EPIC', 'LEGENDARY', 'RARE', 'UNCOMMON']);
  assert.deepEqual([...new Set(items.map((i) => i.slot).filter(Boolean))].sort(), ['accessory', 'armor', 'boots', 'helmet', 'rune', 'weapon']);
  const expected = {};
  for (const item of items.filter((i) => i.equipped)) for (const [k, v] of Object.entries(item.stats)) expected[k] = (expected[k] ?? 0) + v;
  assert.deepEqual((await json(`/game/equipment-bonus/${uid}`)).bonus, expected);
});

test('equipping takes the slot from the item that held it; an item without a slot cannot be equipped', async () => {
  const items = await json(`/game/inventory/${uid}`);
  const held = items.find((i) => i.slot === 'weapon' && i.equipped);
  const other = items.find((i) => i.slot === 'weapon' && !i.equipped);
  assert.equal((await api(`/game/inventory/${uid}/equip/${other.id}`, { method: 'POST' })).status, 200);
  const after = await json(`/game/inventory/${uid}`);
  assert.equal(after.find((i) => i.id === other.id).equipped, true);
  assert.equal(after.find((i) => i.id === held.id).equipped, false);
  const potion = items.find((i) => !i.slot);
  assert.equal((await api(`/game/inventory/${uid}/equip/${potion.id}`, { method: 'POST' })).status, 400);
});

test('a bulk sale sells the unequipped ones, and a seeded failure refuses the batches after the first', async () => {
  const items = await json(`/game/inventory/${uid}`);
  const loose = items.filter((i) => !i.equipped).slice(0, 3).map((i) => i.id);
  const equipped = items.find((i) => i.equipped).id;
  const sale = await json(`/game/inventory/${uid}/sell-bulk`, { method: 'POST', body: { item_ids: [...loose, equipped] } });
  assert.equal(sale.sold_count, 3);
  assert.ok(sale.gold_earned > 0);
  assert.equal((await json(`/game/inventory/${uid}`)).length, items.length - 3);

  await fetch(`${base}/__control/seed`, { method: 'POST', body: JSON.stringify({ merge: true, inventory_failures: { sell_after: 1 } }) });
  const rest = (await json(`/game/inventory/${uid}`)).filter((i) => !i.equipped).map((i) => i.id);
  assert.equal((await api(`/game/inventory/${uid}/sell-bulk`, { method: 'POST', body: { item_ids: rest.slice(0, 1) } })).status, 200);
  const refused = await api(`/game/inventory/${uid}/sell-bulk`, { method: 'POST', body: { item_ids: rest.slice(1, 2) } });
  assert.equal(refused.status, 400);
  assert.equal((await refused.json()).detail, 'A loja recusou este lote.');
});

test('distributing points updates the profile and refuses more than the unspent points', async () => {
  const before = await json(`/game/profile/${uid}`);
  assert.ok(before.unspent_points >= 2);
  const tooMany = await api(`/game/distribute-points/${uid}`, { method: 'POST', body: { points: { INT: before.unspent_points + 1 } } });
  assert.equal(tooMany.status, 422);
  assert.equal((await api(`/game/distribute-points/${uid}`, { method: 'POST', body: { points: { INT: 1, PER: 1 } } })).status, 200);
  const after = await json(`/game/profile/${uid}`);
  assert.equal(after.unspent_points, before.unspent_points - 2);
  assert.equal(after.attributes.INT, before.attributes.INT + 1);
  assert.equal(after.attributes.PER, before.attributes.PER + 1);
});

test("another account's inventory is refused", async () => {
  assert.equal((await api('/game/inventory/someone-else')).status, 403);
  assert.equal((await api('/game/distribute-points/someone-else', { method: 'POST', body: { points: { FOR: 1 } } })).status, 403);
});
