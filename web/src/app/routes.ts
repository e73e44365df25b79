import { isPageKey, NATIVE_CHECK, PAGE, PAGE_LABELS, pageHref, type PageKey, type RouteKey } from '../core/pageKeys';
import type { AssistantRequest } from '../core/pageLinks';

export const PAGE_TITLES: Record<PageKey, string> = PAGE_LABELS;

export const PRODUCT_NAME = 'Quillmark';

type Address = Pick<Location, 'pathname' | 'hash'>;

// The page for an address. A page may carry a sub-path or a query after its key ("#/board?card=7",
// "#/study/abc"), which it reads itself; anything unknown shows the Today page and is left in place.
export function resolvePage(address: Address = window.location): RouteKey {
  const { hash, pathname } = address;
  if (!hash && pathname === '/admin') return 'admin';
  let route = hash.startsWith('#') ? hash.slice(1) : hash;
  if (route.startsWith('/')) route = route.slice(1);
  if (route === NATIVE_CHECK || isPageKey(route)) return route;
  const head = route.split(/[/?#]/, 1)[0];
  return isPageKey(head) ? head : 'game';
}

// Replaces the address with the Today page's (no new history entry, so going back does not lead to
// the page left behind) and answers its key. A path of its own ("/admin") yields to the hash.
export function landOnToday(): RouteKey {
  window.history.replaceState(window.history.state, '', pageHref(PAGE.today));
  return resolvePage();
}

export function documentTitle(key: string): string {
  const label = isPageKey(key) ? PAGE_TITLES[key] : PAGE_TITLES.game;
  return `${label}: ${PRODUCT_NAME}`;
}

export function finalizeSprintRequest(): AssistantRequest {
  return {
    id: crypto.randomUUID(),
    title: 'Finalizar sprint',
    message:
      'Finalizar sprint: finalize a sprint atual do meu quadro, movendo todas as tarefas de Done para o histórico da sprint. Execute as recompensas previstas na finalização e mostre o resumo.',
  };
}
