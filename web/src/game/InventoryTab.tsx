import { CheckSquare, Coins, ShieldCheck, Warning, X } from '@phosphor-icons/react';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { EmptyState } from '../core/EmptyState';
import { LoadingState } from '../core/LoadingState';
import { useListWindow } from '../core/useListWindow';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { gameApi } from './gameApi';
import type { InventoryItem } from './gameRecords';
import { InventoryController } from './inventoryController';
import { ItemCard } from './ItemCard';
import { passes, plural, rarityChips, statsText, typeChips, type InventoryFilter } from './inventoryLabels';

const NO_FILTER: InventoryFilter = { rarity: null, type: null };

type ItemId = InventoryItem['id'];
const itemKey = (item: InventoryItem) => String(item.id);

function chipStyle(chosen: boolean, colour = 'var(--color-accent)') {
  return chosen
    ? { borderColor: colour, background: `color-mix(in srgb, ${colour} 14%, transparent)`, color: colour }
    : { borderColor: 'var(--color-divider)', color: 'var(--color-neutral-300)' };
}

// The Today page's "Inventário" tab: what is equipped, the backpack with its filters, selection
// and bulk sale, and the bonus that equipped items add.
export function InventoryTab() {
  const controller = useOwnedStore(() => new InventoryController({ api: gameApi }));
  const { items, bonus, loading, selling, progress, error } = useStore(controller);
  const [filter, setFilter] = useState<InventoryFilter>(NO_FILTER);
  const [selecting, setSelecting] = useState(false);
  const [selected, setSelected] = useState<ItemId[]>([]);
  const { load } = controller;

  useEffect(() => {
    void load();
  }, [load]);

  const equipped = useMemo(() => items.filter((item) => item.equipped === true), [items]);
  const backpack = useMemo(() => items.filter((item) => item.equipped !== true), [items]);
  const shown = useMemo(() => backpack.filter((item) => passes(item, filter)), [backpack, filter]);
  const rarities = useMemo(() => rarityChips(backpack), [backpack]);
  const types = useMemo(() => typeChips(backpack), [backpack]);
  const filtering = filter.rarity !== null || filter.type !== null;
  const filterKey = `${filter.rarity}|${filter.type}`;
  const drawn = useListWindow(shown, { keyOf: itemKey, resetKey: filterKey });
  const selectedSet = useMemo(() => new Set(selected), [selected]);

  const toggle = useCallback(
    (id: ItemId) => setSelected((prev) => (prev.includes(id) ? prev.filter((other) => other !== id) : [...prev, id])),
    [],
  );
  const reload = useCallback(() => void load(), [load]);

  const leaveSelection = () => {
    setSelecting(false);
    setSelected([]);
  };

  const sellSelected = async () => {
    const result = await controller.sell(selected);
    if (!result) return;
    setSelected([]);
    if (result.error === null && result.done >= result.total) setSelecting(false);
  };

  if (loading) return <LoadingState message="Carregando seus itens…" />;
  if (items.length === 0) {
    return (
      <EmptyState
        icon="🎒"
        title="Você ainda não tem itens."
        hint="Concluir tarefas pode render itens. Chance por dificuldade: 1 = 15%, 5 = 60%, 21 = 100%."
      />
    );
  }

  const bonusText = statsText(bonus);
  const showProgress = progress !== null && (selling || (error === null && progress.done > 0));

  return (
    <div className="flex flex-col gap-4">
      {bonusText ? (
        <div className="n-card-flat flex items-center gap-2 px-3 py-2" style={{ fontSize: 13 }}>
          <ShieldCheck size={16} aria-hidden="true" style={{ color: 'var(--ok)' }} />
          <span style={{ color: 'var(--color-neutral-400)' }}>Bônus de equipamento:</span>
          <span style={{ color: 'var(--ok-text)' }}>{bonusText}</span>
        </div>
      ) : null}

      {equipped.length > 0 ? (
        <section aria-label="Equipado" className="flex flex-col gap-2">
          <h3 className="n-kicker">EQUIPADO</h3>
          <div className="grid gap-3" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(200px, 1fr))' }}>
            {equipped.map((item) => (
              <ItemCard key={item.id} item={item} onAction={reload} />
            ))}
          </div>
        </section>
      ) : null}

      <section aria-label="Mochila" className="flex flex-col gap-3">
        <div className="flex flex-wrap items-center gap-2">
          <h3 className="n-kicker">MOCHILA</h3>
          <span style={{ fontSize: 12, color: 'var(--color-neutral-500)' }}>
            {filtering ? `${shown.length} de ${backpack.length} itens` : `${backpack.length} itens`}
          </span>
          <span className="flex-1" />
          {filtering ? (
            <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 30, fontSize: 12 }} onClick={() => setFilter(NO_FILTER)}>
              <X size={13} aria-hidden="true" />
              Limpar filtros
            </button>
          ) : null}
          {backpack.length > 0 ? (
            selecting ? (
              <button type="button" className="n-btn n-btn-outline" style={{ minHeight: 30, fontSize: 12 }} onClick={leaveSelection}>
                <X size={13} aria-hidden="true" />
                Cancelar
              </button>
            ) : (
              <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 30, fontSize: 12 }} onClick={() => setSelecting(true)}>
                <CheckSquare size={14} aria-hidden="true" />
                Selecionar
              </button>
            )
          ) : null}
        </div>

        {backpack.length > 0 ? (
          <div className="flex flex-col gap-2" style={{ fontSize: 12 }}>
            <div role="group" aria-label="Raridade" className="flex flex-wrap items-center gap-1.5">
              <button type="button" className="n-chip min-h-[30px] cursor-pointer" onClick={() => setFilter((f) => ({ ...f, rarity: null }))}>
                Raridade
              </button>
              {rarities.map((chip) => {
                const chosen = filter.rarity === chip.key;
                return (
                  <button
                    key={chip.key}
                    type="button"
                    aria-pressed={chosen}
                    className="n-chip min-h-[30px] cursor-pointer"
                    style={{ border: '1px solid', ...chipStyle(chosen, chip.colour) }}
                    onClick={() => setFilter((f) => ({ ...f, rarity: chosen ? null : chip.key }))}
                  >
                    <span aria-hidden="true" className="inline-block h-1.5 w-1.5 rounded-full" style={{ background: chip.colour }} />
                    {chip.label} {chip.count}
                  </button>
                );
              })}
            </div>
            <div role="group" aria-label="Tipo" className="flex flex-wrap items-center gap-1.5">
              <button type="button" className="n-chip min-h-[30px] cursor-pointer" onClick={() => setFilter((f) => ({ ...f, type: null }))}>
                Tipo
              </button>
              {types.map((chip) => {
                const chosen = filter.type === chip.key;
                return (
                  <button
                    key={chip.key}
                    type="button"
                    aria-pressed={chosen}
                    className="n-chip min-h-[30px] cursor-pointer"
                    style={{ border: '1px solid', ...chipStyle(chosen) }}
                    onClick={() => setFilter((f) => ({ ...f, type: chosen ? null : chip.key }))}
                  >
                    {chip.label} {chip.count}
                  </button>
                );
              })}
            </div>
          </div>
        ) : null}

        {selecting ? (
          <div
            className="flex flex-col gap-2 px-3 py-2"
            style={{
              borderRadius: 'var(--radius-md)',
              background: 'color-mix(in srgb, var(--gold) 10%, transparent)',
              boxShadow: '0 0 0 1px color-mix(in srgb, var(--gold) 30%, transparent)',
            }}
          >
            <div className="flex flex-wrap items-center gap-2" style={{ fontSize: 12 }}>
              <button
                type="button"
                className="n-btn n-btn-ghost"
                style={{ minHeight: 30, fontSize: 12 }}
                onClick={() => setSelected(shown.map((item) => item.id))}
              >
                Selecionar tudo
              </button>
              <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 30, fontSize: 12 }} onClick={() => setSelected([])}>
                Limpar
              </button>
              <span style={{ color: 'var(--gold-text)' }}>{selected.length} selecionado(s)</span>
              <span className="flex-1" />
              <button
                type="button"
                className="n-btn"
                style={{ minHeight: 30, fontSize: 12, color: 'var(--gold-text)', borderColor: 'var(--gold)' }}
                disabled={selling || selected.length === 0}
                onClick={() => void sellSelected()}
              >
                <Coins size={14} aria-hidden="true" />
                {selling ? (progress ? `Vendendo… ${progress.done}/${progress.total}` : 'Vendendo…') : `Vender ${selected.length}`}
              </button>
            </div>
          </div>
        ) : null}

        {showProgress && progress ? (
          <div className="flex flex-col gap-1" style={{ fontSize: 12, color: 'var(--gold-text)' }}>
            <span role="status" className="flex gap-2">
              <span>{selling ? `Lote ${progress.done}/${progress.total}` : `✓ ${progress.done} ${plural(progress.done, 'vendido', 'vendidos')}`}</span>
              <span>+{progress.gold} ouro</span>
            </span>
            {selling && progress.done < progress.total ? (
              <div className="n-bar" aria-hidden="true">
                <span style={{ width: `${(progress.done / Math.max(1, progress.total)) * 100}%`, background: 'var(--gold)' }} />
              </div>
            ) : null}
          </div>
        ) : null}
        {error ? (
          <div role="alert" className="flex items-center gap-2" style={{ fontSize: 12, color: 'var(--bad-text)' }}>
            <Warning size={14} aria-hidden="true" />
            <span className="flex-1">{error}</span>
            <button type="button" aria-label="Fechar" className="n-btn n-btn-ghost" style={{ minHeight: 24, padding: '0 6px' }} onClick={controller.dismissError}>
              <X size={12} aria-hidden="true" />
            </button>
          </div>
        ) : null}

        {backpack.length === 0 ? (
          <p className="italic" style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
            Tudo o que você possui já está equipado.
          </p>
        ) : shown.length === 0 ? (
          <p style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
            Nenhum item responde a esse filtro.{' '}
            <button type="button" className="min-h-0 cursor-pointer underline" onClick={() => setFilter(NO_FILTER)}>
              Limpar filtros
            </button>
          </p>
        ) : (
          // A filter change replaces most of the cards: keyed by the filter, the grid is built anew
          // off the page and put in at once, instead of one insertion or removal per card in a long
          // list on the page (jsdom, for one, walks the list's children at each).
          <div key={filterKey} className="flex flex-col gap-3" onFocus={drawn.onFocus} onBlur={drawn.onBlur}>
            <div className="grid gap-3" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(200px, 1fr))' }}>
              {drawn.shown.map((item) => (
                <ItemCard
                  key={item.id}
                  item={item}
                  onAction={reload}
                  selectable={selecting}
                  selected={selectedSet.has(item.id)}
                  onToggleSelect={toggle}
                />
              ))}
            </div>
            {drawn.end}
          </div>
        )}
      </section>
    </div>
  );
}
