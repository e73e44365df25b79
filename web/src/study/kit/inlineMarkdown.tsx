// The markdown that prose between formulas may carry: links, bold, italic and code. Everything
// becomes React elements around plain text; nothing nests.
import type { ReactNode } from 'react';
import { inlineTokens } from './inlineTokens';

/** Addresses a lesson may link to: the web (http, https), the app's own paths and anchors. */
export function isLinkableAddress(address: string): boolean {
  return /^https?:\/\//i.test(address) || /^\/(?!\/)/.test(address) || address.startsWith('#');
}

export function inlineMarkdown(text: string): ReactNode[] {
  return inlineTokens(text).map((token, i) => {
    const key = String(i);
    switch (token.kind) {
      case 'text':
        return token.text;
      case 'link': {
        if (!isLinkableAddress(token.address)) return token.label;
        return (
          <a
            key={key}
            href={token.address}
            target="_blank"
            rel="noopener noreferrer"
            className="break-all text-[var(--color-accent-300)] underline underline-offset-2"
          >
            {token.label}
          </a>
        );
      }
      case 'bold':
        return (
          <strong key={key} className="font-semibold text-[var(--color-text)]">
            {token.text}
          </strong>
        );
      case 'italic':
        return (
          <em key={key} className="text-[var(--color-neutral-200)]">
            {token.text}
          </em>
        );
      default:
        return (
          <code key={key} className="rounded px-1 py-px text-[0.9em] bg-[var(--color-neutral-800)] text-[var(--color-accent-300)]">
            {token.text}
          </code>
        );
    }
  });
}

