import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { drawRestOfParts } from '../../test/shownParts';
import { classifyLine, LessonMarkdown, type MarkdownLine } from './LessonMarkdown';
import { PART_LINES } from './textParts';

function textOutsideFormulas(root: HTMLElement): string {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const parts: string[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.parentElement?.closest('.katex')) parts.push(node.textContent ?? '');
  }
  return parts.join(' ');
}

describe('classifyLine', () => {
  it.each<[string, MarkdownLine]>([
    ['   ', { kind: 'spacer' }],
    ['# Título', { kind: 'heading', text: 'Título' }],
    ['###### Seis', { kind: 'heading', text: 'Seis' }],
    ['####### x', { kind: 'paragraph', text: '####### x' }],
    ['#sem espaço', { kind: 'paragraph', text: '#sem espaço' }],
    ['  - item  ', { kind: 'bullet', text: 'item' }],
    ['* outro', { kind: 'bullet', text: 'outro' }],
    ['-a', { kind: 'paragraph', text: '-a' }],
    ['12. x', { kind: 'numbered', number: '12', text: 'x' }],
    ['3.5 metros', { kind: 'paragraph', text: '3.5 metros' }],
  ])('%j', (line, expected) => {
    expect(classifyLine(line)).toEqual(expected);
  });
});

describe('LessonMarkdown', () => {
  it('renders rows with their markers and formulas in every kind of line', () => {
    const { container } = render(<LessonMarkdown text={'## Potências $x^n$\n- cada **termo**\n12. some \\sqrt{2}\ntexto'} />);
    expect(screen.getByRole('heading', { level: 4 })).toHaveTextContent('Potências');
    expect(screen.getByText('•')).toBeInTheDocument();
    expect(screen.getByText('termo').tagName).toBe('STRONG');
    expect(screen.getByText('12.')).toHaveClass('font-mono');
    expect(container.querySelectorAll('.katex')).toHaveLength(2);
    expect(screen.getByText('texto').tagName).toBe('SPAN');
  });

  it('a display formula whose delimiters stand on their own lines is not recognised', () => {
    const { container } = render(<LessonMarkdown text={'$$\nx^2\n$$'} />);
    expect(container.querySelectorAll('.katex')).toHaveLength(0);
    expect(container.querySelectorAll('p')).toHaveLength(3);
    expect(container.textContent).toBe('$$x^2$$');
  });

  it('renders nothing but its block for an absent text', () => {
    const { container } = render(<LessonMarkdown text={null} />);
    expect(container.textContent).toBe('');
  });

  it('renders the demo lesson of the stand-in service', async () => {
    const fixture = resolve(__dirname, '../../../../testing/fake-service/fixtures/demo/study.json');
    const demo = JSON.parse(readFileSync(fixture, 'utf8'));
    const lesson = demo['u-demo'].lessons.find((l: { answered_at: unknown }) => l.answered_at === null);
    const { container } = render(<LessonMarkdown text={lesson.content_md} />);
    // A text longer than a slice draws its last lines a task later.
    await screen.findByRole('link', { name: 'derivadas básicas' });
    const headings = screen.getAllByRole('heading', { level: 4 }).map((h) => h.textContent);
    expect(headings).toEqual(['Regra da cadeia', 'Passo a passo', 'Exemplos rápidos', 'Na física', 'Para ir além']);
    expect(container.querySelectorAll('.katex-display').length).toBeGreaterThanOrEqual(2);
    expect(container.querySelectorAll('.katex-error')).toHaveLength(0);
    // Raw TeX never shows through as text outside a formula.
    expect(textOutsideFormulas(container)).not.toMatch(/\\(frac|sin|cos|cdot|lim|pi)\b|\$/);
    // A path that names the study page by its label opens it on the desktop program's hash route.
    const inApp = screen.getByRole('link', { name: 'derivadas básicas' });
    expect(inApp).toHaveAttribute('href', '#/study/trilhas/(calculo)/derivadas');
    expect(inApp).not.toHaveAttribute('target');
    expect(screen.getByRole('link', { name: 'animação sobre a regra da cadeia' })).toHaveAttribute('target', '_blank');
    expect(screen.queryByRole('link', { name: 'e-mail do monitor' })).toBeNull();
    expect(screen.getByText('e-mail do monitor', { exact: false })).toBeInTheDocument();
    // A long text typesets dozens of formulas; jsdom is slow at that when the machine is busy.
  }, 30_000);
});

describe('links to a place inside the text', () => {
  const scrolled: Element[] = [];
  const original = Element.prototype.scrollIntoView;
  afterEach(() => {
    Element.prototype.scrollIntoView = original;
    scrolled.length = 0;
    window.location.hash = '';
  });
  const lesson = (title: string) => `# ${title}\n\n## Passo a passo\n\nTexto.\n\nVeja o [passo a passo](#passo-a-passo), volte ao [topo](#topo) ou a [outra parte](#nada).`;

  it.each<[string, string, (text: HTMLElement) => Element | null]>([
    ['a heading by its name', 'passo a passo', (text) => within(text).getByRole('heading', { name: 'Passo a passo' })],
    ['the top of the text', 'topo', (text) => text],
    ['a name the text does not have', 'outra parte', () => null],
  ])('%s scrolls within its own text and leaves the route alone', (_name, label, place) => {
    Element.prototype.scrollIntoView = vi.fn(function (this: Element) {
      scrolled.push(this);
    });
    window.location.hash = '#/study';
    render(
      <>
        <section aria-label="primeira">
          <LessonMarkdown text={lesson('Primeira')} />
        </section>
        <section aria-label="segunda">
          <LessonMarkdown text={lesson('Segunda')} />
        </section>
      </>,
    );
    const second = screen.getByRole('region', { name: 'segunda' });
    const link = within(second).getByRole('link', { name: label });
    expect(fireEvent.click(link)).toBe(false);
    expect(window.location.hash).toBe('#/study');
    const expected = place(second.firstElementChild as HTMLElement);
    if (expected === null) {
      expect(scrolled).toEqual([]);
      return;
    }
    expect(scrolled).toEqual([expected]);
    expect(document.activeElement).toBe(expected);
  });
});

describe('a long lesson text', () => {
  const more = () => screen.queryByRole('button', { name: 'Mostrar mais' });
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it(`draws its first ${PART_LINES} lines with "Mostrar mais", then every line in order`, () => {
    const text = Array.from({ length: 1000 }, (_, i) => `- linha ${i}`).join('\n');
    render(<LessonMarkdown text={text} />);
    const rows = () => screen.queryAllByText(/^linha \d+$/).map((row) => row.textContent);
    // The first part draws in slices too: a quarter at once, the rest one slice a task.
    expect(rows()).toHaveLength(PART_LINES / 4);
    expect(more()).toBeNull();
    drawRestOfParts();
    expect(rows()).toHaveLength(PART_LINES);
    fireEvent.click(more()!);
    drawRestOfParts();
    expect(rows()).toEqual(Array.from({ length: 1000 }, (_, i) => `linha ${i}`));
    expect(more()).toBeNull();
  });

  it('draws a short one whole, as before, without "Mostrar mais"', () => {
    const { container } = render(<LessonMarkdown text={'# Título\n\n- um\n1. dois\nfim\n'} />);
    expect(container.firstElementChild!.children).toHaveLength(6);
    expect(more()).toBeNull();
  });
});
