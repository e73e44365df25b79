import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { CardDragController, browserDragEnvironment, type CardDragSnapshot, type CardDrop, type DragEnvironment, type PressEvent } from './cardDrag';
import type { BoardCard } from './boardRecords';

/**
 * The page's handle on its drag controller. It stays the same object for the page's life, so
 * handing it down re-renders nothing; what a component draws from the drag it reads with the
 * hooks below, each re-rendering only its own component, and only when its value changes.
 */
export interface CardDragHandle {
  start: (event: PressEvent, card: BoardCard) => void;
  suppressClickUntil: { current: number };
  subscribe: (listener: () => void) => () => void;
  subscribePlace: (listener: () => void) => () => void;
  getSnapshot: () => CardDragSnapshot;
}

/**
 * One per board page: tracks a press on a card, follows it across columns and drops it with the
 * newest `drop` given. Window listeners live as long as the page.
 */
export function useCardDrag(drop: CardDrop, env?: DragEnvironment): CardDragHandle {
  const [controller] = useState(() => new CardDragController(drop, env ?? browserDragEnvironment()));
  controller.setDrop(drop);

  useEffect(() => {
    const move = (e: PointerEvent) => controller.pointerMove(e);
    const up = (e: PointerEvent) => controller.pointerUp(e);
    const cancel = (e: PointerEvent) => controller.pointerCancel(e);
    const key = (e: KeyboardEvent) => controller.keyDown(e);
    const blur = () => controller.blur();
    // Not passive: a started drag prevents the default (no text selection, no scrolling by the gesture).
    window.addEventListener('pointermove', move, { passive: false });
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', cancel);
    window.addEventListener('keydown', key);
    window.addEventListener('blur', blur);
    return () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', cancel);
      window.removeEventListener('keydown', key);
      window.removeEventListener('blur', blur);
      controller.dispose();
    };
  }, [controller]);

  return useMemo(
    () => ({
      start: controller.start,
      suppressClickUntil: controller.suppressClickUntil,
      subscribe: controller.subscribe,
      subscribePlace: controller.subscribePlace,
      getSnapshot: controller.getSnapshot,
    }),
    [controller],
  );
}

/** The name of the column under the dragged card, or null. */
export function useDragTarget(handle: CardDragHandle): string | null {
  return useSyncExternalStore(handle.subscribePlace, () => handle.getSnapshot().target);
}

/** The id of the card being dragged, or null. */
export function useDraggedId(handle: CardDragHandle): string | null {
  return useSyncExternalStore(handle.subscribePlace, () => handle.getSnapshot().drag?.card.id ?? null);
}

/** The running drag with the pointer's place, for the ghost: this changes on every move. */
export function useDragPointer(handle: CardDragHandle): CardDragSnapshot['drag'] {
  return useSyncExternalStore(handle.subscribe, () => handle.getSnapshot().drag);
}
