import { CheckSquare, Coins, Square } from '@phosphor-icons/react';
import { memo, useState } from 'react';
import { cutTitle, ShownText, ShownTitle } from '../core/ShownText';
import { Spinner } from '../core/Spinner';
import type { InventoryItem } from './gameRecords';
import { rarityOf, statsText, typeLabel, typeOf } from './inventoryLabels';
import { sellItem, setEquipped } from './inventoryRequests';

export interface ItemCardProps {
  item: InventoryItem;
  /** Called after an action the service took, to reload the tab. */
  onAction: () => void;
  selectable?: boolean;
  selected?: boolean;
  /** Called with the item's id, so that one stable callback serves every card. */
  onToggleSelect?: (id: InventoryItem['id']) => void;
}

// One item: its rarity, type, name, stats and description, with its own equip and sell buttons.
// Memoised: with stable callbacks a change elsewhere on the tab (the sale's progress, one item's
// selection) redraws only the cards it touches, which matters with thousands of items.
export const ItemCard = memo(function ItemCard({ item, onAction, selectable = false, selected = false, onToggleSelect }: ItemCardProps) {
  const [busy, setBusy] = useState(false);

  const rarity = rarityOf(item);
  const type = typeOf(item);
  const stats = statsText(item.stats);
  const equipped = item.equipped === true;

  // Failures show nothing: the buttons become usable again and the list stays as it is.
  const act = async (request: () => Promise<boolean>) => {
    if (busy) return;
    setBusy(true);
    let ok = false;
    try {
      ok = await request();
    } catch {
      ok = false;
    }
    // A card that went away meanwhile (a filter change) drops its busy state (React ignores it)
    // but still has the tab reload what it changed.
    setBusy(false);
    if (ok) onAction();
  };

  const clickable = selectable && !equipped;
  return (
    <article
      data-row-key={String(item.id)}
      aria-label={cutTitle(item.name).shown}
      className={`n-card flex flex-col gap-1.5 p-3 ${clickable ? 'cursor-pointer hover:brightness-110' : ''}`}
      style={{ boxShadow: `0 0 0 1px ${selected ? 'var(--color-accent)' : `color-mix(in srgb, ${rarity.colour} 35%, transparent)`}` }}
      onClick={clickable ? () => onToggleSelect?.(item.id) : undefined}
      aria-pressed={clickable ? selected : undefined}
      role={clickable ? 'button' : undefined}
      tabIndex={clickable ? 0 : undefined}
      onKeyDown={
        clickable
          ? (event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                onToggleSelect?.(item.id);
              }
            }
          : undefined
      }
    >
      <div className="flex items-center gap-2" style={{ fontSize: 10.5, letterSpacing: '0.08em' }}>
        <span style={{ color: rarity.colour }}>
          {rarity.label}
          {type ? <span style={{ color: 'var(--color-neutral-500)' }}> · {typeLabel(type)}</span> : null}
        </span>
        <span className="ml-auto">
          {equipped ? (
            <span style={{ color: 'var(--ok-text)' }}>EQUIPADO</span>
          ) : selectable ? (
            selected ? (
              <CheckSquare size={16} weight="fill" aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
            ) : (
              <Square size={16} aria-hidden="true" style={{ color: 'var(--color-neutral-500)' }} />
            )
          ) : null}
        </span>
      </div>
      <p className="text-sm" style={{ fontWeight: 500 }}>
        <ShownTitle text={item.name} />
      </p>
      {stats ? <p style={{ fontSize: 12, color: 'var(--color-accent-300)' }}>{stats}</p> : null}
      {item.description ? <p style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}><ShownText text={item.description} /></p> : null}
      {!selectable && (item.slot || !equipped) ? (
        <div className="mt-1 flex flex-wrap gap-2">
          {item.slot ? (
            <button
              type="button"
              className={`n-btn ${equipped ? 'n-btn-danger' : 'n-btn-outline'}`}
              style={{ minHeight: 30, padding: '0 10px', fontSize: 12 }}
              disabled={busy}
              onClick={() => void act(() => setEquipped(item.id, !equipped))}
            >
              {busy ? <Spinner size={12} tone="neutral" /> : null}
              {equipped ? 'Remover' : 'Equipar'}
            </button>
          ) : null}
          {!equipped ? (
            <button
              type="button"
              className="n-btn"
              style={{ minHeight: 30, padding: '0 10px', fontSize: 12, color: 'var(--gold-text)', borderColor: 'color-mix(in srgb, var(--gold) 40%, transparent)' }}
              disabled={busy}
              onClick={() => void act(() => sellItem(item.id))}
            >
              {busy ? <Spinner size={12} tone="neutral" /> : <Coins size={13} aria-hidden="true" />}
              Vender
            </button>
          ) : null}
        </div>
      ) : null}
    </article>
  );
});
