// Where a link of the kit's renderers may lead, decided in one place for every text they draw.
import { isNative } from '../../core/config';

export interface LinkOptions {
  /** Only web addresses become links: the rule of a paper's text. */
  webOnly?: boolean;
  /**
   * The desktop program (the default in this build): an address of the app moves the main
   * window's hash route, since the host opens no further window on the program's own scheme.
   * Elsewhere such an address opens in a new browsing context, as a web address does.
   */
  native?: boolean;
}

export interface LinkTarget {
  href: string;
  /** Opens in a new browsing context (target "_blank", rel "noopener noreferrer"). */
  newWindow: boolean;
}

const WEB_ADDRESS = /^https?:\/\//i;

// A path of the app: one slash, not followed by a second slash or a backslash, which URL parsers
// read as the start of another host ("//host", "/\host").
const APP_PATH = /^\/(?![/\\])/;

/** The anchor for an address, or null when the link shows its label alone. */
export function linkTarget(address: string, { webOnly = false, native = isNative }: LinkOptions = {}): LinkTarget | null {
  if (WEB_ADDRESS.test(address)) return { href: address, newWindow: true };
  if (webOnly) return null;
  const path = APP_PATH.test(address);
  if (!path && !address.startsWith('#')) return null;
  if (!native) return { href: address, newWindow: true };
  return { href: path ? `#${address}` : address, newWindow: false };
}
