import { fireEvent, render, screen } from '@testing-library/react';
import { drawRestOfParts } from '../test/shownParts';
import { charParts, cutTitle, ShownParts, ShownText, ShownTitle, TEXT_PART_CHARS, TITLE_CHARS } from './ShownText';

const more = () => screen.queryByRole('button', { name: 'Mostrar mais' });

describe('cutTitle', () => {
  it.each([
    ['a short title', 'Cálculo I', 'Cálculo I', undefined],
    ['no title', null, '', undefined],
    ['a number', 42, '42', undefined],
    ['a title at the limit', 'a'.repeat(TITLE_CHARS), 'a'.repeat(TITLE_CHARS), undefined],
    ['a long title', 'b'.repeat(TITLE_CHARS + 1), `${'b'.repeat(TITLE_CHARS - 1)}…`, 'b'.repeat(TITLE_CHARS + 1)],
    ['a huge title, whole text on hover bounded', 'c'.repeat(10_000_000), `${'c'.repeat(TITLE_CHARS - 1)}…`, 'c'.repeat(TEXT_PART_CHARS)],
    ['an emoji at the cut', `${'d'.repeat(TITLE_CHARS - 2)}😀😀`, `${'d'.repeat(TITLE_CHARS - 2)}…`, `${'d'.repeat(TITLE_CHARS - 2)}😀😀`],
  ])('%s', (_case, value, shown, whole) => {
    expect(cutTitle(value)).toEqual({ shown, whole });
  });

  it('shows the whole title on hover only when cut', () => {
    const { rerender } = render(<ShownTitle text={'t'.repeat(500)} />);
    expect(screen.getByTitle('t'.repeat(500))).toHaveTextContent(/^t+…$/);
    rerender(<ShownTitle text="Curto" />);
    expect(screen.queryByTitle('Curto')).toBeNull();
    expect(screen.getByText('Curto')).toBeInTheDocument();
  });
});

describe('ShownText', () => {
  it('draws a long text in part, doubling with each "Mostrar mais", and the whole at the end', () => {
    const text = 'x'.repeat(TEXT_PART_CHARS * 3);
    const { container } = render(<p><ShownText text={text} /></p>);
    const drawn = () => (container.textContent ?? '').replace(/…\s*Mostrar mais$/, '').length;
    expect(drawn()).toBe(TEXT_PART_CHARS);
    fireEvent.click(more()!);
    expect(drawn()).toBe(TEXT_PART_CHARS * 2);
    fireEvent.click(more()!);
    expect(drawn()).toBe(TEXT_PART_CHARS * 3);
    expect(more()).toBeNull();
  });

  it('draws a field that is not text as text, and nothing for none', () => {
    const { container, rerender } = render(<ShownText text={12} />);
    expect(container.textContent).toBe('12');
    rerender(<ShownText text={undefined} />);
    expect(container.textContent).toBe('');
  });
});

describe('ShownParts', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const chunk = charParts(10);
  const digits = Array.from({ length: 10 }, (_, i) => String(i).repeat(10)).join('');

  it('draws the first part, then after "Mostrar mais" the rest one part a task, in order', () => {
    const { container } = render(<ShownParts text={digits} reader={chunk} render={(part) => <span>{part}</span>} />);
    const drawn = () => [...container.querySelectorAll('span:not([aria-hidden])')].map((s) => s.textContent).join('');
    expect(drawn()).toBe('0000000000');
    fireEvent.click(more()!);
    // Nothing more is drawn in the click's own task, and the button is gone while drawing.
    expect(drawn()).toBe('0000000000');
    expect(more()).toBeNull();
    drawRestOfParts();
    expect(drawn()).toBe(digits);
    expect(more()).toBeNull();
  });

  it('draws a first part larger than a slice one slice a task, then stops at "Mostrar mais"', () => {
    const { container } = render(<ShownParts text={digits} reader={charParts(30, 10)} render={(part) => part} />);
    expect(container.textContent).toBe('0000000000…');
    drawRestOfParts();
    expect(container.textContent).toBe('000000000011111111112222222222…Mostrar mais');
  });

  it('starts again from the first part for a new text', () => {
    const { container, rerender } = render(<ShownParts text={digits} reader={chunk} render={(part) => part} />);
    fireEvent.click(more()!);
    drawRestOfParts();
    rerender(<ShownParts text={`a${digits}`} reader={chunk} render={(part) => part} />);
    expect(container.textContent).toMatch(/^a000000000…Mostrar mais$/);
  });
});
