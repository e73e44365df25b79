import { render } from '@testing-library/react';
import katex from 'katex';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MathText } from './MathText';
import { MAX_TEX_CHARS, TEX_MAX_SIZE, TexSpan } from './TexSpan';

afterEach(() => vi.restoreAllMocks());

describe('TexSpan', () => {
  it('typesets display formulas as blocks and inline ones in line', () => {
    const { container } = render(
      <>
        <TexSpan tex="\int_0^1 x\,dx" display />
        <TexSpan tex="x^2" />
      </>,
    );
    const [block, inline] = Array.from(container.children);
    expect(block).toHaveClass('block');
    expect(block.querySelector('.katex-display')).not.toBeNull();
    expect(inline).toHaveClass('inline-block', 'align-middle');
    expect(inline.querySelector('.katex-display')).toBeNull();
    expect(inline.querySelector('.katex')).not.toBeNull();
  });

  it('marks a broken formula itself instead of failing', () => {
    const { container } = render(<MathText>{'veja \\frac{a}{b + c'}</MathText>);
    expect(container.querySelector('.katex-error')).not.toBeNull();
    expect(container.textContent?.startsWith('veja ')).toBe(true);
  });

  it('shows the raw source in monospace when KaTeX raises anyway', () => {
    vi.spyOn(katex, 'renderToString').mockImplementation(() => {
      throw new Error('boom');
    });
    const { container } = render(<TexSpan tex="\alpha + 1" />);
    expect(container.firstElementChild).toHaveClass('font-mono');
    expect(container.textContent).toBe('\\alpha + 1');
  });

  it('does not trust the formula: no links or HTML from commands', () => {
    const { container } = render(<TexSpan tex="\href{javascript:alert(1)}{clique} \htmlClass{x}{y}" />);
    expect(container.querySelector('a')).toBeNull();
    expect(container.querySelector('.x')).toBeNull();
  });

  it('typesets again only when the formula changes', () => {
    const spy = vi.spyOn(katex, 'renderToString');
    const { rerender } = render(<MathText>{'área $x^2$'}</MathText>);
    rerender(<MathText>{'área $x^2$'}</MathText>);
    expect(spy).toHaveBeenCalledTimes(1);
    rerender(<MathText>{'área $x^3$'}</MathText>);
    expect(spy).toHaveBeenCalledTimes(2);
  });
});

describe('MathText', () => {
  it.each<[string, unknown, string]>([
    ['null', null, ''],
    ['a number', 42, '42'],
    ['plain text', 'sem fórmula', 'sem fórmula'],
  ])('turns %s into text', (_name, children, text) => {
    const { container } = render(<MathText>{children}</MathText>);
    expect(container.textContent).toBe(text);
  });
});

describe('TexSpan under hostile formulas', () => {
  it('draws a huge box at a bounded size', () => {
    const { container } = render(<TexSpan tex={'\\rule{10000em}{1em}'} />);
    const html = container.innerHTML;
    expect(html).not.toContain('10000em');
    expect(html).toContain(`${TEX_MAX_SIZE}em`);
  });

  it('shows a formula past the size limit as its source in code style, cut, without typesetting it', () => {
    const spy = vi.spyOn(katex, 'renderToString');
    const tex = `x+${'y'.repeat(MAX_TEX_CHARS * 3)}`;
    const { container } = render(<TexSpan tex={tex} display />);
    expect(spy).not.toHaveBeenCalled();
    const code = container.querySelector('code')!;
    expect(code.textContent).toMatch(/^x\+y+…\s*Mostrar mais$/);
    expect(code.textContent!.length).toBeLessThan(tex.length);
    render(<TexSpan tex={'x'.repeat(MAX_TEX_CHARS)} />);
    expect(spy).toHaveBeenCalledTimes(1);
  });
});
