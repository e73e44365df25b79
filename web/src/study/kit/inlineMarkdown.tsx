// The markdown that prose between formulas may carry: links, bold, italic and code. Everything
// becomes React elements around plain text; nothing nests.
import type { ReactNode } from 'react';

// Leftmost match first; at one position a link beats bold, bold beats italic, italic beats code.
// A link's address has no whitespace and may hold parenthesised groups one level deep.
const INLINE = /\[([^\]\n]+)\]\(((?:[^\s()]|\([^\s()]*\))*)\)|\*\*([^*]+)\*\*|\*([^*]+)\*|`([^`]+)`/g;

/** Addresses a lesson may link to: the web (http, https), the app's own paths and anchors. */
export function isLinkableAddress(address: string): boolean {
  return /^https?:\/\//i.test(address) || /^\/(?!\/)/.test(address) || address.startsWith('#');
}

export function inlineMarkdown(text: string): ReactNode[] {
  const out: ReactNode[] = [];
  let rest = 0;
  INLINE.lastIndex = 0;
  for (let m = INLINE.exec(text); m !== null; m = INLINE.exec(text)) {
    if (m.index > rest) out.push(text.slice(rest, m.index));
    const [, label, address, bold, italic, code] = m;
    const key = `${out.length}`;
    if (label !== undefined) {
      out.push(
        isLinkableAddress(address) ? (
          <a
            key={key}
            href={address}
            target="_blank"
            rel="noopener noreferrer"
            className="break-all text-[var(--color-accent-300)] underline underline-offset-2"
          >
            {label}
          </a>
        ) : (
          label
        ),
      );
    } else if (bold !== undefined) {
      out.push(
        <strong key={key} className="font-semibold text-[var(--color-text)]">
          {bold}
        </strong>,
      );
    } else if (italic !== undefined) {
      out.push(
        <em key={key} className="text-[var(--color-neutral-200)]">
          {italic}
        </em>,
      );
    } else {
      out.push(
        <code key={key} className="rounded px-1 py-px text-[0.9em] bg-[var(--color-neutral-800)] text-[var(--color-accent-300)]">
          {code}
        </code>,
      );
    }
    rest = m.index + m[0].length;
  }
  if (rest < text.length) out.push(text.slice(rest));
  return out;
}
