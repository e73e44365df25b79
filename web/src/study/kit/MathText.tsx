// Prose with TeX formulas: formulas are typeset, the text between them is given to
// `inlineRenderer` (markdown, for instance) or shown as it is.
import { Fragment, useMemo, type ReactNode } from 'react';
import { splitMathSegments } from './mathSegments';
import { TexSpan } from './TexSpan';

export interface MathTextProps {
  children?: unknown;
  inlineRenderer?: (text: string) => ReactNode;
}

export function MathText({ children, inlineRenderer }: MathTextProps) {
  const text = children === null || children === undefined ? '' : String(children);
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
}
