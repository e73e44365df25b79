import { CheckCircleIcon, CheckSquareIcon, ClockIcon, CrosshairIcon, DotsSixVerticalIcon, SquareIcon } from '@phosphor-icons/react';
import { memo, useId, useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent, type PointerEvent } from 'react';
import { cutTitle, ShownTitle } from '../core/ShownText';
import { cardDueChip, fmtMinutes, isCardDone } from './boardHelpers';
import { BOARD_CHIP_STYLE, DONE_LIST, type BoardCard, type CardMoveSource } from './boardRecords';
import { boardTexts } from './boardTexts';
import { GHOST_MAX_WIDTH_PX, GHOST_OFFSET_PX, neighbourList } from './cardDragController';
import { useDraggedCard, type CardDragHandle } from './useCardDrag';

export interface CardTileProps {
  card: BoardCard;
  onOpen: (card: BoardCard) => void;
  pointerDrag: CardDragHandle;
  onMove: (card: BoardCard, target: string, source: CardMoveSource) => void;
  /** Every column's name in board order, filters ignored. */
  columnNames: readonly string[];
  moving: boolean;
  /** This card is the one being dragged. */
  dragged: boolean;
  bulkMode: boolean;
  isSelected: boolean;
  onToggle: (card: BoardCard) => void;
  onHunt?: (card: BoardCard) => void;
}

// Presses inside these are the control's own, never the start of a drag.
const CONTROLS = 'button, input, textarea, a, select';

const RINGS = {
  selected: `0 0 0 1px var(--color-accent-500), 0 0 18px -8px var(--color-accent)`,
  overdue: '0 0 0 1px color-mix(in srgb, var(--bad) 45%, transparent)',
  hovered: `0 0 0 1px var(--color-accent-600), 0 0 18px -8px var(--color-accent)`,
  plain: '0 0 0 1px color-mix(in srgb, var(--color-text) 8%, transparent)',
};

const suppressed = (pointerDrag: CardDragHandle) => Date.now() < pointerDrag.suppressClickUntil.current;

