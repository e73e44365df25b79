// What one page hands another: the move to a page by its key, and the request that the assistant
// page takes on arrival.
import type { PageKey } from './pageKeys';

// Moves to a page by its hash; the caller also switches its page at once rather than waiting for
// "hashchange".
export function setPageHash(key: PageKey): void {
  window.location.hash = `/${key}`;
}

// A request that the assistant page sends once on arrival.
export interface AssistantRequest {
  id: string;
  title: string;
  message: string;
}
