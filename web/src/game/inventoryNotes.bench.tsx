// The inventory and the notes at scale (`make bench`). The inventory with 2,000 items of every
// rarity and type: its first render, a rarity and a type filter, "Selecionar tudo" and the sale of
// everything in 20 batches of 100 until the tab has read the emptied backpack; the notes page with
// 1,000 notes: its first render and a category filter (a new read). Each case also runs at a quarter of the size,
// and the ratio between the two sizes is printed (a page that scales linearly takes four times as
// long; a fixed cost such as a request's round trip brings it down).
//
// The page is found with plain DOM queries: Testing Library's role queries walk every element of
// a 2,000-card page and compute its styles, which is far slower in jsdom than the page itself.
import { cleanup, fireEvent, render } from '@testing-library/react';
import { beforeAll, bench, describe } from 'vitest';
import { InventoryTab } from './InventoryTab';
import NotesPage from './NotesPage';
import { NOTE_CATEGORIES, type Note } from './notes';
import { SELL_BATCH_SIZE } from './inventoryRequests';
import { fakeApi } from '../test/fakeApi';
import { signInAs } from '../test/fakeSession';
import { makeItem, makeNote } from '../test/gameRecords';
import { settle } from '../test/settle';
import { printScaling, timed } from '../test/benchTimes';
import { LIST_PART } from '../core/useListWindow';
import type { InventoryItem } from './gameRecords';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const ITEMS = 2000;
const NOTES = 1000;
const RARITIES = ['COMMON', 'UNCOMMON', 'RARE', 'EPIC', 'LEGENDARY'];
const SLOTS = ['weapon', 'armor', 'accessory', 'head'];
const EQUIPPED = 4;
const CATEGORY = NOTE_CATEGORIES[1];

function items(count: number): InventoryItem[] {
  return Array.from({ length: count + EQUIPPED }, (_, i) =>
    makeItem({
      id: `it-${i}`,
      name: `${['Espada', 'Elmo', 'Anel', 'Poção', 'Pergaminho'][i % 5]} ${i}`,
      description: `Achado na masmorra ${i % 30}.`,
      rarity: RARITIES[i % RARITIES.length],
      slot: SLOTS[i % SLOTS.length],
      item_type: i % 5 === 3 ? 'consumable' : 'equipment',
      stats: i % 2 === 0 ? { FOR: 1 + (i % 4), VIT: i % 3 } : { INT: 2 },
      equipped: i < EQUIPPED,
    }),
  );
}

function notes(count: number): Note[] {
  return Array.from({ length: count }, (_, i) =>
    makeNote({
      id: `n-${i}`,
      title: `Nota ${i}: ${['plano da semana', 'ideia de projeto', 'reunião com a turma', 'reflexão do dia'][i % 4]}`,
      content: `Revisar o capítulo ${i % 40} e anotar as dúvidas. `.repeat(1 + (i % 6)),
      tags: [`tag${i % 12}`, ...(i % 3 === 0 ? ['urgente'] : [])],
      category: NOTE_CATEGORIES[i % NOTE_CATEGORIES.length].key,
      pinned: i % 50 === 0,
    }),
  );
}

const SIZES = { inventory: [ITEMS / 4, ITEMS], notes: [NOTES / 4, NOTES] } as const;
const inventories = new Map(SIZES.inventory.map((n) => [n, items(n)]));
const noteSets = new Map(SIZES.notes.map((n) => [n, notes(n)]));

const count = (selector: string) => document.querySelectorAll(selector).length;
// The lists draw their first part; the rest follows the view.
const part = (rows: number) => Math.min(rows, LIST_PART);

function button(within: string, text: (label: string) => boolean): HTMLButtonElement {
  const found = Array.from(document.querySelectorAll<HTMLButtonElement>(`${within} button`)).find((b) => text((b.textContent ?? '').trim()));
  if (!found) throw new Error(`no button in ${within}`);
  return found;
}

/** Settles until `done` holds; fails instead of waiting for ever. */
async function settleUntil(what: string, done: () => boolean, rounds = 400): Promise<void> {
  for (let round = 0; round < rounds; round += 1) {
    if (done()) return;
    await settle(5);
  }
  throw new Error(`gave up waiting for ${what}`);
}

// The service's side of the sale: each batch is sold, and a later read no longer lists its items.
let batches = 0;
const sold = new Set<unknown>();

printScaling('the inventory and the notes at scale: a quarter of the data, all of it, and the ratio', ['quarter', 'full']);

// One pass of each case, without warm-up: the pages are large enough that one pass is steady, and
// the whole file stays well under a minute on a busy machine.
type Timer = (name: string, work: () => unknown) => Promise<void>;
const timer = (scale: string | null): Timer => (scale ? (name, work) => timed(`${name} · ${scale}`, work) : async (_name, work) => void (await work()));

