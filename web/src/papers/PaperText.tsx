// Service text of a paper: formulas typeset, the prose between them as inline markdown, never HTML.
// A paper's text may link only to the web: a link to any other address keeps just its label.
import { MathText } from '../study/kit/MathText';
import { inlineMarkdown } from '../study/kit/inlineMarkdown';

const NON_WEB_LINK = /\[([^\]\n]+)\]\((?!https?:\/\/)((?:[^\s()]|\([^\s()]*\))*)\)/gi;

export function paperInline(text: string) {
  return inlineMarkdown(text.replace(NON_WEB_LINK, '$1'));
}

export function PaperText({ children }: { children: unknown }) {
  return <MathText inlineRenderer={paperInline}>{children}</MathText>;
}
