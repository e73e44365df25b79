// Dragging cards between columns with a pointer, without React: one controller per board page.
// A press is tracked from the card's pointer-down; it becomes a drag once the pointer has moved
// 6 pixels, then follows the column under the pointer and scrolls the area under it near its
// edges, once per animation frame. Releasing over another column drops the card there.
import { Store } from '../core/Store';
import type { BoardCard, CardMoveSource } from './boardRecords';

export const DRAG_THRESHOLD_PX = 6;
export const EDGE_ZONE_PX = 48;
export const EDGE_SCROLL_STEP_PX = 14;
export const CLICK_SUPPRESS_MS = 350;
export const GHOST_OFFSET_PX = 12;
export const GHOST_MAX_WIDTH_PX = 240;

/** The press being tracked. */
export interface CardDragState {
  card: BoardCard;
  pointerId: number;
  startX: number;
  startY: number;
  x: number;
  y: number;
  /** False until the pointer has moved the threshold. */
  started: boolean;
  /** The name of the column under the pointer, or null. */
  target: string | null;
}

export type CardDragPhase =
  | { kind: 'idle' }
  | { kind: 'pressed'; press: CardDragState }
  | { kind: 'dragging'; press: CardDragState };

/** What the page draws from: the running drag (for the ghost) and the column under it. */
export interface CardDragSnapshot {
  drag: { card: BoardCard; x: number; y: number } | null;
  target: string | null;
}

/** The dragged card and the column under it, apart from the pointer's place. */
export interface CardDragPlace {
  draggedId: string | null;
  target: string | null;
}

export type CardDrop = (card: BoardCard, target: string, source: CardMoveSource) => void;

/** What the controller needs of the browser; `browserDragEnvironment` gives the real one. */
export interface DragEnvironment {
  now(): number;
  requestFrame(step: () => void): number;
  cancelFrame(id: number): void;
  elementAt(x: number, y: number): Element | null;
  /** Whether the element scrolls vertically: overflow auto or scroll, content taller than its box. */
  scrollsVertically(element: Element): boolean;
  viewportHeight(): number;
  scrollWindowBy(dy: number): void;
}

/** Straight-line distance from the press, at least the threshold. */
export function passedDragThreshold(startX: number, startY: number, x: number, y: number): boolean {
  return Math.hypot(x - startX, y - startY) >= DRAG_THRESHOLD_PX;
}

/** The scroll of one frame for a pointer at `y` over an area from `top` to `bottom`. */
export function edgeScrollStep(y: number, top: number, bottom: number): number {
  if (y < top + EDGE_ZONE_PX) return -EDGE_SCROLL_STEP_PX;
  if (y > bottom - EDGE_ZONE_PX) return EDGE_SCROLL_STEP_PX;
  return 0;
}

/** The list before (-1) or after (+1) `list` in board order; null at either end or for an unknown list. */
export function neighbourList(columnNames: readonly string[], list: string, direction: -1 | 1): string | null {
  const index = columnNames.indexOf(list);
  if (index === -1) return null;
  return columnNames[index + direction] ?? null;
}

/** The value of the nearest `data-board-column` at or above the element. */
export function columnNameAt(element: Element | null): string | null {
  return element?.closest('[data-board-column]')?.getAttribute('data-board-column') ?? null;
}

/** The pointer-down as the controller reads it (a React or DOM pointer event). */
export interface PressEvent {
  button: number;
  pointerId: number;
  clientX: number;
  clientY: number;
  currentTarget: EventTarget | null;
  stopPropagation(): void;
}

export interface PointerLike {
  pointerId: number;
  clientX: number;
  clientY: number;
  cancelable?: boolean;
  preventDefault(): void;
}

const IDLE: CardDragPhase = { kind: 'idle' };
const NO_DRAG: CardDragSnapshot = { drag: null, target: null };
const NO_PLACE: CardDragPlace = { draggedId: null, target: null };

// Told only when the dragged card or the column under it changes, not on every pointer move, so
// a column or a tile listening here costs nothing while the pointer moves within a column.
class CardDragPlaceController extends Store<CardDragPlace> {
  show(next: CardDragPlace): void {
    const shown = this.getState();
    if (shown.draggedId !== next.draggedId || shown.target !== next.target) this.set(next);
  }
}

export class CardDragController extends Store<CardDragSnapshot> {
  private phase: CardDragPhase = IDLE;
  private frame: number | null = null;
  /** The dragged card and the column under it; the controller itself tells every pointer move. */
  readonly place = new CardDragPlaceController(NO_PLACE);
  /** Clicks on cards before this time (milliseconds) are the end of a drag, not a click. */
  readonly suppressClickUntil = { current: 0 };

  constructor(
    /** Called at the drop itself, so a page hands in a reader of its newest function. */
    private readonly drop: CardDrop,
    private readonly env: DragEnvironment,
  ) {
    super(NO_DRAG);
  }

  getPhase(): CardDragPhase {
    return this.phase;
  }

