// Prose with TeX formulas: formulas are typeset, the text between them is given to
// `inlineRenderer` (markdown, for instance) or shown as it is. A long text, or one with many
// formulas, draws its first part with "Mostrar mais".
import { Fragment, memo, useMemo, type ReactNode } from 'react';
import { fieldText, ShownParts } from '../../core/ShownText';
import { splitMathSegments } from './mathSegments';
import { TexSpan } from './TexSpan';
import { runParts } from './textParts';

export interface MathTextProps {
  children?: unknown;
  inlineRenderer?: (text: string) => ReactNode;
  /** False inside a control: a long text shows its first part and "…" only. */
  expandable?: boolean;
}

const Segments = memo(function Segments({ text, inlineRenderer }: { text: string; inlineRenderer?: (text: string) => ReactNode }) {
  const segments = useMemo(() => splitMathSegments(text), [text]);
  return (
    <>
      {segments.map((segment, i) =>
        segment.tipo === 'math' ? (
          <TexSpan key={i} tex={segment.valor} display={segment.display === true} />
        ) : inlineRenderer ? (
          <span key={i}>{inlineRenderer(segment.valor)}</span>
        ) : (
          <Fragment key={i}>{segment.valor}</Fragment>
        ),
      )}
    </>
  );
});

export function MathText({ children, inlineRenderer, expandable = true }: MathTextProps) {
  const text = fieldText(children);
  // One part is the common case: the text draws as it always did.
  const whole = useMemo(() => runParts.slice(text, 0) >= text.length, [text]);
  if (whole) return <Segments text={text} inlineRenderer={inlineRenderer} />;
  return <ShownParts text={text} reader={runParts} expandable={expandable} render={(part) => <Segments text={part} inlineRenderer={inlineRenderer} />} />;
}
