import { useId, useMemo, useRef, useState, type FocusEvent, type KeyboardEvent } from 'react';
import { labelOptions, type LabelOption } from './cardEditing';
import type { BoardLabel } from './boardRecords';

export interface LabelComboboxProps {
  labels: readonly BoardLabel[];
  selected?: readonly BoardLabel[];
  /** Given a label name; resolves to false when it failed. */
  onSelect: (name: string) => Promise<boolean> | boolean;
  onRefresh?: () => void;
  busy?: boolean;
}

const NONE: readonly BoardLabel[] = [];

// Finds a board label by typing, or creates one with the typed name.
export function LabelCombobox({ labels, selected = NONE, onSelect, onRefresh, busy = false }: LabelComboboxProps) {
  const id = useId();
  const listId = `${id}-options`;
  const optionId = (option: LabelOption) => `${id}-${option.id}`;
  const [query, setQuery] = useState('');
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const options = useMemo(() => labelOptions(labels, selected, query), [labels, selected, query]);
  const activeIndex = Math.min(active, Math.max(0, options.length - 1));

  const choose = async (option: LabelOption | undefined) => {
    if (!option || busy) return;
    const chosen = await onSelect(option.name);
    if (chosen === false) return;
    setQuery('');
    setOpen(false);
    setActive(0);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.nativeEvent.isComposing || e.keyCode === 229) return;
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      setOpen(true);
      const step = e.key === 'ArrowDown' ? 1 : -1;
      setActive(Math.max(0, Math.min(options.length - 1, activeIndex + step)));
    } else if (e.key === 'Escape') {
      if (!open) return;
      // Closing the list must not also close what holds the combobox.
      e.preventDefault();
      e.stopPropagation();
      setOpen(false);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      void choose(options[activeIndex]);
    }
  };

  const onBlur = (e: FocusEvent) => {
    if (!root.current?.contains(e.relatedTarget as Node | null)) setOpen(false);
  };

  const activeOption = open ? options[activeIndex] : undefined;

  return (
    <div ref={root} className="relative" onBlur={onBlur}>
      <input
        type="text"
        role="combobox"
        aria-label="Buscar ou criar etiqueta"
        aria-autocomplete="list"
        aria-expanded={open}
        aria-controls={listId}
        aria-activedescendant={activeOption ? optionId(activeOption) : undefined}
        placeholder="Nova etiqueta…"
        disabled={busy}
        value={query}
        className="n-input w-full"
        style={{ minHeight: 40, fontSize: 12 }}
        onFocus={() => {
          setOpen(true);
          onRefresh?.();
        }}
        onChange={(e) => {
          setQuery(e.target.value);
          setActive(0);
          setOpen(true);
        }}
        onKeyDown={onKeyDown}
      />
      {open && (
        <div
          id={listId}
          role="listbox"
          aria-label="Etiquetas disponíveis"
          className="absolute inset-x-0 mt-1 overflow-y-auto"
          style={{ top: '100%', maxHeight: 208, zIndex: 5, background: 'var(--color-surface)', border: '1px solid var(--color-divider)', borderRadius: 'var(--radius-md)', boxShadow: 'var(--shadow-md)' }}
        >
          {options.length === 0 ? (
            <p style={{ padding: '8px 12px', fontSize: 12, color: 'var(--color-neutral-500)' }}>Nenhuma etiqueta disponível.</p>
          ) : (
            options.map((option, i) => (
              <button
                key={option.id}
                id={optionId(option)}
                type="button"
                role="option"
                aria-selected={i === activeIndex}
                disabled={busy}
                tabIndex={-1}
                className="block w-full text-left"
                style={{ minHeight: 32, padding: '6px 12px', fontSize: 12, border: 0, color: 'var(--color-text)', background: i === activeIndex ? 'var(--color-neutral-800)' : 'transparent' }}
                // Pressing an option keeps the focus in the field.
                onMouseDown={(e) => e.preventDefault()}
                onMouseEnter={() => setActive(i)}
                onClick={() => void choose(option)}
              >
                {option.create ? `Criar “${option.name}”` : option.name}
              </button>
            ))
          )}
        </div>
      )}
    </div>
  );
}
