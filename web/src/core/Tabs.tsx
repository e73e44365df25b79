import { useRef, type CSSProperties, type KeyboardEvent, type ReactNode } from 'react';

export interface TabLook {
  className?: string;
  style?: CSSProperties;
  children: ReactNode;
}

export interface TabsProps<K extends string> {
  /** The tab list's accessible name. */
  label: string;
  keys: readonly K[];
  selected: K;
  onSelect: (key: K) => void;
  /** How one tab looks, chosen or not. */
  renderTab: (key: K, chosen: boolean) => TabLook;
  /** The ids that tie a tab to its panel, when the panel is drawn with `tabPanelId`. */
  tabId?: (key: K) => string;
  tabPanelId?: (key: K) => string;
  className?: string;
  style?: CSSProperties;
}

/** Where a key moves the choice among `count` tabs, or null for a key the tab list ignores. */
export function nextTabIndex(key: string, index: number, count: number): number | null {
  if (count === 0) return null;
  if (key === 'ArrowRight') return (index + 1) % count;
  if (key === 'ArrowLeft') return (index - 1 + count) % count;
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  return null;
}

// The accessible tab pattern: only the chosen tab is in the Tab order; the arrow keys, Home and
// End choose another and move the focus to it.
export function Tabs<K extends string>({ label, keys, selected, onSelect, renderTab, tabId, tabPanelId, className, style }: TabsProps<K>) {
  const buttons = useRef(new Map<K, HTMLButtonElement>());

  const onKeyDown = (event: KeyboardEvent) => {
    const next = nextTabIndex(event.key, Math.max(0, keys.indexOf(selected)), keys.length);
    if (next === null) return;
    event.preventDefault();
    const key = keys[next];
    onSelect(key);
    buttons.current.get(key)?.focus();
  };

  return (
    <div role="tablist" aria-label={label} className={className} style={style} onKeyDown={onKeyDown}>
      {keys.map((key) => {
        const chosen = key === selected;
        const look = renderTab(key, chosen);
        return (
          <button
            key={key}
            ref={(el) => {
              if (el) buttons.current.set(key, el);
              else buttons.current.delete(key);
            }}
            type="button"
            role="tab"
            id={tabId?.(key)}
            aria-selected={chosen}
            aria-controls={tabPanelId?.(key)}
            tabIndex={chosen ? 0 : -1}
            className={look.className}
            style={look.style}
            onClick={() => onSelect(key)}
          >
            {look.children}
          </button>
        );
      })}
    </div>
  );
}
