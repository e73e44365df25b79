import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { inlineMarkdown } from './inlineMarkdown';
import { MathText } from './MathText';

const show = (text: string) => render(<p data-testid="p">{inlineMarkdown(text)}</p>);

describe('inlineMarkdown links', () => {
  it.each<[string, string, boolean]>([
    ['http', 'http://exemplo.com.br/aula', true],
    ['HTTPS in capitals', 'HTTPS://EXEMPLO.COM', true],
    ['a path with a group', '/estudo/trilhas/(calculo)/derivadas', true],
    ['an anchor', '#resumo', true],
    ['a script address', 'javascript:alert(1)', false],
    ['a data address', 'data:text/html,<b>x</b>', false],
    ['a host-relative address', '//exemplo.com/x', false],
    ['a mail address', 'mailto:monitor@escola.br', false],
    ['an empty address', '', false],
  ])('%s', (_name, address, linked) => {
    show(`veja [o material](${address}) hoje`);
    expect(screen.getByTestId('p')).toHaveTextContent(/^veja o material hoje$/);
    const link = screen.queryByRole('link', { name: 'o material' });
    if (!linked) {
      expect(link).toBeNull();
      return;
    }
    expect(link).toHaveAttribute('href', address);
    expect(link).toHaveAttribute('target', '_blank');
    expect(link).toHaveAttribute('rel', 'noopener noreferrer');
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
