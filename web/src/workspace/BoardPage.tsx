import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { api } from '../core/api';
import { cachedRead } from '../core/cachedRead';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { ErrorState } from '../core/ErrorState';
import { LoadingState } from '../core/LoadingState';
import { StaleBanner } from '../core/StaleBanner';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useDialog } from '../core/useDialog';
import { useHunts } from '../game/HuntProvider';
import type { BoardCollaborators } from './boardMoves';
import { listDotColour, DONE_LIST, type BoardCard, type BoardColumn, type BoardLabel, type BoardResponse, type CardMoveSource } from './boardRecords';
import { boardTexts, failureMessage } from './boardTexts';
import { CardModal } from './CardModal';
import { CardDragGhost, CardTile } from './CardTile';
import { useBoard } from './useBoard';
import { useCardDrag, type CardDragHandle } from './useCardDrag';
import { columnHead, labelChips, readBoardSort, visibleColumns, writeBoardSort } from './boardFilters';
import { isCardOverdue } from './boardHelpers';
import { BoardStatsStrip } from './BoardStatsStrip';
import { FilterChip, SearchAndSort } from './BoardToolbar';
import type { BoardStats } from './boardRecords';

export { CardModal } from './CardModal';

const TOAST_MS = 5_000;
const REFRESH_EVENTS = ['CARD'];

interface ColumnProps {
  column: BoardColumn;
  isTarget: boolean;
  pointerDrag: CardDragHandle;
  columnNames: readonly string[];
  movingIds: ReadonlySet<string>;
  onOpen: (card: BoardCard) => void;
  onMove: (card: BoardCard, target: string, source: CardMoveSource) => void;
  onToggle: (card: BoardCard) => void;
  onHunt: (card: BoardCard) => void;
}

function ColumnView({ column, isTarget, pointerDrag, columnNames, movingIds, onOpen, onMove, onToggle, onHunt }: ColumnProps) {
  const { count, points, wipHigh } = columnHead(column);
  return (
    <section
      data-board-column={column.name}
      aria-label={boardTexts.columnName(column.name)}
      className="flex flex-col"
      style={{
        minHeight: 180,
        padding: 12,
        gap: 8,
        borderRadius: 'var(--radius-lg)',
        background: 'color-mix(in srgb, var(--color-surface) 70%, transparent)',
        boxShadow: isTarget ? '0 0 0 1px var(--color-accent-600)' : '0 0 0 1px color-mix(in srgb, var(--color-text) 6%, transparent)',
      }}
    >
      <h3 className="flex items-center gap-2" style={{ fontSize: 11, letterSpacing: '0.12em', fontWeight: 600, color: 'var(--color-neutral-300)' }}>
        <span aria-hidden="true" className="inline-block rounded-full" style={{ width: 7, height: 7, background: listDotColour(column.name) }} />
        <span>{column.name.toUpperCase()}</span>
        <span
          title={wipHigh ? 'WIP alto: mais de 3 em andamento dilui o foco' : 'tarefas · soma de dificuldade'}
          style={{ fontWeight: 400, letterSpacing: 0, color: wipHigh ? 'var(--warn-text)' : 'var(--color-neutral-500)' }}
        >
          {count} · {points}pts
        </span>
      </h3>
      {column.cards.map((card) => (
        <CardTile
          key={card.id}
          card={card}
          onOpen={onOpen}
          pointerDrag={pointerDrag}
          onMove={onMove}
          columnNames={columnNames}
          moving={movingIds.has(card.id)}
          bulkMode={false}
          isSelected={false}
          onToggle={onToggle}
          onHunt={onHunt}
        />
      ))}
      {column.cards.length === 0 && (
        <p className="text-center" style={{ fontSize: 12, color: 'var(--color-neutral-600)', padding: '12px 0' }}>
          {boardTexts.empty}
        </p>
      )}
    </section>
  );
}

const holdsDragged = (props: ColumnProps) => props.column.cards.some((card) => card.id === props.pointerDrag.drag?.card.id);

