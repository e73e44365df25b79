import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { PaperMarkdown, PaperText } from './PaperText';

const hrefs = (root: HTMLElement) => [...root.querySelectorAll('a')].map((a) => a.getAttribute('href'));

describe('links in paper text', () => {
  it.each<[string, string, string[], string]>([
    ['the web stays a link', 'ver [fonte](https://arxiv.org/abs/1706.03762)', ['https://arxiv.org/abs/1706.03762'], 'ver fonte'],
    ['a path and an anchor keep their labels', '[interno](/admin) e [âncora](#x)', [], 'interno e âncora'],
    ['a label holding a link leaves no path behind', '[[a](/x)](/y)', [], 'a'],
    ['a web link inside a path link label', '[[a](http://e.com)](/y)', ['http://e.com'], '[a](/y)'],
    ['a formula that looks like a link is left to the math', '$[0,1](x)$ e [x](/p)', [], '[0,1](x)'],
  ])('%s', (_name, text, expected, visible) => {
    for (const element of [<PaperText key="t">{text}</PaperText>, <PaperMarkdown key="m" text={text} />]) {
      const { container, unmount } = render(<div>{element}</div>);
      expect(hrefs(container)).toEqual(expected);
      expect(container.textContent).toContain(visible);
      unmount();
    }
  });
});
