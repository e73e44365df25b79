import { ArrowsClockwiseIcon, CheckSquareIcon } from '@phosphor-icons/react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { cachedRead } from '../core/cachedRead';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { ErrorState } from '../core/ErrorState';
import { LoadingState } from '../core/LoadingState';
import { StaleBanner } from '../core/StaleBanner';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useDialog } from '../core/useDialog';
import { gameApi } from '../game/gameApi';
import { useHunts } from '../game/HuntProvider';
import type { BoardCollaborators } from './boardController';
import { DONE_LIST, type BoardCard, type BoardColumn, type BoardLabel, type CardMoveSource, type StaminaShortfall } from './boardRecords';
import { boardTexts, boardFailure } from './boardTexts';
import { CardModal } from './CardModal';
import { CardDragGhost } from './CardTile';
import { useBoard } from './useBoard';
import { useCardDrag } from './useCardDrag';
import { labelChips, readBoardSort, visibleColumns, writeBoardSort } from './boardFilters';
import { isCardOverdue } from './boardHelpers';
import { BoardStatsStrip } from './BoardStatsStrip';
import { FilterChip, SearchAndSort } from './BoardToolbar';
import type { BoardStats } from './boardRecords';
import { BulkBar, type BulkMember } from './BulkBar';
import { archiveAllResultText, bulkResultText, bulkTexts, toggleColumnSelected, toggleSelected } from './bulkSelection';
import { Column } from './Column';
import { useCardFocus } from './useCardFocus';
import { workspaceApi } from './workspaceApi';


const TOAST_MS = 5_000;
const REFRESH_EVENTS = ['CARD', 'LABEL', 'SPRINT', 'POMODORO', 'STAMINA'];
const NO_SELECTION: ReadonlySet<string> = new Set();


/** The shortfall of a creation refused for energy, when the failure carries one. */
function shortfallOf(failure: unknown): StaminaShortfall | null {
  const detail = typeof failure === 'object' && failure !== null ? (failure as { detail?: unknown }).detail : undefined;
  if (typeof detail !== 'object' || detail === null) return null;
  return (detail as { reason?: unknown }).reason === 'stamina_insufficient' ? (detail as StaminaShortfall) : null;
}

const numberOrNull = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

