import { ClockIcon, MagnifyingGlassIcon, XIcon } from '@phosphor-icons/react';
import type { CSSProperties, ReactNode } from 'react';
import { BOARD_SORTS } from './boardFilters';

const CHIP: CSSProperties = { height: 30, minHeight: 30, padding: '0 12px', borderRadius: 999, fontSize: 12, display: 'inline-flex', alignItems: 'center', gap: 6 };

function chipStyle(active: boolean, danger = false): CSSProperties {
  const tone = danger ? 'var(--bad)' : 'var(--color-accent)';
  return active
    ? { ...CHIP, border: `1px solid ${tone}`, background: `color-mix(in srgb, ${tone} 14%, transparent)`, color: danger ? 'var(--bad-text)' : 'var(--color-accent-200)' }
    : { ...CHIP, border: '1px solid var(--color-divider)', background: 'transparent', color: 'var(--color-neutral-300)' };
}

export function FilterChip({ active, danger, onClick, title, children, count }: { active: boolean; danger?: boolean; onClick: () => void; title?: string; children: ReactNode; count?: number }) {
  return (
    <button type="button" aria-pressed={active} title={title} style={chipStyle(active, danger)} onClick={onClick}>
      {children}
      {count !== undefined && <span style={{ opacity: 0.6 }}>{count}</span>}
    </button>
  );
}

export interface SearchAndSortProps {
  query: string;
  onQuery: (query: string) => void;
  overdueCount: number;
  overdueOnly: boolean;
  onOverdue: () => void;
  sort: string;
  onSort: (id: string) => void;
  /** At the far right of the row (the bulk-mode switch). */
  trailing?: ReactNode;
}

// The search box, the overdue chip and the sort buttons of the board.
export function SearchAndSort({ query, onQuery, overdueCount, overdueOnly, onOverdue, sort, onSort, trailing }: SearchAndSortProps) {
  return (
    <div className="flex flex-wrap items-center gap-2">
      <label
        className="inline-flex items-center gap-2"
        style={{ minHeight: 30, padding: '0 10px', borderRadius: 'var(--radius-md)', background: 'var(--color-surface)', boxShadow: '0 0 0 1px var(--color-divider)' }}
      >
        <MagnifyingGlassIcon size={14} aria-hidden="true" style={{ color: 'var(--color-neutral-400)' }} />
        <input
          type="search"
          aria-label="Buscar tarefa"
          placeholder="Buscar tarefa…"
          value={query}
          onChange={(e) => onQuery(e.target.value)}
          className="bg-transparent outline-none"
          style={{ width: 160, fontSize: 12, border: 0, color: 'var(--color-text)', minHeight: 28 }}
        />
        {query !== '' && (
          <button type="button" aria-label="Limpar busca" style={{ minHeight: 20, border: 0, background: 'transparent', color: 'var(--color-neutral-400)', padding: 0 }} onClick={() => onQuery('')}>
            <XIcon size={12} aria-hidden="true" />
          </button>
        )}
      </label>
      {overdueCount > 0 && (
        <FilterChip active={overdueOnly} danger onClick={onOverdue} title="Mostrar só as tarefas vencidos">
          <ClockIcon size={12} aria-hidden="true" />
          {`${overdueCount} vencido${overdueCount > 1 ? 's' : ''}`}
        </FilterChip>
      )}
      <div role="group" aria-label="Ordenar" className="inline-flex items-center gap-1">
        {BOARD_SORTS.map((option) => {
          const active = option.id === sort;
          return (
            <button
              key={option.id}
              type="button"
              aria-pressed={active}
              onClick={() => onSort(option.id)}
              style={{
                height: 24,
                minHeight: 24,
                padding: '0 8px',
                fontSize: 11,
                borderRadius: 6,
                border: 0,
                background: active ? 'color-mix(in srgb, var(--color-accent) 16%, transparent)' : 'transparent',
                boxShadow: active ? '0 0 0 1px color-mix(in srgb, var(--color-accent) 35%, transparent)' : 'none',
                color: active ? 'var(--color-accent-200)' : 'var(--color-neutral-400)',
              }}
            >
              {option.label}
            </button>
          );
        })}
      </div>
      <span className="flex-1" />
      {trailing}
    </div>
  );
}
