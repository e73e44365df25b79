import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { useLatest } from './useLatest';

export interface ModalLayerOptions {
  /** Called on Escape. Left out, Escape does not close the layer. */
  onEscape?: (() => void) | null;
  /** Where the focus goes on opening; the layer's first control otherwise. */
  initialFocus?: () => HTMLElement | null | undefined;
  /** False while a layer that stays mounted is closed. */
  open?: boolean;
}

interface OpenLayer {
  root: HTMLElement;
  /** The options of the layer's newest committed render. */
  options: () => ModalLayerOptions;
}

const TABBABLE = [
  'a[href]',
  'summary',
  'button:not(:disabled)',
  'input:not(:disabled):not([type="hidden"])',
  'select:not(:disabled)',
  'textarea:not(:disabled)',
  'iframe',
  'audio[controls]',
  'video[controls]',
  '[contenteditable]:not([contenteditable="false"])',
  '[tabindex]',
].join(', ');

// Open layers, the most recent last: only the last one takes keys.
const layers: OpenLayer[] = [];

function shown(element: HTMLElement): boolean {
  if (element.closest('[hidden], [inert]')) return false;
  return typeof element.checkVisibility === 'function' ? element.checkVisibility({ visibilityProperty: true }) : true;
}

/** The elements inside `root` that Tab reaches, in document order. */
export function tabbableIn(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(TABBABLE)).filter((element) => element.tabIndex >= 0 && shown(element));
}

function onKeyDown(event: KeyboardEvent) {
  const top = layers[layers.length - 1];
  // A control inside the layer that handled the key (a list closing on Escape) keeps it.
  if (!top || event.defaultPrevented || event.isComposing) return;
  if (event.key === 'Escape') {
    const close = top.options().onEscape;
    if (!close) return;
    event.preventDefault();
    event.stopPropagation();
    close();
  } else if (event.key === 'Tab' && !event.altKey && !event.ctrlKey && !event.metaKey) {
    const stops = tabbableIn(top.root);
    const active = document.activeElement;
    // From outside the stops (the layer's own box, or nowhere) Tab starts at an end.
    const at = active instanceof HTMLElement ? stops.indexOf(active) : -1;
    if (stops.length === 0) {
      event.preventDefault();
      return;
    }
    if (event.shiftKey && at <= 0) {
      event.preventDefault();
      stops[stops.length - 1].focus();
    } else if (!event.shiftKey && (at === stops.length - 1 || at < 0)) {
      event.preventDefault();
      stops[0].focus();
    }
  }
}

// Marks everything beside the layer and beside each of its ancestors inert, so neither Tab nor
// assistive technology reaches the page behind. Returns what it marked, to unmark on close;
// what a lower layer already marked stays with that layer.
function makeOthersInert(root: HTMLElement): HTMLElement[] {
  const marked: HTMLElement[] = [];
  let node: HTMLElement = root;
  while (node.parentElement && node !== document.body) {
    for (const sibling of Array.from(node.parentElement.children)) {
      if (sibling === node || !(sibling instanceof HTMLElement) || sibling.hasAttribute('inert')) continue;
      if (sibling.tagName === 'SCRIPT' || sibling.tagName === 'STYLE' || sibling.tagName === 'TEMPLATE') continue;
      sibling.setAttribute('inert', '');
      marked.push(sibling);
    }
    node = node.parentElement;
  }
  return marked;
}

function focusInto(root: HTMLElement, options: ModalLayerOptions) {
  // A control of the layer that took the focus itself (a field with autofocus) keeps it.
  if (root.contains(document.activeElement)) return;
  const target = options.initialFocus?.() ?? tabbableIn(root)[0];
  if (target) {
    target.focus();
    return;
  }
  if (!root.hasAttribute('tabindex')) root.setAttribute('tabindex', '-1');
  root.focus();
}

/**
 * Holds the keyboard in a layer that covers the page while it is open: the focus moves in (to
 * `initialFocus` or the first control), Tab and Shift+Tab cycle inside, the page behind is inert,
 * Escape calls `onEscape` when given, and on closing the focus goes back to what had it before.
 * Layers opened over another take the keys until they close.
 */
export function useModalLayer(ref: RefObject<HTMLElement | null>, options: ModalLayerOptions = {}): void {
  const latest = useLatest(options);
  const open = options.open ?? true;

  // What had the focus when the layer opened, read while rendering: before any field inside
  // the layer takes the focus for itself.
  const opener = useRef<HTMLElement | null>(null);
  // What had the focus inside the layer when its focus effect last cleaned up while it stayed open
  // (the effects run again, as strict mode does): that run gives it back instead of starting over.
  const kept = useRef<HTMLElement | null>(null);
  const wasOpen = useRef(false);
  if (open && !wasOpen.current) {
    opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    kept.current = null;
  }
  wasOpen.current = open;

  useLayoutEffect(() => {
    const root = ref.current;
    if (!open || !root) return;
    const layer: OpenLayer = { root, options: latest };
    layers.push(layer);
    if (layers.length === 1) document.addEventListener('keydown', onKeyDown);
    const marked = makeOthersInert(root);
    return () => {
      for (const element of marked) element.removeAttribute('inert');
      const at = layers.indexOf(layer);
      if (at >= 0) layers.splice(at, 1);
      if (layers.length === 0) document.removeEventListener('keydown', onKeyDown);
    };
  }, [open, ref, latest]);

  // Focus moves after the layer's children have run their own effects.
  useEffect(() => {
    const root = ref.current;
    if (!open || !root) return;
    const again = kept.current;
    kept.current = null;
    if (again && again.isConnected && root.contains(again) && !root.contains(document.activeElement)) again.focus();
    else focusInto(root, latest());
    return () => {
      const active = document.activeElement;
      if (active instanceof HTMLElement && root.contains(active)) kept.current = active;
      const back = opener.current;
      if (back && back !== document.body && back.isConnected && !back.closest('[inert]')) back.focus();
      if (back && document.activeElement === back) return;
      // The opener is gone or cannot take the focus (a button disabled while it works): the
      // layer below, if any, takes it, so the keys stay in what is still open.
      const under = layers[layers.length - 1];
      if (under && !under.root.contains(document.activeElement)) focusInto(under.root, under.options());
    };
  }, [open, ref, latest]);
}
