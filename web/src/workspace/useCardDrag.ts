import { useEffect } from 'react';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import type { BoardCard } from './boardRecords';
import { CardDragController, browserDragEnvironment, type CardDragPlace, type CardDragSnapshot, type CardDrop, type DragEnvironment } from './cardDragController';

/**
 * The page's handle on its drag: the controller itself, the same object for the page's life, so
 * handing it down re-renders nothing; what a component draws from the drag it reads with the
 * hooks below, each re-rendering only its own component, and only when its value changes.
 */
export type CardDragHandle = CardDragController;

/**
 * One per board page: tracks a press on a card, follows it across columns and drops it with the
 * newest `drop` given. Window listeners live as long as the page.
 */
export function useCardDrag(drop: CardDrop, env?: DragEnvironment): CardDragHandle {
  const latestDrop = useLatest(drop);
  const controller = useOwnedStore(
    () => new CardDragController((card, target, source) => latestDrop()(card, target, source), env ?? browserDragEnvironment()),
  );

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
    };
  }, [controller]);

  return controller;
}

const targetOf = (place: CardDragPlace) => place.target;
const draggedIdOf = (place: CardDragPlace) => place.draggedId;
const draggedCardOf = (snapshot: CardDragSnapshot) => snapshot.drag?.card ?? null;

/** The name of the column under the dragged card, or null. */
export function useDragTarget(handle: CardDragHandle): string | null {
  return useStore(handle.place, targetOf);
}

/** The id of the card being dragged, or null. */
export function useDraggedId(handle: CardDragHandle): string | null {
  return useStore(handle.place, draggedIdOf);
}

/** The card of the running drag, or null; the pointer's place is the controller's own (`getState`). */
export function useDraggedCard(handle: CardDragHandle): BoardCard | null {
  return useStore(handle, draggedCardOf);
}
