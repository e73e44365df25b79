// Service text of a paper: formulas typeset, the prose between them as inline markdown, never HTML.
import { MathText } from '../study/kit/MathText';
import { inlineMarkdown } from '../study/kit/inlineMarkdown';

export function PaperText({ children }: { children: unknown }) {
  return <MathText inlineRenderer={inlineMarkdown}>{children}</MathText>;
}
