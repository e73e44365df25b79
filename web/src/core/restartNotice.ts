// The host loads the page anew, with this query, when it had to end the page's process because the
// page stopped answering more than once in a row (see src/page_watch.hpp).
export const RESTART_QUERY = 'restarted';
export const RESTART_VALUE = 'unanswered';

export const RESTART_NOTICE_TEXT = 'A página foi reiniciada porque parou de responder.';

/**
 * The notice to show once when the page was loaded after such a restart, else null. The query is
 * taken off the address, so a reload does not show it again.
 */
export function takeRestartNotice(): string | null {
  const params = new URLSearchParams(window.location.search);
  if (params.get(RESTART_QUERY) !== RESTART_VALUE) return null;
  params.delete(RESTART_QUERY);
  const search = params.toString();
  const { pathname, hash } = window.location;
  window.history.replaceState(window.history.state, '', `${pathname}${search ? `?${search}` : ''}${hash}`);
  return RESTART_NOTICE_TEXT;
}