// A pointer move re-renders the column under it and the one holding the dragged card only.
const Column = memo(ColumnView, (prev, next) => {
  const keys: Array<keyof ColumnProps> = ['column', 'isTarget', 'columnNames', 'movingIds', 'onOpen', 'onMove', 'onToggle', 'onHunt'];
  return keys.every((key) => prev[key] === next[key]) && prev.pointerDrag.start === next.pointerDrag.start && holdsDragged(prev) === holdsDragged(next);
});

export default function BoardPage({ onFinalizeSprint }: { onFinalizeSprint?: () => void }) {
  const dialog = useDialog();
  const { openPicker } = useHunts();
  const [toast, setToast] = useState<string | null>(null);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const showToast = useCallback((text: string) => {
    setToast(text);
    if (toastTimer.current) clearTimeout(toastTimer.current);
    toastTimer.current = setTimeout(() => setToast(null), TOAST_MS);
  }, []);
  useEffect(() => () => {
    if (toastTimer.current) clearTimeout(toastTimer.current);
  }, []);

  const collaborators = useMemo<BoardCollaborators>(
    () => ({
      readBoard: () => cachedRead('board', () => api.getBoard<BoardResponse>()),
      moveCard: (id, list, options) => api.moveBoardCard(id, list, { ...options }),
      notify: showToast,
      alert: (text) => dialog.showAlert(text),
    }),
    [showToast, dialog.showAlert],
  );
  const { view, model } = useBoard(collaborators);
  useAutoRefresh(model.load, REFRESH_EVENTS);

  const onMove = useCallback((card: BoardCard, target: string, source: CardMoveSource) => void model.moveCard(card, target, source), [model]);
  const pointerDrag = useCardDrag(onMove);
  const onToggle = useCallback(() => undefined, []);
  const onHunt = useCallback((card: BoardCard) => openPicker(card), [openPicker]);

  const [openCard, setOpenCard] = useState<BoardCard | null>(null);
  const [labels, setLabels] = useState<BoardLabel[]>([]);
  const [stats, setStats] = useState<BoardStats | null>(null);
  // Labels and totals side by side; a failed read keeps what was shown.
  const loadLabels = useCallback(async () => {
    const [labelsRead, statsRead] = await Promise.allSettled([
      Promise.resolve().then(() => api.getBoardLabels<BoardLabel[] | null>()),
      Promise.resolve().then(() => api.getBoardStats<BoardStats>()),
    ]);
    if (labelsRead.status === 'fulfilled') setLabels(Array.isArray(labelsRead.value) ? labelsRead.value : []);
    if (statsRead.status === 'fulfilled' && statsRead.value) setStats(statsRead.value);
  }, []);
  useEffect(() => {
    void loadLabels();
  }, [loadLabels]);

  const [labelFilter, setLabelFilter] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const [overdueOnly, setOverdueOnly] = useState(false);
  const [sort, setSort] = useState(readBoardSort);
  const chooseSort = (id: string) => {
    setSort(id);
    writeBoardSort(id);
  };
  const onOpen = useCallback(
    (card: BoardCard) => {
      setOpenCard(card);
      void loadLabels();
    },
    [loadLabels],
  );
  const closeEditor = () => {
    setOpenCard(null);
    void model.load();
    void loadLabels();
  };
  const completeCard = async (card: BoardCard) => {
    try {
      await api.moveBoardCard(card.id, DONE_LIST);
    } catch (failure) {
      await dialog.showAlert(boardTexts.completeFailed(failureMessage(failure)));
      return;
    }
    setOpenCard(null);
    showToast(boardTexts.completed(card.title));
    void model.load();
  };
  const archiveCard = async (card: BoardCard) => {
    const yes = await dialog.showConfirm(boardTexts.archiveQuestion(card.title), { confirmLabel: boardTexts.archiveConfirm, destructive: true });
    if (!yes) return;
    try {
      await api.archiveBoardCard(card.id);
    } catch (failure) {
      await dialog.showAlert(boardTexts.archiveFailed(failureMessage(failure)));
      return;
    }
    setOpenCard(null);
    model.removeCard(card.id);
  };

  // Escape closes the editor unless something inside took it (an open label list, an alert).
  useEffect(() => {
    if (!openCard) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !e.defaultPrevented) setOpenCard(null);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [openCard]);

  const allColumns = view.kind === 'ready' ? view.columns : null;
  const columns = useMemo(
    () => (allColumns ? visibleColumns(allColumns, { labelFilter, query, overdueOnly, sort }) : null),
    [allColumns, labelFilter, query, overdueOnly, sort],
  );
  const chips = useMemo(() => labelChips(allColumns ?? []), [allColumns]);
  const allCards = allColumns?.flatMap((c) => c.cards) ?? [];
  const overdueCount = allCards.filter((card) => isCardOverdue(card)).length;
  // The same names keep the same array, so tiles skip renders after a read that moved nothing.
  const namesKey = JSON.stringify(columns?.map((c) => c.name) ?? []);
  const columnNames = useMemo(() => JSON.parse(namesKey) as string[], [namesKey]);

  return (
    <section aria-label="Tarefas" className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <FilterChip active={labelFilter === null} onClick={() => setLabelFilter(null)} count={allCards.length}>
          Todos
        </FilterChip>
        {chips.map((chip) => (
          <FilterChip key={chip.name} active={labelFilter === chip.name} onClick={() => setLabelFilter((f) => (f === chip.name ? null : chip.name))} count={chip.count}>
            {chip.name}
          </FilterChip>
        ))}
        <span className="flex-1" />
        {stats && (
          <span style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            esta semana {stats.cards_completed_week} tarefas
          </span>
        )}
        {onFinalizeSprint && (
          <button type="button" className="n-btn" onClick={onFinalizeSprint}>
            {boardTexts.finalizeSprint}
          </button>
        )}
      </div>

      <SearchAndSort
        query={query}
        onQuery={setQuery}
        overdueCount={overdueCount}
        overdueOnly={overdueOnly}
        onOverdue={() => setOverdueOnly((o) => !o)}
        sort={sort}
        onSort={chooseSort}
      />

      {view.kind === 'loading' && <LoadingState message={boardTexts.loading} />}
      {view.kind === 'failed' && <ErrorState detail={view.error} onRetry={() => void model.retry()} />}
      {view.kind === 'ready' && (view.staleAt !== null || view.error !== null) && (
        <StaleBanner since={view.staleAt ?? undefined} onRetry={() => void model.load()} />
      )}
      {columns && (
        <div className="grid items-start" style={{ gap: 14, gridTemplateColumns: 'repeat(auto-fill, minmax(min(280px, 100%), 1fr))' }}>
          {columns.map((column) => (
            <Column
              key={column.id}
              column={column}
              isTarget={pointerDrag.target === column.name}
              pointerDrag={pointerDrag}
              columnNames={columnNames}
              movingIds={view.kind === 'ready' ? view.movingIds : new Set()}
              onOpen={onOpen}
              onMove={onMove}
              onToggle={onToggle}
              onHunt={onHunt}
            />
          ))}
        </div>
      )}

      <BoardStatsStrip stats={stats} />
      <CardDragGhost drag={pointerDrag.drag} />
      {toast && (
        <div
          role="status"
          // Narrow windows keep the bottom navigation bar below it.
          className="fixed n-card bottom-[calc(16px+env(safe-area-inset-bottom))] max-[799px]:bottom-[calc(76px+env(safe-area-inset-bottom))]"
          style={{ right: 16, left: 'auto', padding: '10px 14px', maxWidth: 'min(360px, calc(100vw - 32px))', zIndex: 60 }}
        >
          <p className="n-kicker">QUILLMARK</p>
          <p style={{ fontSize: 13, marginTop: 4 }}>{toast}</p>
        </div>
      )}
      {openCard && (
        <CardModal
          key={openCard.id}
          card={openCard}
          boardLabels={labels}
          onClose={closeEditor}
          onSaved={() => {
            setOpenCard(null);
            void model.load();
          }}
          onLabelsChanged={() => {
            void model.load();
            void loadLabels();
          }}
          onRefreshLabels={() => void loadLabels()}
          onArchive={(card) => void archiveCard(card)}
          onStartHunt={(card) => {
            setOpenCard(null);
            openPicker(card);
          }}
          onComplete={(card) => void completeCard(card)}
          showAlert={dialog.showAlert}
        />
      )}
      <ConfirmDialog dialog={dialog.dialog} onConfirm={dialog.handleConfirm} onCancel={dialog.handleCancel} />
    </section>
  );
}
