// A long list from the service draws what the person reaches: the first part, then one more part
// a frame whenever its end comes near the view (scrolled by wheel, arrows or Tab), so the page
// answers between parts and costs what is drawn, not what was sent. The end is a "Mostrar mais"
// button: pressed, or reached by Tab, it draws the next part and hands the focus to its first row.
// A row that holds the focus, or that the caller keeps (a card just moved there), draws wherever
// it stands, in the list's own order.
import { Fragment, useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type FocusEvent, type ReactNode } from 'react';
import { SHOW_MORE_TEXT } from './useShownSlice';

/** Rows drawn at first, and added at each step. */
export const LIST_PART = 40;

export interface ListWindowOptions<T> {
  keyOf: (item: T) => string;
  /** Rows drawn at first and at each step. */
  part?: number;
  /** Another value (a new search or filter) draws the first part again. */
  resetKey?: unknown;
  /** Keys drawn wherever they stand, e.g. a card the keyboard just moved there. */
  keep?: readonly string[];
  /** The attribute that carries a row's key on its element, to keep the focused row drawn. */
  keyAttribute?: string;
}

export interface ListWindow<T> {
  shown: readonly T[];
  /** The end of the drawn part: put it after the last row, inside the same parent. */
  end: ReactNode;
  /** Put on the rows' parent: a row that holds the focus stays drawn. */
  onFocus: (event: FocusEvent<HTMLElement>) => void;
  onBlur: (event: FocusEvent<HTMLElement>) => void;
  /** Draws every row up to the one with this key (e.g. before moving the focus there). */
  reveal: (key: string) => void;
}

const FOCUSABLE = 'a[href], button:not(:disabled), input:not(:disabled), select, textarea, [tabindex]:not([tabindex="-1"])';

function focusableIn(element: Element): HTMLElement | null {
  if (element instanceof HTMLElement && element.matches(FOCUSABLE)) return element;
  return element.querySelector<HTMLElement>(FOCUSABLE);
}

export function useListWindow<T>(items: readonly T[], options: ListWindowOptions<T>): ListWindow<T> {
  const { keyOf, part = LIST_PART, resetKey, keep, keyAttribute = 'data-row-key' } = options;
  const [drawn, setDrawn] = useState({ key: resetKey, count: part });
  const count = Object.is(drawn.key, resetKey) ? drawn.count : part;
  const [focusedKey, setFocusedKey] = useState<string | null>(null);
  // Whether the end was near the view, for which list (a new search starts far from it).
  const [nearFor, setNearFor] = useState<{ key: unknown } | null>(null);
  const near = nearFor !== null && Object.is(nearFor.key, resetKey);
  const marker = useRef<HTMLButtonElement | null>(null);
  const [markerElement, setMarkerElement] = useState<HTMLButtonElement | null>(null);
  const attach = useCallback((element: HTMLButtonElement | null) => {
    marker.current = element;
    setMarkerElement(element);
  }, []);
  // The key of the first row of a step taken while the end held the focus: the focus goes there.
  const handOver = useRef<string | null>(null);
  const remaining = items.length > count;

  const grow = useCallback(() => {
    setDrawn({ key: resetKey, count: count + part });
  }, [resetKey, count, part]);

  // The end near the view: one part a frame until it leaves the view or nothing remains.
  useEffect(() => {
    if (!markerElement || typeof IntersectionObserver === 'undefined') return undefined;
    const observer = new IntersectionObserver((entries) => setNearFor(entries.some((e) => e.isIntersecting) ? { key: resetKey } : null), {
      rootMargin: '0px 0px 600px 0px',
    });
    observer.observe(markerElement);
    return () => observer.disconnect();
  }, [markerElement, resetKey]);

  useEffect(() => {
    if (!near || !remaining) return undefined;
    const frame = requestAnimationFrame(grow);
    return () => cancelAnimationFrame(frame);
  }, [near, remaining, grow]);

  useLayoutEffect(() => {
    const key = handOver.current;
    if (key === null) return;
    handOver.current = null;
    const row = [...document.querySelectorAll(`[${keyAttribute}]`)].find((element) => element.getAttribute(keyAttribute) === key);
    const target = row ? focusableIn(row) : null;
    target?.focus();
  }, [count, keyAttribute]);

  const next = remaining ? items[count] : undefined;
  const nextKey = next === undefined ? null : keyOf(next);
  // Pressed, or reached by Tab: draw on and hand the focus to the first new row.
  const step = () => {
    handOver.current = nextKey;
    grow();
  };
  // A press focuses the button before its click: the click alone steps then.
  const pressing = useRef(false);

  const kept = new Set(keep ?? []);
  if (focusedKey !== null) kept.add(focusedKey);
  const shown = !remaining ? items : kept.size === 0 ? items.slice(0, count) : items.filter((item, i) => i < count || kept.has(keyOf(item)));

  const onFocus = useCallback(
    (event: FocusEvent<HTMLElement>) => {
      if (event.target === marker.current) return;
      const row = event.target.closest(`[${keyAttribute}]`);
      setFocusedKey(row ? row.getAttribute(keyAttribute) : null);
    },
    [keyAttribute],
  );
  const onBlur = useCallback((event: FocusEvent<HTMLElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocusedKey(null);
  }, []);

  const reveal = useCallback(
    (key: string) => {
      const index = items.findIndex((item) => keyOf(item) === key);
      if (index >= count) setDrawn({ key: resetKey, count: index + 1 });
    },
    [items, keyOf, count, resetKey],
  );

  const end = remaining ? (
    <button
      ref={attach}
      type="button"
      data-list-end=""
      className="n-btn n-btn-ghost self-start"
      onMouseDown={() => (pressing.current = true)}
      onClick={() => {
        pressing.current = false;
        step();
      }}
      onFocus={() => {
        if (!pressing.current) step();
      }}
    >
      {SHOW_MORE_TEXT}
    </button>
  ) : null;
  return { shown, end, onFocus, onBlur, reveal };
}

type ListTag = 'ul' | 'ol' | 'div';

export interface WindowedListProps<T> extends ListWindowOptions<T> {
  items: readonly T[];
  /** One row; its outer element carries `data-row-key` (or the `keyAttribute`) with the row's key. */
  children: (item: T) => ReactNode;
  as?: ListTag;
  className?: string;
  style?: CSSProperties;
  'aria-label'?: string;
}

/** The rows of a list in their parent element, drawn as `useListWindow` draws, with its end after the parent. */
export function WindowedList<T>({ items, children, as: Tag = 'div', className, style, 'aria-label': label, ...options }: WindowedListProps<T>) {
  const drawn = useListWindow(items, options);
  return (
    <>
      <Tag className={className} style={style} aria-label={label} onFocus={drawn.onFocus} onBlur={drawn.onBlur}>
        {drawn.shown.map((item) => (
          <Fragment key={options.keyOf(item)}>{children(item)}</Fragment>
        ))}
      </Tag>
      {drawn.end}
    </>
  );
}
