// The pages' keys as the address carries them ("#/architect"), and the pages by what they show, so
// a feature names the page it opens rather than spelling its address.

export const PAGE = {
  today: 'game',
  board: 'board',
  assistant: 'architect',
  study: 'study',
  papers: 'papers',
  wishes: 'wishes',
  notes: 'notes',
  progress: 'analytics',
  memories: 'memories',
  integrations: 'integrations',
  console: 'admin',
} as const;

export type PageKey = (typeof PAGE)[keyof typeof PAGE];

export const PAGE_KEYS: readonly PageKey[] = Object.values(PAGE);

// The connection check page: reachable signed out, and only as the whole hash.
export const NATIVE_CHECK = 'native-check';

export type RouteKey = PageKey | typeof NATIVE_CHECK;

export function isPageKey(text: string): text is PageKey {
  return (PAGE_KEYS as readonly string[]).includes(text);
}

/** The link to a route, with an optional sub-path or query after its key ("/abc", "?card=7"). */
export function pageHref(key: RouteKey, rest = ''): string {
  return `#/${key}${rest}`;
}
