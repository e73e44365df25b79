import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { inlineMarkdown, webOnlyInlineMarkdown } from './inlineMarkdown';
import { MathText } from './MathText';

const show = (text: string) => render(<p data-testid="p">{inlineMarkdown(text)}</p>);

describe('inlineMarkdown links', () => {
  it('draws a web link as a new-window anchor and an app link of this build on the hash route', () => {
    show('veja [o material](https://exemplo.com/aula) e [o resumo](/study/resumo) hoje');
    expect(screen.getByTestId('p')).toHaveTextContent(/^veja o material e o resumo hoje$/);
    const web = screen.getByRole('link', { name: 'o material' });
    expect(web).toHaveAttribute('href', 'https://exemplo.com/aula');
    expect(web).toHaveAttribute('target', '_blank');
    expect(web).toHaveAttribute('rel', 'noopener noreferrer');
    const app = screen.getByRole('link', { name: 'o resumo' });
    expect(app).toHaveAttribute('href', '#/study/resumo');
    expect(app).not.toHaveAttribute('target');
  });

  it.each([
    ['a browser build', { native: false }, { href: '#/study/resumo', target: '_blank' }],
    ['a paper text', { webOnly: true }, null],
  ])('in %s the app link is drawn by the option', (_name, options, expected) => {
    render(<p data-testid="p">{inlineMarkdown('veja [o resumo](/study/resumo)', options)}</p>);
    expect(screen.getByTestId('p')).toHaveTextContent(/^veja o resumo$/);
    const link = screen.queryByRole('link', { name: 'o resumo' });
    if (expected === null) {
      expect(link).toBeNull();
      return;
    }
    expect(link).toHaveAttribute('href', expected.href);
    expect(link).toHaveAttribute('target', expected.target);
  });

  it('a paper text keeps its web links and draws no other', () => {
    render(<p data-testid="p">{webOnlyInlineMarkdown('[artigo](https://arxiv.org/abs/1) e [seção](#s2)')}</p>);
    expect(screen.getByRole('link', { name: 'artigo' })).toHaveAttribute('target', '_blank');
    expect(screen.queryByRole('link', { name: 'seção' })).toBeNull();
    expect(screen.getByTestId('p')).toHaveTextContent(/^artigo e seção$/);
  });
});

describe('inlineMarkdown emphasis', () => {
  it('renders bold, italic and code, and nothing nested inside them', () => {
    show('**negrito com `x`** e *itálico* e `f(x)`');
    expect(screen.getByText('negrito com `x`').tagName).toBe('STRONG');
    expect(screen.getByText('itálico').tagName).toBe('EM');
    expect(screen.getByText('f(x)').tagName).toBe('CODE');
    expect(screen.getByTestId('p').querySelectorAll('code')).toHaveLength(1);
  });

  it('a formula inside a bold span cuts it: no bold, the asterisks stay', () => {
    render(
      <p data-testid="p">
        <MathText inlineRenderer={inlineMarkdown}>{'**área $x^2$ total**'}</MathText>
      </p>,
    );
    const p = screen.getByTestId('p');
    expect(p.querySelector('strong')).toBeNull();
    expect(p.querySelector('.katex')).not.toBeNull();
    expect(p.textContent?.startsWith('**área ')).toBe(true);
    expect(p.textContent?.endsWith(' total**')).toBe(true);
  });
});
