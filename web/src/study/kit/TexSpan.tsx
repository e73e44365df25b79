// One TeX formula typeset by KaTeX. KaTeX's style sheet and fonts come with this module, so they
// load with the study kit and never with the core.
import katex from 'katex';
import 'katex/dist/katex.min.css';
import { memo, useMemo } from 'react';
import { ShownText } from '../../core/ShownText';

export interface TexSpanProps {
  tex: string;
  display?: boolean;
}

/** A formula whose source is longer than this is not typeset: it shows as its source. */
export const MAX_TEX_CHARS = 4000;

/** The largest box KaTeX draws, in em: a huge rule or space stays within the page. */
export const TEX_MAX_SIZE = 50;

/** Macro expansions KaTeX allows one formula ("Too many expansions" past it). */
export const TEX_MAX_EXPAND = 1000;

/** KaTeX's HTML for a formula, or null when KaTeX raises despite being told not to. */
export function typesetTex(tex: string, display: boolean): string | null {
  try {
    return katex.renderToString(tex, {
      displayMode: display,
      throwOnError: false,
      strict: false,
      output: 'html',
      trust: false,
      maxSize: TEX_MAX_SIZE,
      maxExpand: TEX_MAX_EXPAND,
    });
  } catch {
    return null;
  }
}

export const TexSpan = memo(function TexSpan({ tex, display = false }: TexSpanProps) {
  const oversize = tex.length > MAX_TEX_CHARS;
  const html = useMemo(() => (oversize ? null : typesetTex(tex, display)), [tex, display, oversize]);
  if (oversize) {
    return (
      <code className={`${display ? 'my-3 block' : ''} whitespace-pre-wrap break-all font-mono text-indigo-300`}>
        <ShownText text={tex} />
      </code>
    );
  }
  if (html === null) {
    return <span className="font-mono text-indigo-300">{tex}</span>;
  }
  return (
    <span
      className={
        display
          ? 'my-3 block max-w-full overflow-x-auto overflow-y-hidden'
          : 'inline-block max-w-full overflow-x-auto overflow-y-hidden align-middle'
      }
      // KaTeX output with trust off: the one generated HTML the page inserts besides widget frames.
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
});
