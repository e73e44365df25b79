import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WindowedList } from './useListWindow';

interface Row {
  id: string;
  text: string;
}

const rows = (count: number, from = 0): Row[] => Array.from({ length: count }, (_, i) => ({ id: `r${from + i}`, text: `Linha ${from + i + 1}` }));
const keyOf = (row: Row) => row.id;

function List({ items, part = 10, resetKey, keep }: { items: Row[]; part?: number; resetKey?: unknown; keep?: string[] }) {
  return (
    <WindowedList as="ul" aria-label="Linhas" items={items} keyOf={keyOf} part={part} resetKey={resetKey} keep={keep}>
      {(row) => (
        <li data-row-key={row.id}>
          <button type="button">{row.text}</button>
        </li>
      )}
    </WindowedList>
  );
}

const drawn = () => screen.queryAllByRole('listitem').map((li) => li.textContent);
const texts = (list: Row[]) => list.map((r) => r.text);
const more = () => screen.queryByRole('button', { name: 'Mostrar mais' });

// A stand-in for the engine's intersection observer: the test says when the end nears the view.
class FakeObserver {
  static all: FakeObserver[] = [];
  element: Element | null = null;
  constructor(private readonly callback: IntersectionObserverCallback) {
    FakeObserver.all.push(this);
  }
  observe(element: Element) {
    this.element = element;
  }
  disconnect() {
    FakeObserver.all = FakeObserver.all.filter((o) => o !== this);
  }
  report(isIntersecting: boolean) {
    this.callback([{ isIntersecting, target: this.element } as IntersectionObserverEntry], this as unknown as IntersectionObserver);
  }
}
const near = (isIntersecting: boolean) => act(() => FakeObserver.all.forEach((o) => o.report(isIntersecting)));

describe('the list window', () => {
  beforeEach(() => {
    FakeObserver.all = [];
    vi.stubGlobal('IntersectionObserver', FakeObserver);
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] });
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('draws a first part in order, then a part a press, and no end once all is drawn', () => {
    const items = rows(25);
    render(<List items={items} />);
    expect(drawn()).toEqual(texts(items.slice(0, 10)));
    fireEvent.click(more()!);
    expect(drawn()).toEqual(texts(items.slice(0, 20)));
    fireEvent.click(more()!);
    expect(drawn()).toEqual(texts(items));
    expect(more()).toBeNull();
  });

  it('draws a part a frame while the end is near the view, and stops when it leaves', () => {
    render(<List items={rows(100)} />);
    near(true);
    act(() => vi.advanceTimersToNextFrame());
    expect(drawn()).toHaveLength(20);
    act(() => vi.advanceTimersToNextFrame());
    expect(drawn()).toHaveLength(30);
    near(false);
    act(() => vi.advanceTimersToNextFrame());
    act(() => vi.advanceTimersToNextFrame());
    expect(drawn()).toHaveLength(30);
  });

  it('a new search or filter starts from the first part again, far from the end', () => {
    const { rerender } = render(<List items={rows(100)} resetKey="a" />);
    near(true);
    act(() => vi.advanceTimersToNextFrame());
    expect(drawn()).toHaveLength(20);
    rerender(<List items={rows(60, 100)} resetKey="b" />);
    expect(drawn()).toEqual(texts(rows(10, 100)));
    // The end seen near for the last list does not draw on for this one.
    act(() => vi.advanceTimersToNextFrame());
    expect(drawn()).toHaveLength(10);
  });

  it('draws kept rows where they stand in the order, past the drawn part', () => {
    const items = rows(50);
    render(<List items={items} keep={['r42', 'r30']} />);
    expect(drawn()).toEqual([...texts(items.slice(0, 10)), 'Linha 31', 'Linha 43']);
  });

  it('keeps the focused row drawn when the list moves it past the drawn part', () => {
    const items = rows(50);
    const { rerender } = render(<List items={items} />);
    act(() => screen.getByRole('button', { name: 'Linha 3' }).focus());
    // A refresh puts it last.
    const moved = [...items.filter((r) => r.id !== 'r2'), items[2]];
    rerender(<List items={moved} />);
    expect(drawn().at(-1)).toBe('Linha 3');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Linha 3' }));
    // Once the focus leaves the list, it draws its part alone again.
    act(() => (document.activeElement as HTMLElement).blur());
    expect(drawn()).toEqual(texts(moved.slice(0, 10)));
  });

  it('reached by Tab, the end draws on and hands the focus to the first new row', () => {
    render(<List items={rows(25)} />);
    act(() => more()!.focus());
    expect(drawn()).toHaveLength(20);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Linha 11' }));
  });

  it('draws a short list whole, with no end', () => {
    render(<List items={rows(3)} />);
    expect(drawn()).toEqual(['Linha 1', 'Linha 2', 'Linha 3']);
    expect(more()).toBeNull();
  });
});
