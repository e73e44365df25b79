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

/** Each page's name in the navigation and in the window's title. */
export const PAGE_LABELS: Record<PageKey, string> = {
  game: 'Hoje',
  board: 'Tarefas',
  architect: 'Assistente',
  study: 'Estudo',
  papers: 'Paper Review',
  wishes: 'Objetivos',
  notes: 'Notas',
  analytics: 'Progresso',
  memories: 'Sobre você',
  integrations: 'Integrações',
  admin: 'Console',
};

// A word as its page is found by it: no case, no accents, nothing but letters and digits
// ("Sobre você", "sobre-voce" and "SOBREVOCE" are one).
const folded = (word: string): string =>
  word
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/[^a-z0-9]/g, '');

const BY_WORD = new Map<string, PageKey>(PAGE_KEYS.flatMap((key) => [[folded(key), key] as const, [folded(PAGE_LABELS[key]), key] as const]));

/** The page a word names, by its key or its label (any case, accents or not), or null. */
export function pageNamed(word: string): PageKey | null {
  const name = folded(word);
  return name === '' ? null : (BY_WORD.get(name) ?? null);
}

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