  start = (event: PressEvent, card: BoardCard): void => {
    if (this.disposed || event.button !== 0 || this.phase.kind !== 'idle') return;
    event.stopPropagation();
    const element = event.currentTarget as (Element & { setPointerCapture?: (id: number) => void }) | null;
    try {
      element?.setPointerCapture?.(event.pointerId);
    } catch {
      // A pointer the browser no longer knows cannot be captured; the window listeners still see it.
    }
    const { clientX: x, clientY: y, pointerId } = event;
    this.phase = { kind: 'pressed', press: { card, pointerId, startX: x, startY: y, x, y, started: false, target: null } };
  };

  pointerMove = (event: PointerLike): void => {
    const phase = this.phase;
    if (phase.kind === 'idle' || event.pointerId !== phase.press.pointerId) return;
    const press = { ...phase.press, x: event.clientX, y: event.clientY };
    if (phase.kind === 'pressed' && !passedDragThreshold(press.startX, press.startY, press.x, press.y)) {
      // A short press stays a click: the browser keeps its default action.
      this.phase = { kind: 'pressed', press };
      return;
    }
    event.preventDefault();
    press.started = true;
    press.target = columnNameAt(this.env.elementAt(press.x, press.y));
    const beganNow = phase.kind === 'pressed';
    this.phase = { kind: 'dragging', press };
    if (beganNow) this.frame = this.env.requestFrame(this.scrollStep);
    this.publish();
  };

  pointerUp = (event: { pointerId: number }): void => {
    if (this.phase.kind !== 'idle' && event.pointerId === this.phase.press.pointerId) this.end(false);
  };

  pointerCancel = (event: { pointerId: number }): void => {
    if (this.phase.kind !== 'idle' && event.pointerId === this.phase.press.pointerId) this.end(true);
  };

  keyDown = (event: { key: string }): void => {
    if (event.key === 'Escape' && this.phase.kind !== 'idle') this.end(true);
  };

  blur = (): void => {
    if (this.phase.kind !== 'idle') this.end(true);
  };

  /** Forgets any press without a drop; the page is going away. */
  override dispose(): void {
    this.stopLoop();
    this.phase = IDLE;
    this.place.dispose();
    super.dispose();
  }

  private end(cancelled: boolean): void {
    const phase = this.phase;
    if (phase.kind === 'idle') return;
    this.phase = IDLE;
    this.stopLoop();
    if (phase.kind === 'dragging') {
      this.show(NO_DRAG);
      this.suppressClickUntil.current = this.env.now() + CLICK_SUPPRESS_MS;
      const { card, target } = phase.press;
      if (!cancelled && target !== null && target !== card.list) this.drop(card, target, 'drag_drop');
    }
  }

  private stopLoop(): void {
    if (this.frame !== null) this.env.cancelFrame(this.frame);
    this.frame = null;
  }

  private readonly scrollStep = (): void => {
    const phase = this.phase;
    if (phase.kind !== 'dragging') return;
    const { x, y } = phase.press;
    let area: Element | null = this.env.elementAt(x, y);
    while (area && !this.env.scrollsVertically(area)) area = area.parentElement;
    const box = area ? area.getBoundingClientRect() : { top: 0, bottom: this.env.viewportHeight() };
    const step = edgeScrollStep(y, box.top, box.bottom);
    if (step !== 0) {
      if (area) (area as Element & { scrollBy?: (x: number, y: number) => void }).scrollBy?.(0, step);
      else this.env.scrollWindowBy(step);
      // The content moved under the pointer: the column there may be another.
      const target = columnNameAt(this.env.elementAt(x, y));
      if (target !== phase.press.target) {
        this.phase = { kind: 'dragging', press: { ...phase.press, target } };
        this.publish();
      }
    }
    this.frame = this.env.requestFrame(this.scrollStep);
  };

  private publish(): void {
    if (this.phase.kind !== 'dragging') return;
    const { card, x, y, target } = this.phase.press;
    this.show({ drag: { card, x, y }, target });
  }

  private show(next: CardDragSnapshot): void {
    this.set(next);
    this.place.show({ draggedId: next.drag?.card.id ?? null, target: next.target });
  }
}

/** The browser's animation frames, hit test and scrolling; element scrolling is skipped where missing. */
export function browserDragEnvironment(win: Window = window): DragEnvironment {
  return {
    now: () => Date.now(),
    requestFrame: (step) => win.requestAnimationFrame(step),
    cancelFrame: (id) => win.cancelAnimationFrame(id),
    elementAt: (x, y) => (typeof win.document.elementFromPoint === 'function' ? win.document.elementFromPoint(x, y) : null),
    scrollsVertically: (element) => {
      const overflow = win.getComputedStyle(element).overflowY;
      return (overflow === 'auto' || overflow === 'scroll') && element.scrollHeight > element.clientHeight;
    },
    viewportHeight: () => win.innerHeight,
    scrollWindowBy: (dy) => {
      if (typeof win.scrollBy === 'function') win.scrollBy(0, dy);
    },
  };
}
