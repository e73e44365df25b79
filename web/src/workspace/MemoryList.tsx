import { BrainIcon, TrashIcon, XIcon } from '@phosphor-icons/react';
import { memo, useCallback, useEffect, useState } from 'react';
import { workspaceApi } from './workspaceApi';
import { cachedRead, writeCacheEntry } from '../core/cachedRead';
import { EmptyState } from '../core/EmptyState';
import { LoadingState } from '../core/LoadingState';
import { Spinner } from '../core/Spinner';
import { StaleBanner } from '../core/StaleBanner';
import { useListWindow } from '../core/useListWindow';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { MemoryListController } from './memoryListController';
import { fmtRelativeTime, listedMemories, memoryTypeKey, memoryTypeLabel, typeChips, type MemoryRecord } from './memoryRecords';

export function ErrorBox({ message }: { message: string }) {
  return (
    <div
      role="alert"
      className="px-3 py-2 text-sm"
      style={{ borderRadius: 'var(--radius-md)', background: 'color-mix(in srgb, var(--bad) 12%, transparent)', color: 'var(--bad-text)' }}
    >
      {message}
    </div>
  );
}

export interface MemoryRowProps {
  record: MemoryRecord;
  onDelete: (id: string) => void;
  /** Its deletion is on its way: "Sim" waits for it. */
  deleting?: boolean;
}

const smallIconButton = 'inline-flex items-center justify-center cursor-pointer rounded-md';

export const MemoryRow = memo(function MemoryRow({ record, onDelete, deleting = false }: MemoryRowProps) {
  const [confirming, setConfirming] = useState(false);
  const when = fmtRelativeTime(record.updated_at || record.created_at);
  return (
    <li
      data-row-key={String(record.id)}
      className="grid items-center gap-3 py-2.5"
      style={{ gridTemplateColumns: 'auto 1fr auto', borderBottom: '1px solid color-mix(in srgb, var(--color-text) 6%, transparent)' }}
    >
      <span
        className="whitespace-nowrap"
        style={{ fontSize: 10.5, padding: '2px 7px', borderRadius: 6, background: 'var(--color-accent-900)', color: 'var(--color-accent-200)' }}
      >
        {memoryTypeLabel(memoryTypeKey(record.metadata))}
      </span>
      <div className="min-w-0">
        <p className="break-words whitespace-pre-wrap" style={{ fontSize: 13.5 }}>{record.memory}</p>
        {typeof record.score === 'number' && Number.isFinite(record.score) ? (
          <p style={{ fontSize: 10, color: 'var(--color-neutral-500)' }}>score {record.score.toFixed(2)}</p>
        ) : null}
      </div>
      <div className="flex items-center gap-2" style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>
        {confirming ? (
          <>
            <span style={{ color: 'var(--bad-text)' }}>Apagar?</span>
            <button
              type="button"
              className="n-btn n-btn-danger"
              style={{ minHeight: 28, padding: '0 10px', fontSize: 12 }}
              disabled={deleting}
              aria-busy={deleting}
              onClick={() => onDelete(record.id)}
            >
              Sim
            </button>
            <button type="button" aria-label="Cancelar" className={`${smallIconButton} n-btn-ghost`} style={{ width: 28, height: 28 }} onClick={() => setConfirming(false)}>
              <XIcon size={14} aria-hidden="true" />
            </button>
          </>
        ) : (
          <>
            {when ? <span className="whitespace-nowrap">{when}</span> : null}
            <button
              type="button"
              title="Apagar memória"
              aria-label="Apagar memória"
              className={`${smallIconButton} n-btn-ghost`}
              style={{ width: 28, height: 28 }}
              onClick={() => setConfirming(true)}
            >
              <TrashIcon size={15} aria-hidden="true" />
            </button>
          </>
        )}
      </div>
    </li>
  );
});

function chipStyle(chosen: boolean) {
  return {
    minHeight: 26,
    height: 26,
    padding: '0 10px',
    borderRadius: 999,
    fontSize: 11,
    border: `1px solid ${chosen ? 'var(--color-accent)' : 'var(--color-divider)'}`,
    background: chosen ? 'color-mix(in srgb, var(--color-accent) 14%, transparent)' : 'transparent',
    color: chosen ? 'var(--color-accent-200)' : 'var(--color-neutral-300)',
  };
}

