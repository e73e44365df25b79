import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { CardDragController, browserDragEnvironment, type CardDragSnapshot, type CardDrop, type DragEnvironment, type PressEvent } from './cardDrag';
import type { BoardCard } from './boardRecords';

export interface CardDragHandle {
  start: (event: PressEvent, card: BoardCard) => void;
  drag: CardDragSnapshot['drag'];
  target: string | null;
  suppressClickUntil: { current: number };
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

  const { drag, target } = useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  return useMemo(
    () => ({ start: controller.start, drag, target, suppressClickUntil: controller.suppressClickUntil }),
    [controller, drag, target],
  );
}
