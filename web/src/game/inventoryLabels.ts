// The words and colours of items and attributes, and the tab's filtering. No React.
import type { AttributeCode } from '../core/gameProfile';
import type { InventoryItem } from './gameRecords';

export const RARITIES = [
  { key: 'COMMON', label: 'COMUM', colour: 'var(--color-neutral-400)' },
  { key: 'UNCOMMON', label: 'INCOMUM', colour: 'var(--ok)' },
  { key: 'RARE', label: 'RARO', colour: 'var(--color-accent-300)' },
  { key: 'EPIC', label: 'ÉPICO', colour: 'var(--color-accent-500)' },
  { key: 'LEGENDARY', label: 'LENDÁRIO', colour: 'var(--gold)' },
] as const;

export type Rarity = (typeof RARITIES)[number];

export const ITEM_TYPES = [
  { key: 'weapon', label: 'Arma' },
  { key: 'armor', label: 'Armadura' },
  { key: 'helmet', label: 'Capacete' },
  { key: 'boots', label: 'Botas' },
  { key: 'accessory', label: 'Acessório' },
  { key: 'rune', label: 'Runa' },
  { key: 'consumable', label: 'Consumível' },
] as const;

export const ATTRIBUTE_INFO: readonly { code: AttributeCode; name: string; effect: string }[] = [
  { code: 'FOR', name: 'Força', effect: '+5 energia max' },
  { code: 'AGI', name: 'Agilidade', effect: 'Indicador de ritmo, sem bônus automático' },
  { code: 'VIT', name: 'Vitalidade', effect: 'Energia: mín. 1/min; +1/min a cada 10 VIT a partir de 20' },
  { code: 'INT', name: 'Inteligência', effect: '+1 MP regen/5pts' },
  { code: 'PER', name: 'Percepção', effect: '+1% experiência por ponto' },
];

/** An item's rarity; an unknown one shows as COMMON. */
export function rarityOf(item: InventoryItem): Rarity {
  return RARITIES.find((rarity) => rarity.key === item.rarity) ?? RARITIES[0];
}

/** The item's type (its slot, else its kind), or null without either. */
export function typeOf(item: InventoryItem): string | null {
  return item.slot || item.item_type || null;
}

export function typeLabel(type: string): string {
  return ITEM_TYPES.find((known) => known.key === type)?.label ?? type;
}

/** "FOR +2 · INT +1" from an object of attribute code to number. */
export function statsText(stats: Partial<Record<string, number>> | null | undefined): string {
  if (!stats || typeof stats !== 'object') return '';
  return Object.entries(stats)
    .map(([code, value]) => `${code} +${value}`)
    .join(' · ');
}

export interface InventoryFilter {
  rarity: string | null;
  type: string | null;
}

export function passes(item: InventoryItem, { rarity, type }: InventoryFilter): boolean {
  return (rarity === null || rarityOf(item).key === rarity) && (type === null || typeOf(item) === type);
}

export interface FilterChip {
  key: string;
  label: string;
  count: number;
}

/** The rarities present among the items, in the table's order, each with its count. */
export function rarityChips(items: readonly InventoryItem[]): (FilterChip & { colour: string })[] {
  return RARITIES.map((rarity) => ({
    key: rarity.key,
    label: rarity.label,
    colour: rarity.colour,
    count: items.filter((item) => rarityOf(item).key === rarity.key).length,
  })).filter((chip) => chip.count > 0);
}

/** The types present among the items: the known ones in the table's order, then any others. */
export function typeChips(items: readonly InventoryItem[]): FilterChip[] {
  const counts = new Map<string, number>();
  for (const item of items) {
    const type = typeOf(item);
    if (type !== null) counts.set(type, (counts.get(type) ?? 0) + 1);
  }
  const known: string[] = ITEM_TYPES.map((t) => t.key);
  const order = [...known.filter((key) => counts.has(key)), ...[...counts.keys()].filter((key) => !known.includes(key))];
  return order.map((key) => ({ key, label: typeLabel(key), count: counts.get(key) ?? 0 }));
}

export function plural(count: number, one: string, many: string): string {
  return count === 1 ? one : many;
}
