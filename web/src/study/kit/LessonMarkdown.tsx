// A lesson-style text, line by line: headings, bullets, numbered rows and paragraphs, each with
// formulas and inline markdown. Lines stand alone, so a formula cannot span two of them. A long
// text, or one of many lines or formulas, draws its first part with "Mostrar mais".
import { memo, useMemo, type ReactNode } from 'react';
import { ShownParts } from '../../core/ShownText';
import { inlineMarkdown } from './inlineMarkdown';
import { MathText } from './MathText';
import { anchorName } from './textAnchors';
import { lineParts } from './textParts';

export type MarkdownLine =
  | { kind: 'spacer' }
  | { kind: 'heading'; text: string }
  | { kind: 'bullet'; text: string }
  | { kind: 'numbered'; number: string; text: string }
  | { kind: 'paragraph'; text: string };

export function classifyLine(raw: string): MarkdownLine {
  const line = raw.trim();
  if (line === '') return { kind: 'spacer' };
  const heading = /^#{1,6}\s/.exec(line);
  if (heading) return { kind: 'heading', text: line.slice(heading[0].length) };
  if (/^[-*]\s/.test(line)) return { kind: 'bullet', text: line.slice(2) };
  const numbered = /^(\d+)\.\s/.exec(line);
  if (numbered) return { kind: 'numbered', number: numbered[1], text: line.slice(numbered[0].length) };
  return { kind: 'paragraph', text: line };
}

type InlineRenderer = (text: string) => ReactNode;

function Inline({ text, render }: { text: string; render: InlineRenderer }) {
  return <MathText inlineRenderer={render}>{text}</MathText>;
}

export interface LessonMarkdownProps {
  text: string | null | undefined;
  /** The prose between formulas; a renderer with a stricter link rule may replace the default. */
  inlineRenderer?: InlineRenderer;
}

export const LessonMarkdown = memo(function LessonMarkdown({ text, inlineRenderer = inlineMarkdown }: LessonMarkdownProps) {
  const whole = text ?? '';
  const single = useMemo(() => lineParts.slice(whole, 0) >= whole.length, [whole]);
  return (
    <div data-text-root="" className="flex flex-col gap-2 text-sm leading-relaxed text-[var(--color-neutral-300)]">
      {single ? (
        <Lines text={whole} render={inlineRenderer} />
      ) : (
        <ShownParts text={whole} reader={lineParts} render={(part) => <Lines text={part} render={inlineRenderer} part />} />
      )}
    </div>
  );
});

// The lines of a text or of one part of it; a part that ends with its line's newline has no
// line after it.
const Lines = memo(function Lines({ text, render, part = false }: { text: string; render: InlineRenderer; part?: boolean }) {
  const lines = useMemo(() => {
    const raw = text.split('\n');
    if (part && raw.length > 1 && text.endsWith('\n')) raw.pop();
    return raw.map(classifyLine);
  }, [text, part]);
  return (
    <>
      {lines.map((line, i) => {
        switch (line.kind) {
          case 'spacer':
            return <div key={i} className="h-1" aria-hidden="true" />;
          case 'heading':
            return (
              <h4 key={i} data-anchor={anchorName(line.text)} className="mt-3 font-semibold text-[var(--color-text)]">
                <Inline text={line.text} render={render} />
              </h4>
            );
          case 'bullet':
            return (
              <div key={i} className="flex gap-2 pl-2">
                <span aria-hidden="true" className="text-[var(--color-accent-400)]">
                  •
                </span>
                <div className="min-w-0 flex-1">
                  <Inline text={line.text} render={render} />
                </div>
              </div>
            );
          case 'numbered':
            return (
              <div key={i} className="flex gap-2 pl-2">
                <span className="font-mono text-[var(--color-accent-400)]">{line.number}.</span>
                <div className="min-w-0 flex-1">
                  <Inline text={line.text} render={render} />
                </div>
              </div>
            );
          default:
            return (
              <p key={i} className="break-words">
                <Inline text={line.text} render={render} />
              </p>
            );
        }
      })}
    </>
  );
});
