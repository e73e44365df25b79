// The inventory and the attribute points, per user, from state.inventory (fixtures/demo/inventory.json).
//
//   GET  /game/inventory/:uid                      the user's items
//   GET  /game/equipment-bonus/:uid                {bonus}: the stats of the equipped items, summed
//   POST /game/inventory/:uid/equip/:item          equips it, taking its slot from any other item
//   POST /game/inventory/:uid/unequip/:item
//   POST /game/inventory/:uid/sell/:item           {gold_earned, sold_count}
//   POST /game/inventory/:uid/sell-bulk            {item_ids} → {gold_earned, sold_count}
//   POST /game/distribute-points/:uid              {points} → the profile; 422 past the unspent points
//
// Tests make the sales fail with `inventory_failures`: {"sell": 500} or {"sell_after": 1} (the
// batches after the first that many answer 400).

import { injectedFailure, userList } from '../helpers.mjs';
import { resolveTimes } from '../times.mjs';

const GOLD_BY_RARITY = { COMMON: 2, UNCOMMON: 5, RARE: 12, EPIC: 30, LEGENDARY: 80 };
const CODES = ['FOR', 'AGI', 'VIT', 'INT', 'PER'];
const CLOSED = 'A loja está fechada no momento.';

function itemsOf(state, userId) {
  return userList(state, 'inventory', userId);
}

const sameId = (a, b) => String(a) === String(b);

export function equipmentBonus(items) {
  const bonus = {};
  for (const item of items) {
    if (!item.equipped) continue;
    for (const [code, value] of Object.entries(item.stats ?? {})) bonus[code] = (bonus[code] ?? 0) + Number(value);
  }
  return bonus;
}

export default function registerInventory(router, app) {
  const mine = (ctx) => itemsOf(ctx.state, ctx.user.user_id);
  const event = (userId, name, metadata) => app.pushEvent(userId, { event_type: 'INVENTORY', event: name, metadata });

  router.get('/game/inventory/:uid', mine, { owner: 'uid' });
  router.get('/game/equipment-bonus/:uid', (ctx) => ({ bonus: equipmentBonus(mine(ctx)) }), { owner: 'uid' });

  for (const equip of [true, false]) {
    router.post(`/game/inventory/:uid/${equip ? 'equip' : 'unequip'}/:item`, (ctx) => {
      const items = mine(ctx);
      const item = items.find((i) => sameId(i.id, ctx.params.item));
      if (!item) return ctx.json(404, { detail: 'Item não encontrado.' });
      if (equip && !item.slot) return ctx.json(400, { detail: 'Este item não pode ser equipado.' });
      if (equip) for (const other of items) if (other.slot === item.slot) other.equipped = false;
      item.equipped = equip;
      event(ctx.user.user_id, equip ? 'EQUIPPED' : 'UNEQUIPPED', { name: item.name });
      return { ok: true, item };
    }, { owner: 'uid' });
  }

  function sell(ctx, items, ids) {
    const sold = [];
    for (const id of ids) {
      const at = items.findIndex((i) => sameId(i.id, id) && !i.equipped);
      if (at >= 0) sold.push(...items.splice(at, 1));
    }
    const gold = sold.reduce((sum, item) => sum + (GOLD_BY_RARITY[item.rarity] ?? 1), 0);
    const profile = ctx.state.game?.profiles?.[ctx.user.user_id];
    if (profile) profile.gold = (profile.gold ?? 0) + gold;
    if (sold.length > 0) event(ctx.user.user_id, 'SOLD', { count: sold.length, gold });
    return { gold_earned: gold, sold_count: sold.length };
  }

  router.post('/game/inventory/:uid/sell/:item', (ctx) => {
    const items = mine(ctx);
    if (injectedFailure(ctx, 'inventory_failures', 'sell', CLOSED)) return undefined;
    const item = items.find((i) => sameId(i.id, ctx.params.item));
    if (!item) return ctx.json(404, { detail: 'Item não encontrado.' });
    if (item.equipped) return ctx.json(400, { detail: 'Remova o item antes de vendê-lo.' });
    return sell(ctx, items, [item.id]);
  }, { owner: 'uid' });

  router.post('/game/inventory/:uid/sell-bulk', (ctx) => {
    const items = mine(ctx);
    const ids = ctx.body?.item_ids;
    if (!Array.isArray(ids)) return ctx.json(422, { detail: 'item_ids deve ser uma lista.' });
    if (injectedFailure(ctx, 'inventory_failures', 'sell', CLOSED)) return undefined;
    const failures = (ctx.state.inventory_failures ??= {});
    if (Number.isInteger(failures.sell_after)) {
      failures.batches = (failures.batches ?? 0) + 1;
      if (failures.batches > failures.sell_after) return ctx.json(400, { detail: 'A loja recusou este lote.' });
    }
    return sell(ctx, items, ids);
  }, { owner: 'uid' });

  router.post('/game/distribute-points/:uid', (ctx) => {
    const points = ctx.body?.points;
    if (!points || typeof points !== 'object') return ctx.json(422, { detail: 'points deve ser um objeto.' });
    const entries = Object.entries(points);
    if (entries.some(([code, value]) => !CODES.includes(code) || !Number.isInteger(value) || value <= 0)) {
      return ctx.json(422, { detail: 'Atributo ou quantidade inválida.' });
    }
    const game = (ctx.state.game ??= {});
    game.profiles ??= {};
    const profile = game.profiles[ctx.user.user_id];
    const spent = entries.reduce((sum, [, value]) => sum + value, 0);
    if (!profile || spent > (profile.unspent_points ?? 0)) return ctx.json(422, { detail: 'Pontos insuficientes para essa distribuição.' });
    profile.attributes ??= {};
    for (const [code, value] of entries) profile.attributes[code] = (profile.attributes[code] ?? 0) + value;
    profile.unspent_points -= spent;
    app.pushEvent(ctx.user.user_id, { event_type: 'EXP', event: 'POINTS_DISTRIBUTED', metadata: { points } });
    return resolveTimes(profile);
  }, { owner: 'uid' });
}
