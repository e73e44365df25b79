// The inventory and the notes at scale (`make bench`): 2,000 items of every rarity and type, and
// 1,000 notes over every category. Times each page's first render with its data, a rarity filter
// and "Selecionar tudo" on the inventory, and a category filter on the notes (a new read).
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { bench, describe } from 'vitest';
import { InventoryTab } from './InventoryTab';
import NotesPage from './NotesPage';
import { NOTE_CATEGORIES } from './notes';
import { fakeApi } from '../test/fakeApi';
import { makeItem, makeNote } from '../test/gameRecords';
import { settle } from '../test/settle';
import { printMedians, timed } from '../test/benchTimes';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const RARITIES = ['COMMON', 'UNCOMMON', 'RARE', 'EPIC', 'LEGENDARY'];
const SLOTS = ['weapon', 'armor', 'accessory', 'head'];
const items = Array.from({ length: 2000 }, (_, i) =>
  makeItem({
    name: `${['Espada', 'Elmo', 'Anel', 'Poção', 'Pergaminho'][i % 5]} ${i}`,
    description: `Achado na masmorra ${i % 30}.`,
    rarity: RARITIES[i % RARITIES.length],
    slot: SLOTS[i % SLOTS.length],
    item_type: i % 5 === 3 ? 'consumable' : 'equipment',
    stats: i % 2 === 0 ? { STR: 1 + (i % 4), VIT: i % 3 } : { INT: 2 },
    equipped: i < 4,
  }),
);
const notes = Array.from({ length: 1000 }, (_, i) =>
  makeNote({
    title: `Nota ${i}: ${['plano da semana', 'ideia de projeto', 'reunião com a turma', 'reflexão do dia'][i % 4]}`,
    content: `Revisar o capítulo ${i % 40} e anotar as dúvidas. `.repeat(1 + (i % 6)),
    tags: [`tag${i % 12}`, ...(i % 3 === 0 ? ['urgente'] : [])],
    category: NOTE_CATEGORIES[i % NOTE_CATEGORIES.length].key,
    pinned: i % 50 === 0,
  }),
);
const tags = Array.from({ length: 12 }, (_, i) => ({ name: `tag${i}`, count: 1000 / 12 }));
const chosen = NOTE_CATEGORIES[1];

function answerAll() {
  fakeApi.reset();
  fakeApi.answer('getInventory', items).answer('getEquipmentBonus', { bonus: { STR: 3, VIT: 1 } });
  fakeApi
    .answer('listNotes', (args: unknown[]) => {
      const category = (args[0] as { category?: string } | undefined)?.category;
      return category ? notes.filter((note) => note.category === category) : notes;
    })
    .answer('listTags', { tags });
}

printMedians('the inventory, 2,000 items, and the notes, 1,000 notes');

const OPTIONS = { iterations: 3, warmupIterations: 0, time: 0, throws: true };

describe('inventory, 2,000 items', () => {
  bench(
    'first render, rarity filter, select all',
    async () => {
      answerAll();
      await timed('inventory: first render with data', async () => {
        render(<InventoryTab />);
        await settle();
      });
      if (screen.getAllByRole('article').length < items.length - 4) throw new Error('the inventory did not draw every item');
      const rarities = within(screen.getByRole('group', { name: 'Raridade' }));
      const rare = rarities.getAllByRole('button')[3];
      await timed('inventory: rarity filter', () => fireEvent.click(rare));
      await timed('inventory: rarity filter off', () => fireEvent.click(rare));
      fireEvent.click(screen.getByRole('button', { name: 'Selecionar' }));
      await timed('inventory: select all', () => fireEvent.click(screen.getByRole('button', { name: 'Selecionar tudo' })));
      cleanup();
    },
    OPTIONS,
  );
});

describe('notes, 1,000 notes', () => {
  bench(
    'first render, category filter',
    async () => {
      answerAll();
      await timed('notes: first render with data', async () => {
        localStorage.clear();
        render(<NotesPage />);
        await settle();
      });
      if (screen.getAllByRole('article').length !== notes.length) throw new Error('the notes page did not draw every note');
      const group = within(screen.getByRole('group', { name: 'Categorias' }));
      await timed(`notes: category filter (${chosen.label})`, async () => {
        fireEvent.click(group.getByRole('button', { name: new RegExp(chosen.label) }));
        await settle();
      });
      const shown = screen.getAllByRole('article').length;
      if (shown !== notes.filter((note) => note.category === chosen.key).length) throw new Error(`the filter shows ${shown} notes`);
      cleanup();
    },
    OPTIONS,
  );
});