function useMemoryList(): MemoryListController {
  const model = useOwnedStore(
    () =>
      new MemoryListController({
        listMemories: () => workspaceApi.listMemories(),
        searchMemories: (query) => workspaceApi.searchMemories(query, 10),
        deleteMemory: (id) => workspaceApi.deleteMemory(id),
        cachedRead,
        writeCacheEntry,
      }),
  );
  useEffect(() => {
    void model.load();
  }, [model]);
  return model;
}

const memoryKey = (record: MemoryRecord) => String(record.id);

// How many memories draw at first; each step (the end near the view, or "Mostrar mais") as many again.
export const MEMORIES_SHOWN = 100;

// The tab "Memórias": the cached list, search by meaning, the type filter and deletion.
export function MemoryList() {
  const model = useMemoryList();
  const state = useStore(model);
  const { memories, loading, error, staleAt, query, searching, searchResults, typeFilter, deleting } = state;
  const listed = listedMemories(memories, searchResults, typeFilter);
  const drawn = useListWindow(listed, { keyOf: memoryKey, part: MEMORIES_SHOWN, resetKey: `${typeFilter}|${searchResults === null ? '' : query}` });
  const onDelete = useCallback((id: string) => void model.remove(id), [model]);

  return (
    <div className="flex flex-col gap-3">
      <form
        role="search"
        className="flex flex-wrap items-center gap-2"
        onSubmit={(e) => {
          e.preventDefault();
          void model.search();
        }}
      >
        <label
          className="flex min-w-0 flex-1 basis-64 items-center gap-2 px-3"
          style={{ minHeight: 40, borderRadius: 'var(--radius-md)', border: '1px solid var(--color-divider)', background: 'var(--color-bg)' }}
        >
          <BrainIcon size={16} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} className="shrink-0" />
          <input
            aria-label="Buscar memórias"
            className="min-w-0 flex-1 bg-transparent outline-none"
            style={{ fontSize: 14, border: 0 }}
            placeholder="Buscar memórias por significado…"
            value={query}
            onChange={(e) => model.setQuery(e.target.value)}
          />
          <span className="hidden shrink-0 sm:inline" style={{ fontSize: 10.5, color: 'var(--color-neutral-500)' }}>
            busca semântica
          </span>
        </label>
        <button type="submit" className="n-btn n-btn-primary" disabled={searching || query.trim() === ''}>
          {searching ? <Spinner size={12} tone="current" /> : null}
          Buscar
        </button>
        {searchResults !== null ? (
          <button type="button" aria-label="Limpar busca" className="n-btn n-btn-ghost" style={{ padding: '0 10px' }} onClick={() => model.clearSearch()}>
            <XIcon size={14} aria-hidden="true" />
          </button>
        ) : null}
      </form>

      {memories.length > 0 ? (
        <div role="group" aria-label="Filtrar por tipo" className="flex flex-wrap gap-1.5">
          {typeChips(memories).map((chip) => (
            <button
              key={chip.key}
              type="button"
              aria-pressed={typeFilter === chip.key}
              className="inline-flex items-center cursor-pointer"
              style={chipStyle(typeFilter === chip.key)}
              onClick={() => model.setTypeFilter(chip.key)}
            >
              {chip.text}
            </button>
          ))}
        </div>
      ) : null}

      {staleAt !== null ? <StaleBanner since={staleAt} onRetry={() => void model.load()} /> : null}
      {error ? <ErrorBox message={error} /> : null}

      {loading ? (
        <LoadingState message="Quillmark vasculha a memória da sua conta…" />
      ) : listed.length === 0 ? (
        searchResults !== null ? (
          <EmptyState icon="🧠" title="Nenhum resultado encontrado." hint="Tente outros termos de busca." />
        ) : (
          <EmptyState icon="🧠" title="Nenhuma memória ainda." hint="As memórias nascem sozinhas, gated pela policy. Quillmark registra o que importa." />
        )
      ) : (
        <>
          <ul aria-label="Memórias" onFocus={drawn.onFocus} onBlur={drawn.onBlur}>
            {drawn.shown.map((record) => (
              <MemoryRow key={record.id} record={record} onDelete={onDelete} deleting={deleting.has(record.id)} />
            ))}
          </ul>
          {drawn.end}
        </>
      )}
    </div>
  );
}
