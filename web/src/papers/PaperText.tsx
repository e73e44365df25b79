// Service text of a paper: formulas typeset, the prose between them as inline markdown, never HTML.
// A paper's text may link only to the web: a link to any other address keeps just its label.
import { LessonMarkdown } from '../study/kit/LessonMarkdown';
import { MathText } from '../study/kit/MathText';
import { inlineMarkdown } from '../study/kit/inlineMarkdown';

const NON_WEB_LINK = /\[([^\]\n]+)\]\((?!https?:\/\/)((?:[^\s()]|\([^\s()]*\))*)\)/gi;

/** The prose with every link that is not to the web reduced to its label, until none is left. */
export function webLinksOnly(text: string): string {
  for (let rest = text; ; ) {
    const next = rest.replace(NON_WEB_LINK, '$1');
    if (next === rest) return rest;
    rest = next;
  }
}

export function paperInline(text: string) {
  return inlineMarkdown(webLinksOnly(text));
}

export function PaperText({ children }: { children: unknown }) {
  return <MathText inlineRenderer={paperInline}>{children}</MathText>;
}

/** A whole multi-line paper text (a section's explanation, a zoom's answer) under the same rule. */
export function PaperMarkdown({ text }: { text: string | null | undefined }) {
  return <LessonMarkdown text={text} inlineRenderer={paperInline} />;
}