function CardTileView({ card, onOpen, pointerDrag, onMove, columnNames, moving, dragged, bulkMode, isSelected, onToggle, onHunt }: CardTileProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const [hovered, setHovered] = useState(false);
  const menuId = useId();
  const done = isCardDone(card);
  const due = done ? null : cardDueChip(card.due);
  const metDue = done && Boolean(card.due) && !Number.isNaN(Date.parse(card.due ?? ''));
  const minutes = Number.isFinite(card.minutes) ? card.minutes : 0;
  const labels = Array.isArray(card.labels) ? card.labels : [];
  const hasFoot = labels.length > 0 || due !== null || metDue || minutes > 0;
  const showHunt = !bulkMode && onHunt !== undefined && card.list !== DONE_LIST;

  const ring = bulkMode && isSelected ? RINGS.selected : due?.overdue ? RINGS.overdue : hovered && !bulkMode ? RINGS.hovered : RINGS.plain;

  const onTilePointerDown = (e: PointerEvent<HTMLElement>) => {
    if (bulkMode || moving || e.pointerType === 'touch') return;
    const control = (e.target as Element).closest(CONTROLS);
    if (control && e.currentTarget.contains(control)) return;
    pointerDrag.start(e, card);
  };

  const activate = () => {
    if (suppressed(pointerDrag)) return;
    if (bulkMode) onToggle(card);
    else onOpen(card);
  };

  const onTileKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.target !== e.currentTarget || (e.key !== 'Enter' && e.key !== ' ')) return;
    e.preventDefault();
    activate();
  };

  const onHandleClick = (e: MouseEvent) => {
    e.stopPropagation();
    if (suppressed(pointerDrag)) return;
    setMenuOpen((open) => !open);
  };

  const onHandleKeyDown = (e: KeyboardEvent) => {
    if (e.key === 'Escape' && menuOpen) {
      setMenuOpen(false);
      return;
    }
    if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
    e.preventDefault();
    e.stopPropagation();
    const next = neighbourList(columnNames, card.list, e.key === 'ArrowLeft' ? -1 : 1);
    if (next !== null && !moving) onMove(card, next, 'keyboard');
  };

  const style: CSSProperties = {
    padding: '10px 12px',
    borderRadius: 'var(--radius-md)',
    background: 'var(--color-surface)',
    boxShadow: ring,
    userSelect: 'none',
    WebkitUserSelect: 'none',
    cursor: bulkMode ? 'pointer' : moving ? 'wait' : 'grab',
    opacity: moving || dragged ? 0.5 : 1,
  };

  return (
    <article
      data-board-card={card.id}
      aria-label={cutTitle(card.title).shown}
      aria-busy={moving || undefined}
      tabIndex={0}
      draggable={false}
      onDragStart={(e) => e.preventDefault()}
      className="group flex flex-col gap-2"
      style={style}
      onPointerDown={onTilePointerDown}
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => setHovered(false)}
      onClick={activate}
      onKeyDown={onTileKeyDown}
    >
      <div className="flex items-start gap-2">
        {bulkMode ? (
          isSelected ? (
            <CheckSquareIcon size={13} aria-hidden="true" className="shrink-0 mt-0.5" style={{ color: 'var(--color-accent-300)' }} />
          ) : (
            <SquareIcon size={13} aria-hidden="true" className="shrink-0 mt-0.5" style={{ color: 'var(--color-neutral-500)' }} />
          )
        ) : (
          <button
            type="button"
            data-card-handle=""
            aria-label={boardTexts.handleName(card.title)}
            title={boardTexts.handleTitle}
            aria-expanded={menuOpen}
            aria-controls={menuOpen ? menuId : undefined}
            disabled={moving}
            draggable={false}
            onDragStart={(e) => e.preventDefault()}
            onPointerDown={(e) => pointerDrag.start(e, card)}
            onClick={onHandleClick}
            onKeyDown={onHandleKeyDown}
            className="shrink-0 inline-flex items-center justify-center rounded"
            style={{ minWidth: 28, minHeight: 32, margin: '-6px 0 -6px -6px', touchAction: 'none', cursor: moving ? 'wait' : 'grab', background: 'transparent', border: 0, color: 'var(--color-neutral-400)' }}
          >
            <DotsSixVerticalIcon size={16} aria-hidden="true" />
          </button>
        )}
        {card.difficulty !== null && card.difficulty !== undefined && (
          <span
            className="shrink-0 inline-flex items-center justify-center"
            style={{ minWidth: 22, minHeight: 20, padding: '0 5px', fontSize: 11, fontWeight: 500, borderRadius: 5, background: 'var(--color-accent-800)', color: 'var(--color-accent-100)' }}
          >
            {card.difficulty}
          </span>
        )}
        <span className="flex-1 min-w-0 break-words" style={{ fontSize: 13, lineHeight: 1.45, color: done ? 'var(--color-neutral-400)' : 'var(--color-text)' }}>
          <ShownTitle text={card.title} />
        </span>
        {showHunt && (
          <button
            type="button"
            aria-label={boardTexts.startFocus}
            title={boardTexts.startFocus}
            onClick={(e) => {
              e.stopPropagation();
              onHunt(card);
            }}
            className="shrink-0 inline-flex items-center justify-center rounded opacity-0 group-hover:opacity-100 focus-visible:opacity-100 hover:bg-[color-mix(in_srgb,var(--color-accent)_16%,transparent)] [@media(hover:none)]:opacity-100"
            style={{ width: 26, height: 26, minHeight: 26, margin: '-4px -6px -4px 0', border: 0 }}
          >
            <CrosshairIcon size={14} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
          </button>
        )}
      </div>

      {menuOpen && !bulkMode && (
        <div id={menuId} role="group" aria-label={boardTexts.moveMenu} className="flex flex-wrap gap-1.5">
          {columnNames
            .filter((name) => name !== card.list)
            .map((name) => (
              <button
                key={name}
                type="button"
                className="n-btn n-btn-ghost"
                style={{ minHeight: 36, fontSize: 12, padding: '0 10px' }}
                disabled={moving}
                onClick={(e) => {
                  e.stopPropagation();
                  setMenuOpen(false);
                  onMove(card, name, 'manual');
                }}
              >
                {boardTexts.moveTo(name)}
              </button>
            ))}
        </div>
      )}

      {hasFoot && (
        <div className="flex flex-wrap items-center gap-1.5">
          {labels.map((label, i) => (
            <span key={`${label.id}-${i}`} style={BOARD_CHIP_STYLE}>
              {label.name}
            </span>
          ))}
          {due && (
            <span style={{ ...BOARD_CHIP_STYLE, background: due.colors.bg, color: due.colors.fg }}>
              <ClockIcon size={10} aria-hidden="true" /> {due.label}
            </span>
          )}
          {metDue && (
            <span style={{ ...BOARD_CHIP_STYLE, background: 'color-mix(in srgb, var(--ok) 16%, transparent)', color: 'var(--ok-text)' }}>
              <CheckCircleIcon size={10} aria-hidden="true" />
              {boardTexts.dueMet}
            </span>
          )}
          {minutes > 0 && (
            <span className="inline-flex items-center gap-1" style={{ fontSize: 10.5, color: 'var(--color-neutral-400)' }}>
              <CrosshairIcon size={10} aria-hidden="true" /> {fmtMinutes(minutes)}
            </span>
          )}
        </div>
      )}
    </article>
  );
}

// The drag handle never changes and `dragged` only at a drag's start and end, so a pointer move
// renders no tile.
export const CardTile = memo(CardTileView);

/**
 * The card under the pointer while a drag runs; the hit test sees through it. It renders when a
 * drag starts and ends; each pointer move only sets its place, so a move renders nothing.
 */
export function CardDragGhost({ pointerDrag }: { pointerDrag: CardDragHandle }) {
  const card = useDraggedCard(pointerDrag);
  const ghost = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (!card) return undefined;
    const follow = () => {
      const drag = pointerDrag.getState().drag;
      const element = ghost.current;
      if (!drag || !element) return;
      element.style.left = `${drag.x + GHOST_OFFSET_PX}px`;
      element.style.top = `${drag.y + GHOST_OFFSET_PX}px`;
    };
    follow();
    return pointerDrag.subscribe(follow);
  }, [card, pointerDrag]);
  if (!card) return null;
  return (
    <div
      ref={ghost}
      aria-hidden="true"
      className="fixed truncate"
      style={{
        maxWidth: GHOST_MAX_WIDTH_PX,
        padding: '8px 12px',
        borderRadius: 'var(--radius-md)',
        fontSize: 12,
        background: 'var(--color-surface)',
        border: '1px solid var(--color-accent)',
        color: 'var(--color-text)',
        pointerEvents: 'none',
        zIndex: 150,
        boxShadow: 'var(--shadow-md)',
      }}
    >
      <ShownTitle text={card.title} />
    </div>
  );
}
