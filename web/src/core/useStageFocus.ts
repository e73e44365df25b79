import { useEffect, useRef, type RefObject } from 'react';
import { tabbableIn } from './useModalLayer';

/**
 * Marks the element that takes the focus when its stage appears: the stage's heading, rendered
 * with tabIndex -1 so that it can hold the focus without joining the tab order.
 */
export const STAGE_FOCUS = { 'data-stage-focus': '' } as const;

// The focus has nowhere useful to be: on the page's body, on a control that went away or was
// disabled by the step, or on the layer that holds the stage. A live control elsewhere (a tab
// of the stage navigation, a dialog above) keeps it.
function focusWasLost(root: HTMLElement): boolean {
  const active = document.activeElement;
  if (!(active instanceof HTMLElement) || active === document.body || !active.isConnected) return true;
  if (active.contains(root)) return true;
  return root.contains(active) && (active as HTMLButtonElement).disabled === true;
}

/** Focuses the stage inside `root`: its marked heading, else its first control. */
export function focusStage(root: HTMLElement): void {
  const target = root.querySelector<HTMLElement>('[data-stage-focus]') ?? tabbableIn(root)[0];
  target?.focus();
}

/**
 * Moves the keyboard focus into the new stage of a view each time `stage` changes to a value
 * that is not null, when the step left the focus nowhere: a screen reader then announces the
 * new stage instead of nothing. The first render and a null stage (a state the focus should not
 * follow, such as a dialog opening over the view) move nothing.
 */
export function useStageFocus<T extends HTMLElement = HTMLDivElement>(stage: string | null): RefObject<T> {
  const root = useRef<T>(null);
  const shown = useRef(stage);
  useEffect(() => {
    if (shown.current === stage) return;
    shown.current = stage;
    const element = root.current;
    if (stage !== null && element && focusWasLost(element)) focusStage(element);
  }, [stage]);
  return root;
}
