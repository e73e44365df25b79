// One TeX formula typeset by KaTeX. KaTeX's style sheet and fonts come with this module, so they
// load with the study kit and never with the core.
import katex from 'katex';
import 'katex/dist/katex.min.css';
import { memo, useMemo } from 'react';

export interface TexSpanProps {
  tex: string;
  display?: boolean;
}

/** KaTeX's HTML for a formula, or null when KaTeX raises despite being told not to. */
export function typesetTex(tex: string, display: boolean): string | null {
  try {
    return katex.renderToString(tex, {
      displayMode: display,
      throwOnError: false,
      strict: false,
      output: 'html',
      trust: false,
    });
  } catch {
    return null;
  }
}

export const TexSpan = memo(function TexSpan({ tex, display = false }: TexSpanProps) {
  const html = useMemo(() => typesetTex(tex, display), [tex, display]);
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