export default function BoardPage({ onFinalizeSprint }: { onFinalizeSprint?: () => void }) {
  const dialog = useDialog();
  const { showAlert, showConfirm } = dialog;
  const { openPicker } = useHunts();
  const [toast, setToast] = useState<string | null>(null);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  // One toast at a time; it leaves 5 s after the latest one was shown.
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
      readBoard: () => cachedRead('board', () => workspaceApi.getBoard()),
      moveCard: (id, list, options) => workspaceApi.moveBoardCard(id, list, { ...options }),
      notify: showToast,
      alert: (text) => showAlert(text),
    }),
    [showToast, showAlert],
  );
  const { view, model } = useBoard(collaborators);

  // A card moved from the keyboard or its menu keeps the focus in its new column.
  const followCard = useCardFocus(view);
  const onMove = useCallback(
    (card: BoardCard, target: string, source: CardMoveSource) => {
      if (source !== 'drag_drop') followCard(card.id, source === 'keyboard' ? 'handle' : 'tile');
      void model.moveCard(card, target, source);
    },
    [model, followCard],
  );
  const pointerDrag = useCardDrag(onMove);
  const onHunt = useCallback((card: BoardCard) => openPicker(card), [openPicker]);

  const [openCard, setOpenCard] = useState<BoardCard | null>(null);
  const [labels, setLabels] = useState<BoardLabel[]>([]);
  const [stats, setStats] = useState<BoardStats | null>(null);
  const [stamina, setStamina] = useState<number | null>(null);
  const [staminaMax, setStaminaMax] = useState<number | null>(null);
  // Labels, totals and energy side by side; a failed read keeps what was shown.
  const loadExtras = useCallback(async () => {
    const [labelsRead, statsRead, profileRead] = await Promise.allSettled([
      Promise.resolve().then(() => workspaceApi.getBoardLabels()),
      Promise.resolve().then(() => workspaceApi.getBoardStats()),
      Promise.resolve().then(() => gameApi.getGameProfile()),
    ]);
    if (labelsRead.status === 'fulfilled') setLabels(Array.isArray(labelsRead.value) ? labelsRead.value : []);
    if (statsRead.status === 'fulfilled' && statsRead.value) setStats(statsRead.value);
    if (profileRead.status === 'fulfilled' && profileRead.value) {
      setStamina(numberOrNull(profileRead.value.stamina_current));
      setStaminaMax(numberOrNull(profileRead.value.stamina_max));
    }
  }, []);
  useEffect(() => {
    void loadExtras();
  }, [loadExtras]);
  const refreshAll = useCallback(() => Promise.all([model.load(), loadExtras()]), [model, loadExtras]);
  useAutoRefresh(refreshAll, REFRESH_EVENTS);

  const [refreshing, setRefreshing] = useState(false);
  const refreshNow = async () => {
    setRefreshing(true);
    try {
      await refreshAll();
    } finally {
      setRefreshing(false);
    }
  };

  const [labelFilter, setLabelFilter] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const [overdueOnly, setOverdueOnly] = useState(false);
  const [sort, setSort] = useState(readBoardSort);
  const chooseSort = (id: string) => {
    setSort(id);
    writeBoardSort(id);
  };

  const [bulkMode, setBulkMode] = useState(false);
  const [selection, setSelection] = useState<ReadonlySet<string>>(NO_SELECTION);
  const [bulkBusy, setBulkBusy] = useState(false);
  const [bulkDue, setBulkDue] = useState('');
  const busyRef = useRef(false);
  const switchBulk = () => {
    if (bulkMode) {
      setSelection(NO_SELECTION);
      setBulkDue('');
    }
    setBulkMode(!bulkMode);
  };
  const onToggle = useCallback((card: BoardCard) => setSelection((current) => toggleSelected(current, card.id)), []);
  const onSelectAll = useCallback(
    (column: BoardColumn) => setSelection((current) => toggleColumnSelected(current, column.cards.map((card) => card.id))),
    [],
  );
  const runBulkAction = async (member: BulkMember, confirmText?: string) => {
    if (selection.size === 0 || busyRef.current) return;
    if (confirmText !== undefined) {
      const yes = await dialog.showConfirm(confirmText, { confirmLabel: 'Confirmar', destructive: 'archive' in member });
      if (!yes) return;
    }
    busyRef.current = true;
    setBulkBusy(true);
    try {
      const result = await workspaceApi.bulkBoardCards({ card_ids: [...selection], ...member });
      showToast(bulkResultText(result));
      setSelection(NO_SELECTION);
      setBulkDue('');
      await model.load();
      // The bar goes with the selection: the focus goes to the first card it acted on.
      const [first] = selection;
      if (first !== undefined && !('archive' in member)) followCard(first, 'tile');
    } catch (failure) {
      await dialog.showAlert(bulkTexts.failed(boardFailure(failure)));
    } finally {
      busyRef.current = false;
      setBulkBusy(false);
    }
  };

  const onCreate = useCallback(
    async (list: string, title: string, difficulty: number): Promise<boolean> => {
      let answer: { card?: BoardCard; stamina_current?: unknown } | null;
      try {
        answer = await workspaceApi.createBoardCard({ title, difficulty, list });
      } catch (failure) {
        const short = shortfallOf(failure);
        await showAlert(short ? boardTexts.staminaShort(short.needed, short.stamina_current) : boardTexts.createFailed(boardFailure(failure)));
        return false;
      }
      const current = numberOrNull(answer?.stamina_current);
      if (current !== null) setStamina(current);
      if (answer?.card) {
        model.addCard(list, answer.card);
        followCard(answer.card.id, 'tile');
      }
      return true;
    },
    [showAlert, model, followCard],
  );

  const onOpen = useCallback(
    (card: BoardCard) => {
      setOpenCard(card);
      void loadExtras();
    },
    [loadExtras],
  );
  const closeEditor = () => {
    setOpenCard(null);
    void model.load();
    void loadExtras();
  };
  // A card with a move in flight takes no second one, from here or from the board.
  const completeCard = (card: BoardCard) =>
    model.whileMoving(card.id, async () => {
      try {
        await workspaceApi.moveBoardCard(card.id, DONE_LIST);
      } catch (failure) {
        await dialog.showAlert(boardTexts.completeFailed(boardFailure(failure)));
        return;
      }
      setOpenCard(null);
      showToast(boardTexts.completed(card.title));
    });
  const archiveCard = async (card: BoardCard) => {
    const yes = await dialog.showConfirm(boardTexts.archiveQuestion(card.title), { confirmLabel: boardTexts.archiveConfirm, destructive: true });
    if (!yes) return;
    try {
      await workspaceApi.archiveBoardCard(card.id);
    } catch (failure) {
      await dialog.showAlert(boardTexts.archiveFailed(boardFailure(failure)));
      return;
    }
    setOpenCard(null);
    model.removeCard(card.id);
  };
  // The visible cards of Done, independent of the selection.
  const onArchiveAll = useCallback(
    async (column: BoardColumn) => {
      const ids = column.cards.map((card) => card.id);
      if (ids.length === 0) return;
      const yes = await showConfirm(bulkTexts.archiveAllQuestion(ids.length), { confirmLabel: bulkTexts.archiveAllConfirm, destructive: true });
      if (!yes) return;
      try {
        const result = await workspaceApi.bulkBoardCards({ card_ids: ids, archive: true });
        showToast(archiveAllResultText(result));
        await model.load();
      } catch (failure) {
        await showAlert(bulkTexts.archiveFailed(boardFailure(failure)));
      }
    },
    [showConfirm, showAlert, showToast, model],
  );

  const allColumns = view.kind === 'ready' ? view.columns : null;
  const canFinalize = view.kind === 'ready' && view.canFinalize;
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

  // Every card of Done counts, the ones the filters hide too.
  const doneCount = allColumns?.find((column) => column.name === DONE_LIST)?.cards.length ?? 0;
  const finalizeSprint = async () => {
    if (doneCount === 0 || !canFinalize || !onFinalizeSprint) return;
    const yes = await dialog.showConfirm(boardTexts.finalizeQuestion(doneCount), { title: boardTexts.finalizeSprint, confirmLabel: boardTexts.finalizeSprint });
    if (yes) onFinalizeSprint();
  };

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
        {stamina !== null && (
          <span style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            {boardTexts.energyLine(stamina, staminaMax, stats?.cards_completed_week ?? null)}
          </span>
        )}
        {canFinalize && (
          <button
            type="button"
            className="n-btn"
            disabled={doneCount === 0 || !onFinalizeSprint}
            title={boardTexts.finalizeTitle(doneCount)}
            onClick={() => void finalizeSprint()}
          >
            {boardTexts.finalizeSprint}
          </button>
        )}
        <button type="button" className="n-btn" onClick={() => openPicker(null)}>
          Caçar
        </button>
        <button type="button" className="n-btn flex items-center gap-1" disabled={refreshing} onClick={() => void refreshNow()}>
          <ArrowsClockwiseIcon size={14} aria-hidden="true" className={refreshing ? 'animate-spin' : undefined} />
          Sincronizar
        </button>
      </div>

      <SearchAndSort
        query={query}
        onQuery={setQuery}
        overdueCount={overdueCount}
        overdueOnly={overdueOnly}
        onOverdue={() => setOverdueOnly((o) => !o)}
        sort={sort}
        onSort={chooseSort}
        trailing={
          <button type="button" className={`n-btn ${bulkMode ? 'n-btn-outline' : 'n-btn-ghost'} flex items-center gap-1`} aria-pressed={bulkMode} onClick={switchBulk}>
            <CheckSquareIcon size={14} aria-hidden="true" />
            {bulkMode ? bulkTexts.leave : bulkTexts.enter}
          </button>
        }
      />

      {view.kind === 'loading' && <LoadingState message={boardTexts.loading} />}
      {view.kind === 'failed' && <ErrorState detail={view.error} onRetry={() => void model.retry()} />}
      {view.kind === 'ready' && (view.staleAt !== null || view.error !== null) && (
        <StaleBanner since={view.staleAt ?? undefined} onRetry={() => void refreshNow()} />
      )}
      {columns && (
        <div className="grid items-start" style={{ gap: 14, gridTemplateColumns: 'repeat(auto-fill, minmax(min(280px, 100%), 1fr))' }}>
          {columns.map((column) => (
            <Column
              key={column.id}
              column={column}
              pointerDrag={pointerDrag}
              columnNames={columnNames}
              movingIds={view.kind === 'ready' ? view.movingIds : NO_SELECTION}
              bulkMode={bulkMode}
              selection={selection}
              stamina={stamina}
              onOpen={onOpen}
              onMove={onMove}
              onToggle={onToggle}
              onHunt={onHunt}
              onCreate={onCreate}
              onSelectAll={onSelectAll}
              onArchiveAll={onArchiveAll}
            />
          ))}
        </div>
      )}

      <BoardStatsStrip stats={stats} />
      <CardDragGhost pointerDrag={pointerDrag} />
      {bulkMode && selection.size > 0 && (
        <BulkBar
          count={selection.size}
          columnNames={columnNames}
          labels={labels}
          due={bulkDue}
          onDue={setBulkDue}
          busy={bulkBusy}
          onAction={(member, confirmText) => void runBulkAction(member, confirmText)}
          onClear={() => setSelection(NO_SELECTION)}
        />
      )}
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
          onDismiss={() => setOpenCard(null)}
          onSaved={() => {
            setOpenCard(null);
            void model.load();
          }}
          onLabelsChanged={() => {
            void model.load();
            void loadExtras();
          }}
          onRefreshLabels={() => void loadExtras()}
          onArchive={(card) => void archiveCard(card)}
          onStartHunt={(card) => {
            setOpenCard(null);
            openPicker(card);
          }}
          onComplete={(card) => void completeCard(card)}
          moving={view.kind === 'ready' && view.movingIds.has(openCard.id)}
          showAlert={dialog.showAlert}
          showConfirm={dialog.showConfirm}
        />
      )}
      <ConfirmDialog dialog={dialog.dialog} onConfirm={dialog.handleConfirm} onCancel={dialog.handleCancel} />
    </section>
  );
}
