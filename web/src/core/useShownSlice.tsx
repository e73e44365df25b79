// Long lists from the service draw in slices: the first part, then "Mostrar mais" draws as many
// again, in the list's own order. Work and elements follow what shows, not what was sent.
import { useState, type ReactNode } from 'react';

export const SHOW_MORE_TEXT = 'Mostrar mais';

export interface ShownSlice<T> {
  shown: readonly T[];
  /** The "Mostrar mais" button while items remain hidden; null otherwise. */
  more: ReactNode;
}

export function useShownSlice<T>(items: readonly T[], first: number): ShownSlice<T> {
  const [count, setCount] = useState(first);
  const shown = items.length > count ? items.slice(0, count) : items;
  const more =
    items.length > count ? (
      <button type="button" className="n-btn n-btn-ghost self-start" onClick={() => setCount((now) => now + first)}>
        {SHOW_MORE_TEXT}
      </button>
    ) : null;
  return { shown, more };
}
