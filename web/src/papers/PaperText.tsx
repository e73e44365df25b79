// Service text of a paper: formulas typeset, the prose between them as inline markdown, never HTML.
// A paper's text may link only to the web: a link to any other address keeps just its label.
import { cutTitle } from '../core/ShownText';
import { LessonMarkdown } from '../study/kit/LessonMarkdown';
import { MathText } from '../study/kit/MathText';
import { webOnlyInlineMarkdown } from '../study/kit/inlineMarkdown';

/** Inline paper prose: the kit's scanner, with only web addresses drawn as links. */
export const paperInline = webOnlyInlineMarkdown;

/** `expandable` false inside a control: a long text shows its first part and "…" only. */
export function PaperText({ children, expandable }: { children: unknown; expandable?: boolean }) {
  return (
    <MathText inlineRenderer={paperInline} expandable={expandable}>
      {children}
    </MathText>
  );
}

/** A paper's title or a name in it: cut at a sane length, with the whole text on hover. */
export function PaperTitle({ children }: { children: unknown }) {
  const { shown, whole } = cutTitle(children);
  return whole === undefined ? <PaperText>{shown}</PaperText> : <span title={whole}><PaperText>{shown}</PaperText></span>;
}

/** A whole multi-line paper text (a section's explanation, a zoom's answer) under the same rule. */
export function PaperMarkdown({ text }: { text: string | null | undefined }) {
  return <LessonMarkdown text={text} inlineRenderer={paperInline} />;
}
