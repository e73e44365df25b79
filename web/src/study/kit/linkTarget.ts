// Where a link of the kit's renderers may lead, decided in one place for every text they draw.
import { isNative } from '../../core/config';
import { pageHref, pageNamed } from '../../core/pageKeys';

export interface LinkOptions {
  /** Only web addresses become links: the rule of a paper's text. */
  webOnly?: boolean;
  /**
   * The desktop program (the default in this build): a page of the program opens on the main
   * window's hash route, since the host opens no further window on the program's own scheme.
   * Elsewhere such a page opens in a new browsing context, as a web address does.
   */
  native?: boolean;
}

export type LinkTarget =
  /** A web address, or a page of the program; `newWindow` opens it in a new browsing context. */
  | { kind: 'address'; href: string; newWindow: boolean }
  /** A place inside the text the link belongs to, by its name; the route never moves. */
  | { kind: 'anchor'; href: string; name: string; newWindow: false };

const WEB_ADDRESS = /^https?:\/\//i;

// A path of the app: one slash, not followed by a second slash or a backslash, which URL parsers
// read as the start of another host ("//host", "/\host").
const APP_PATH = /^\/(?![/\\])/;

const decoded = (text: string): string => {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
};

/**
 * The anchor for an address, or null when the link shows its label alone. A path opens the page
 * its first segment names, by key or by label ("/study", "/estudo/trilhas"), with the rest of the
 * path for the page to read; a path that names no page has no link.
 */
export function linkTarget(address: string, { webOnly = false, native = isNative }: LinkOptions = {}): LinkTarget | null {
  if (WEB_ADDRESS.test(address)) return { kind: 'address', href: address, newWindow: true };
  if (webOnly) return null;
  if (address.startsWith('#')) {
    const name = decoded(address.slice(1));
    return name === '' ? null : { kind: 'anchor', href: address, name, newWindow: false };
  }
  if (!APP_PATH.test(address)) return null;
  const path = address.slice(1);
  const head = path.split(/[/?#]/, 1)[0];
  const page = pageNamed(decoded(head));
  if (!page) return null;
  return { kind: 'address', href: pageHref(page, path.slice(head.length)), newWindow: !native };
}
