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

/** How much of a long plain text draws at first, in characters; each "Mostrar mais" doubles it. */
export const TEXT_PART_CHARS = 6000;

/** A service text drawn in part when long, with "Mostrar mais" for the rest. */
export function ShownText({ text }: { text: string }) {
  const [limit, setLimit] = useState(TEXT_PART_CHARS);
  if (text.length <= limit) return <>{text}</>;
  // Never half of a surrogate pair at the cut.
  const code = text.charCodeAt(limit - 1);
  const end = code >= 0xd800 && code <= 0xdbff ? limit - 1 : limit;
  return (
    <>
      {text.slice(0, end)}…{' '}
      <button type="button" className="n-btn n-btn-ghost" onClick={() => setLimit((shown) => shown * 2)}>
        {SHOW_MORE_TEXT}
      </button>
    </>
  );
}
