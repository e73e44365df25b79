// The places a link of a text may lead to inside that same text ("#passo-a-passo", "#topo"): its
// headings, by their names, and its top. Nothing here moves the route.

// The element that holds one whole text, where its in-text links look for their place, and the
// name of a place of the text (a heading, by `anchorName` of its words).
const TEXT_ROOT_ATTRIBUTE = 'data-text-root';
const ANCHOR_ATTRIBUTE = 'data-anchor';

// Names that mean the top of the text.
const TOP = new Set(['topo', 'top', 'inicio']);

/** A heading's name as a link writes it: lower case, no accents, words joined by hyphens. */
export function anchorName(text: string): string {
  return text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

/** The element of the text of `link` that `name` leads to, or null when the text has none. */
export function anchorTarget(link: Element, name: string): HTMLElement | null {
  const root = link.closest<HTMLElement>(`[${TEXT_ROOT_ATTRIBUTE}]`) ?? link.parentElement;
  if (!root) return null;
  const wanted = anchorName(name);
  for (const place of root.querySelectorAll<HTMLElement>(`[${ANCHOR_ATTRIBUTE}]`)) {
    if (place.getAttribute(ANCHOR_ATTRIBUTE) === wanted) return place;
  }
  return TOP.has(wanted) ? root : null;
}

/** Scrolls to the place and hands it the focus, so a keyboard or a screen reader follows. */
export function goToAnchor(link: Element, name: string): void {
  const place = anchorTarget(link, name);
  if (!place) return;
  if (!place.hasAttribute('tabindex')) place.setAttribute('tabindex', '-1');
  place.scrollIntoView?.({ block: 'start', behavior: 'smooth' });
  place.focus({ preventScroll: true });
}
