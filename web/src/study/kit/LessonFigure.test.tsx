import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { FigureSpec } from './figureSpec';
import { LessonFigure } from './LessonFigure';

const demoFigures: FigureSpec[] = (() => {
  const demo = JSON.parse(readFileSync(resolve(__dirname, '../../../../testing/fake-service/fixtures/demo/study.json'), 'utf8'));
  return demo['u-demo'].lessons.find((l: { answered_at: unknown }) => l.answered_at === null).figuras;
})();

// jsdom has no PointerEvent; a mouse event with a pointer id carries the coordinates the same way.
if (!('PointerEvent' in window)) {
  class PointerEventStandIn extends MouseEvent {
    readonly pointerId: number;
    constructor(type: string, init: PointerEventInit = {}) {
      super(type, init);
      this.pointerId = init.pointerId ?? 0;
    }
  }
  Object.assign(window, { PointerEvent: PointerEventStandIn });
}

function attributesWithNaN(root: Element): string[] {
  return Array.from(root.querySelectorAll('*')).flatMap((el) =>
    Array.from(el.attributes)
      .filter((a) => /NaN|Infinity|undefined/.test(a.value))
      .map((a) => `${el.tagName} ${a.name}=${a.value}`),
  );
}

describe('LessonFigure', () => {
  it('draws every kind of the demo lesson, each with its label and without NaN', () => {
    const { container } = render(
      <>
        {demoFigures.map((fig, i) => (
          <LessonFigure key={i} fig={fig} />
        ))}
      </>,
    );
    expect(container.querySelectorAll('figure')).toHaveLength(5);
    for (const fig of demoFigures.filter((f) => f.kind !== 'widget')) {
      expect(screen.getByRole('img', { name: fig.caption! })).toBeInTheDocument();
    }
    expect(screen.getByTitle('Derivada de sen(kx)').tagName).toBe('IFRAME');
    expect(container.querySelectorAll('path[d*="M"]').length).toBeGreaterThan(2);
    expect(attributesWithNaN(container)).toEqual([]);
    // Interactive figures and the widget carry the marker line.
    expect(screen.getAllByText('🧩 exploração interativa')).toHaveLength(3);
  });

  it.each<[string, FigureSpec]>([
    ['an unknown kind', { kind: 'mapa', caption: 'x' }],
    ['no kind', { caption: 'x' }],
  ])('renders nothing for %s', (_name, fig) => {
    const { container } = render(<LessonFigure fig={fig} />);
    expect(container.innerHTML).toBe('');
  });

  it('keeps the box and caption when nothing can be drawn', () => {
    const { container } = render(
      <>
        <LessonFigure fig={{ kind: 'funcao', caption: 'seno?', funcoes: [{ nome: 'seno' }] }} />
        <LessonFigure fig={{ kind: 'barras', caption: 'sem barras', itens: 'nada' as never }} />
        <LessonFigure fig={{ kind: 'widget', caption: 'só texto', html: 'sem marcação' }} />
      </>,
    );
    expect(container.querySelectorAll('figure')).toHaveLength(3);
    expect(screen.getByText('seno?', { selector: 'figcaption' })).toBeInTheDocument();
    expect(screen.queryByRole('img', { name: 'seno?' })).toBeNull();
    expect(screen.queryByRole('img', { name: 'sem barras' })).toBeNull();
    expect(screen.getByText('só texto', { selector: 'figcaption' })).toBeInTheDocument();
    expect(container.querySelector('iframe')).toBeNull();
  });

  it('draws no vertical axis outside the domain and labels its ends', () => {
    render(<LessonFigure fig={{ kind: 'funcao', caption: 'log', funcoes: [{ nome: 'log' }], dominio: [1, 5] }} />);
    const plot = screen.getByRole('img', { name: 'log' });
    const lines = Array.from(plot.querySelectorAll('line'));
    expect(lines.map((l) => (l.getAttribute('x1') === l.getAttribute('x2') ? 'vertical' : 'horizontal'))).toEqual(['horizontal']);
    expect(within(plot as unknown as HTMLElement).getByText('1.0')).toBeInTheDocument();
    expect(within(plot as unknown as HTMLElement).getByText('5.0')).toBeInTheDocument();
    expect(within(plot as unknown as HTMLElement).getByText('log(x)')).toHaveAttribute('y', '20');
  });

  it('offers sliders for the first two known functions and redraws as they move', () => {
    const fig: FigureSpec = {
      kind: 'funcao',
      caption: 'três curvas',
      interativo: true,
      funcoes: [{ nome: 'seno' }, { nome: 'sin', a: '2' }, { nome: 'cos' }, { nome: 'quadratica', rotulo: 'parábola' }],
    };
    render(<LessonFigure fig={fig} />);
    const sliders = screen.getAllByRole('slider');
    expect(sliders.map((s) => s.getAttribute('aria-label'))).toEqual(['a de sen(x)', 'b de sen(x)', 'a de cos(x)', 'b de cos(x)']);
    expect(screen.getByText('a=2.0')).toBeInTheDocument();
    expect(screen.getByText('a estica/encolhe na vertical · b comprime/estica na horizontal')).toBeInTheDocument();
    const plot = screen.getByRole('img', { name: 'três curvas' });
    // The unknown first entry still takes the first colour; labels stack by drawn position.
    expect(Array.from(plot.querySelectorAll('[data-curve] > text')).map((t) => [t.textContent, t.getAttribute('fill'), t.getAttribute('y')])).toEqual([
      ['sen(x)', '#34d399', '20'],
      ['cos(x)', '#fbbf24', '32'],
      ['parábola', '#f472b6', '44'],
    ]);
    const before = plot.querySelector('[data-curve="cos"] path')!.getAttribute('d');
    fireEvent.change(screen.getByLabelText('a de cos(x)'), { target: { value: '-1.5' } });
    expect(screen.getByText('a=-1.5')).toBeInTheDocument();
    expect(plot.querySelector('[data-curve="cos"] path')!.getAttribute('d')).not.toBe(before);
  });

  it('draws a triangle of sides 5 and 4 from −5 and 0', () => {
    render(<LessonFigure fig={{ kind: 'triangulo_retangulo', oposto: -5, adjacente: 0, rotulo_angulo: 'α' }} />);
    const drawing = screen.getByRole('img', { name: 'triângulo retângulo' });
    expect(drawing).toHaveTextContent('oposto = 5');
    expect(drawing).toHaveTextContent('adjacente = 4');
    expect(drawing).toHaveTextContent('hip = 6.40');
    expect(drawing).toHaveTextContent('α = 51.3°');
  });

  it('moves the circle’s point with the pointer: straight down is 270.0° with the large arc', () => {
    render(<LessonFigure fig={{ kind: 'circulo_trigonometrico', interativo: true }} />);
    const drawing = screen.getByRole('img', { name: 'círculo trigonométrico' });
    expect(drawing).toHaveTextContent('30°');
    drawing.getBoundingClientRect = () => ({ left: 0, top: 0, width: 640, height: 400, right: 640, bottom: 400, x: 0, y: 0, toJSON: () => ({}) });
    fireEvent.pointerDown(drawing, { clientX: 320, clientY: 390, pointerId: 1 });
    expect(drawing).toHaveTextContent('270°');
    expect(drawing.querySelector('[data-large-arc]')).toHaveAttribute('data-large-arc', 'true');
    expect(drawing).toHaveTextContent('sen = -1.000');
    fireEvent.pointerUp(drawing, { pointerId: 1 });
    fireEvent.pointerMove(drawing, { clientX: 640, clientY: 200, pointerId: 1 });
    expect(drawing).toHaveTextContent('270°');
    expect(drawing).toHaveTextContent('arraste o ponto');
  });

  it('a circle that is not interactive has no drag and a smaller point', () => {
    render(<LessonFigure fig={{ kind: 'circulo_trigonometrico', angulo_graus: '120' }} />);
    const drawing = screen.getByRole('img', { name: 'círculo trigonométrico' });
    fireEvent.pointerDown(drawing, { clientX: 0, clientY: 0 });
    expect(drawing).toHaveTextContent('120°');
    expect(drawing).not.toHaveTextContent('arraste o ponto');
    expect(screen.queryByText('🧩 exploração interativa')).toBeNull();
  });
});
