// The inventory, the bulk sale and the attribute points over real HTTP.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';

const s = serviceForTests();
const { api, json } = s;

test('the demo inventory holds every rarity and slot, and the bonus sums what is equipped', async () => {
  const items = await json(`/game/inventory/${s.userId}`);
  assert.ok(items.length >= 30);
  assert.deepEqual([...new Set(items.map((i) => i.rarity))].sort(), ['COMMON', 'EPIC', 'LEGENDARY', 'RARE', 'UNCOMMON']);
  assert.deepEqual([...new Set(items.map((i) => i.slot).filter(Boolean))].sort(), ['accessory', 'armor', 'boots', 'helmet', 'rune', 'weapon']);
  const expected = {};
  for (const item of items.filter((i) => i.equipped)) for (const [k, v] of Object.entries(item.stats)) expected[k] = (expected[k] ?? 0) + v;
  assert.deepEqual((await json(`/game/equipment-bonus/${s.userId}`)).bonus, expected);
});

test('equipping takes the slot from the item that held it; an item without a slot cannot be equipped', async () => {
  const items = await json(`/game/inventory/${s.userId}`);
  const held = items.find((i) => i.slot === 'weapon' && i.equipped);
  const other = items.find((i) => i.slot === 'weapon' && !i.equipped);
  assert.equal((await api(`/game/inventory/${s.userId}/equip/${other.id}`, { method: 'POST' })).status, 200);
  const after = await json(`/game/inventory/${s.userId}`);
  assert.equal(after.find((i) => i.id === other.id).equipped, true);
  assert.equal(after.find((i) => i.id === held.id).equipped, false);
  const potion = items.find((i) => !i.slot);
  assert.equal((await api(`/game/inventory/${s.userId}/equip/${potion.id}`, { method: 'POST' })).status, 400);
});

test('a bulk sale sells the unequipped ones, and a seeded failure refuses the batches after the first', async () => {
  const items = await json(`/game/inventory/${s.userId}`);
  const loose = items.filter((i) => !i.equipped).slice(0, 3).map((i) => i.id);
  const equipped = items.find((i) => i.equipped).id;
  const sale = await json(`/game/inventory/${s.userId}/sell-bulk`, { method: 'POST', body: { item_ids: [...loose, equipped] } });
  assert.equal(sale.sold_count, 3);
  assert.ok(sale.gold_earned > 0);
  assert.equal((await json(`/game/inventory/${s.userId}`)).length, items.length - 3);

  await fetch(`${s.base}/__control/seed`, { method: 'POST', body: JSON.stringify({ merge: true, inventory_failures: { sell_after: 1 } }) });
  const rest = (await json(`/game/inventory/${s.userId}`)).filter((i) => !i.equipped).map((i) => i.id);
  assert.equal((await api(`/game/inventory/${s.userId}/sell-bulk`, { method: 'POST', body: { item_ids: rest.slice(0, 1) } })).status, 200);
  const refused = await api(`/game/inventory/${s.userId}/sell-bulk`, { method: 'POST', body: { item_ids: rest.slice(1, 2) } });
  assert.equal(refused.status, 400);
  assert.equal((await refused.json()).detail, 'A loja recusou este lote.');
});

test('distributing points updates the profile and refuses more than the unspent points', async () => {
  const before = await json(`/game/profile/${s.userId}`);
  assert.ok(before.unspent_points >= 2);
  const tooMany = await api(`/game/distribute-points/${s.userId}`, { method: 'POST', body: { points: { INT: before.unspent_points + 1 } } });
  assert.equal(tooMany.status, 422);
  assert.equal((await api(`/game/distribute-points/${s.userId}`, { method: 'POST', body: { points: { INT: 1, PER: 1 } } })).status, 200);
  const after = await json(`/game/profile/${s.userId}`);
  assert.equal(after.unspent_points, before.unspent_points - 2);
  assert.equal(after.attributes.INT, before.attributes.INT + 1);
  assert.equal(after.attributes.PER, before.attributes.PER + 1);
});

test("another account's inventory is refused", async () => {
  assert.equal((await api('/game/inventory/someone-else')).status, 403);
  assert.equal((await api('/game/distribute-points/someone-else', { method: 'POST', body: { points: { FOR: 1 } } })).status, 403);
});