async function inventoryFlow(list: InventoryItem[], time: Timer): Promise<void> {
  const size = list.length - EQUIPPED;
  sold.clear();
  fakeApi.reset();
  fakeApi
    .answer('getInventory', () => list.filter((item) => !sold.has(item.id)))
    .answer('getEquipmentBonus', { bonus: { FOR: 3, VIT: 1 } })
    .answer('sellItems', ([ids]: unknown[]) => {
      batches += 1;
      for (const id of ids as unknown[]) sold.add(id);
      return { gold_earned: (ids as unknown[]).length * 3, sold_count: (ids as unknown[]).length };
    });
  await signInAs('u-bench');
  await time('inventory: first render', async () => {
    render(<InventoryTab />);
    await settleUntil('the items', () => count('article') === EQUIPPED + part(list.length - EQUIPPED));
  });

  // A rarity, then a type on top of it, then both cleared at once.
  const rare = button('[role="group"][aria-label="Raridade"]', (t) => t.startsWith('RARO'));
  const rareShown = EQUIPPED + list.filter((item) => !item.equipped && item.rarity === 'RARE').length;
  await time('inventory: rarity filter', () => fireEvent.click(rare));
  if (count('article') !== EQUIPPED + part(rareShown - EQUIPPED)) throw new Error(`the rarity filter shows ${count('article')} cards`);
  const firstType = document.querySelectorAll<HTMLButtonElement>('[role="group"][aria-label="Tipo"] button')[1];
  await time('inventory: type filter on top', () => fireEvent.click(firstType));
  if (!/\d+ de \d+ itens/.test(document.body.textContent ?? '')) throw new Error('the type filter hid nothing');
  await time('inventory: filters cleared', () => fireEvent.click(button('section[aria-label="Mochila"]', (t) => t === 'Limpar filtros')));
  if (count('article') !== EQUIPPED + part(list.length - EQUIPPED)) throw new Error('clearing the filters did not bring back every item');

  await time('inventory: selection mode, then select all', () => {
    fireEvent.click(button('section[aria-label="Mochila"]', (t) => t === 'Selecionar'));
    fireEvent.click(button('section[aria-label="Mochila"]', (t) => t === 'Selecionar tudo'));
  });
  const sell = button('section[aria-label="Mochila"]', (t) => t === `Vender ${size}`);

  batches = 0;
  // The sale ends when the tab leaves the selection and has read the emptied backpack.
  await time('inventory: sale in batches, to the reload', async () => {
    fireEvent.click(sell);
    await settleUntil('the sale to end', () => count('article') === EQUIPPED);
  });
  if (batches !== Math.ceil(size / SELL_BATCH_SIZE)) throw new Error(`${batches} batches sent`);
  if (!(document.body.textContent ?? '').includes(`✓ ${size} vendidos`)) throw new Error('no line for the finished sale');
  cleanup();
}

async function notesFlow(list: Note[], time: Timer): Promise<void> {
  fakeApi.reset();
  fakeApi
    .answer('listNotes', (args: unknown[]) => {
      const category = (args[0] as { category?: string } | undefined)?.category;
      return category ? list.filter((note) => note.category === category) : list;
    })
    .answer('listTags', { tags: Array.from({ length: 12 }, (_, i) => ({ name: `tag${i}`, count: Math.round(list.length / 12) })) });
  localStorage.clear();
  await signInAs('u-bench');
  await time('notes: first render', async () => {
    render(<NotesPage />);
    await settleUntil('the notes', () => count('article') === part(list.length));
  });
  const expected = list.filter((note) => note.category === CATEGORY.key).length;
  await time('notes: category filter', async () => {
    fireEvent.click(button('[role="group"][aria-label="Categorias"]', (t) => t.includes(CATEGORY.label)));
    await settleUntil('the filtered notes', () => count('article') === part(expected));
  });
  cleanup();
}

// A small untimed pass first: the first run of any code is several times slower (the engine has
// not compiled it yet), which would make the smaller size look slow and every ratio small.
beforeAll(async () => {
  await inventoryFlow(items(100), timer(null));
  await notesFlow(notes(100), timer(null));
});

const OPTIONS = { iterations: 1, warmupIterations: 0, warmupTime: 0, time: 0, throws: true };

describe(`inventory, ${ITEMS / 4} and ${ITEMS} items`, () => {
  for (const size of SIZES.inventory) {
    // An async function, not one returning a promise: tinybench calls the latter once more to find out.
    bench(
      `${size} items: first render, filters, select all, sale in ${size / SELL_BATCH_SIZE} batches`,
      async () => {
        await inventoryFlow(inventories.get(size)!, timer(size === ITEMS ? 'full' : 'quarter'));
      },
      OPTIONS,
    );
  }
});

describe(`notes, ${NOTES / 4} and ${NOTES} notes`, () => {
  for (const size of SIZES.notes) {
    bench(
      `${size} notes: first render, category filter`,
      async () => {
        await notesFlow(noteSets.get(size)!, timer(size === NOTES ? 'full' : 'quarter'));
      },
      OPTIONS,
    );
  }
});
