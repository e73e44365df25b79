// One column of the board: its head, its cards (dragged, moved or selected) and the drop target.
import { memo, useMemo } from 'react';
import { useListWindow } from '../core/useListWindow';
import { listDotColour, DONE_LIST, type BoardCard, type BoardColumn, type CardMoveSource } from './boardRecords';
import { boardTexts } from './boardTexts';
import { CardTile } from './CardTile';
import { useDraggedId, useDragTarget, type CardDragHandle } from './useCardDrag';
import { columnHead } from './boardFilters';
import { bulkTexts } from './bulkSelection';
import { NewCardForm } from './NewCardForm';

interface ColumnProps {
  column: BoardColumn;
  pointerDrag: CardDragHandle;
  columnNames: readonly string[];
  movingIds: ReadonlySet<string>;
  bulkMode: boolean;
  selection: ReadonlySet<string>;
  stamina: number | null;
  onOpen: (card: BoardCard) => void;
  onMove: (card: BoardCard, target: string, source: CardMoveSource) => void;
  onToggle: (card: BoardCard) => void;
  onHunt: (card: BoardCard) => void;
  onCreate: (list: string, title: string, difficulty: number) => Promise<boolean>;
  onSelectAll: (column: BoardColumn) => void;
  onArchiveAll: (column: BoardColumn) => void;
}

const cardKey = (card: BoardCard) => card.id;

const HEAD_LINK = { fontSize: 11, border: 0, background: 'transparent', padding: 0, minHeight: 20, color: 'var(--color-neutral-400)', letterSpacing: 0, fontWeight: 400 } as const;

type CardListProps = Pick<ColumnProps, 'column' | 'pointerDrag' | 'columnNames' | 'movingIds' | 'bulkMode' | 'selection' | 'onOpen' | 'onMove' | 'onToggle' | 'onHunt'>;

// The tiles of a column, apart from its frame: the frame's highlight follows the drag across
// columns without going over every tile.
const ColumnCards = memo(function ColumnCards({ column, pointerDrag, columnNames, movingIds, bulkMode, selection, onOpen, onMove, onToggle, onHunt }: CardListProps) {
  const draggedId = useDraggedId(pointerDrag);
  // A card in flight (moved here by the keyboard, say) draws wherever it lands, so the focus can follow it.
  const moving = useMemo(() => [...movingIds], [movingIds]);
  const drawn = useListWindow(column.cards, { keyOf: cardKey, keep: moving, keyAttribute: 'data-board-card' });
  return (
    <div className="flex flex-col" style={{ gap: 8 }} onFocus={drawn.onFocus} onBlur={drawn.onBlur}>
      {drawn.shown.map((card) => (
        <CardTile
          key={card.id}
          card={card}
          onOpen={onOpen}
          pointerDrag={pointerDrag}
          onMove={onMove}
          columnNames={columnNames}
          moving={movingIds.has(card.id)}
          dragged={draggedId === card.id}
          bulkMode={bulkMode}
          isSelected={selection.has(card.id)}
          onToggle={onToggle}
          onHunt={onHunt}
        />
      ))}
      {drawn.end}
    </div>
  );
});

function ColumnView(props: ColumnProps) {
  const { column, pointerDrag, bulkMode, stamina } = props;
  const isTarget = useDragTarget(pointerDrag) === column.name;
  const { count, points, wipHigh } = columnHead(column);
  const isDone = column.name === DONE_LIST;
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
      <div className="flex items-center gap-2">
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
        <span className="flex-1" />
        {isDone && !bulkMode && column.cards.length > 0 && (
          <button type="button" className="underline" style={HEAD_LINK} title={bulkTexts.archiveAllTitle} onClick={() => props.onArchiveAll(column)}>
            {bulkTexts.archiveAll}
          </button>
        )}
        {bulkMode && column.cards.length > 0 && (
          <button type="button" className="underline" style={HEAD_LINK} aria-label={`Selecionar todos de ${column.name}`} onClick={() => props.onSelectAll(column)}>
            {bulkTexts.columnAll}
          </button>
        )}
      </div>
      {!isDone && !bulkMode && <NewCardForm list={column.name} stamina={stamina} onCreate={props.onCreate} />}
      <ColumnCards {...props} />
      {column.cards.length === 0 && (
        <p className="text-center" style={{ fontSize: 12, color: 'var(--color-neutral-600)', padding: '12px 0' }}>
          {boardTexts.empty}
        </p>
      )}
    </section>
  );
}

// The page does not re-render while a card is dragged: a column re-renders when its data changes
// or when the drag enters or leaves it.
export const Column = memo(ColumnView);
