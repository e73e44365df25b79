// The markdown that prose between formulas may carry: links, bold, italic and code. Everything
// becomes React elements around plain text; nothing nests.
import type { ReactNode } from 'react';
import { inlineTokens } from './inlineTokens';
import { linkTarget, type LinkOptions } from './linkTarget';
import { goToAnchor } from './textAnchors';

const LINK_CLASS = 'break-all text-[var(--color-accent-300)] underline underline-offset-2';

export function inlineMarkdown(text: string, options?: LinkOptions): ReactNode[] {
  return inlineTokens(text).map((token, i) => {
    const key = String(i);
    switch (token.kind) {
      case 'text':
        return token.text;
      case 'link': {
        const target = linkTarget(token.address, options);
        if (!target) return token.label;
        if (target.kind === 'anchor') {
          return (
            <a
              key={key}
              href={target.href}
              onClick={(event) => {
                // The place is inside this text: the route stays where it is.
                event.preventDefault();
                goToAnchor(event.currentTarget, target.name);
              }}
              className={LINK_CLASS}
            >
              {token.label}
            </a>
          );
        }
        return (
          <a
            key={key}
            href={target.href}
            {...(target.newWindow ? { target: '_blank', rel: 'noopener noreferrer' } : {})}
            className={LINK_CLASS}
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

/** The inline renderer of a paper's text, whose links may lead only to the web. */
export const webOnlyInlineMarkdown = (text: string): ReactNode[] => inlineMarkdown(text, { webOnly: true });
