// A lesson-style text, line by line: headings, bullets, numbered rows and paragraphs, each with
// formulas and inline markdown. Lines stand alone, so a formula cannot span two of them.
import { memo, useMemo, type ReactNode } from 'react';
import { inlineMarkdown } from './inlineMarkdown';
import { MathText } from './MathText';
import { anchorName } from './textAnchors';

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
  const lines = useMemo(() => (text ?? '').split('\n').map(classifyLine), [text]);
  return (
    <div data-text-root="" className="flex flex-col gap-2 text-sm leading-relaxed text-[var(--color-neutral-300)]">
      {lines.map((line, i) => {
        switch (line.kind) {
          case 'spacer':
            return <div key={i} className="h-1" aria-hidden="true" />;
          case 'heading':
            return (
              <h4 key={i} data-anchor={anchorName(line.text)} className="mt-3 font-semibold text-[var(--color-text)]">
                <Inline text={line.text} render={inlineRenderer} />
              </h4>
            );
          case 'bullet':
            return (
              <div key={i} className="flex gap-2 pl-2">
                <span aria-hidden="true" className="text-[var(--color-accent-400)]">
                  •
                </span>
                <div className="min-w-0 flex-1">
                  <Inline text={line.text} render={inlineRenderer} />
                </div>
              </div>
            );
          case 'numbered':
            return (
              <div key={i} className="flex gap-2 pl-2">
                <span className="font-mono text-[var(--color-accent-400)]">{line.number}.</span>
                <div className="min-w-0 flex-1">
                  <Inline text={line.text} render={inlineRenderer} />
                </div>
              </div>
            );
          default:
            return (
              <p key={i} className="break-words">
                <Inline text={line.text} render={inlineRenderer} />
              </p>
            );
        }
      })}
    </div>
  );
});
