import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { askButtonPlace, SelectionAskButton } from './SelectionAskButton';
import { readSelection, useTextSelection } from './useTextSelection';

const box = { top: 200, bottom: 220, left: 100, width: 80, height: 20 };

// A selection whose first range has the given common ancestor and box.
function selectionOf(text: string, ancestor: Node, rect = box, over: Partial<Selection> = {}): Selection {
  const range = { commonAncestorContainer: ancestor, getBoundingClientRect: () => rect } as unknown as Range;
  return {
    isCollapsed: false,
    rangeCount: 1,
    toString: () => text,
    getRangeAt: () => range,
    removeAllRanges: vi.fn(),
    ...over,
  } as unknown as Selection;
}

describe('readSelection', () => {
  const lesson = document.createElement('article');
  lesson.innerHTML = '<p>A derivada <em>mede</em> a variação.</p>';
  const outside = document.createElement('aside');
  const para = lesson.querySelector('p')!;
  const words = lesson.querySelector('em')!.firstChild!;

  it('takes a passage of four characters or more inside the container, with its box', () => {
    const cases: [string, Selection | null, string | null][] = [
      ['four characters in a text node', selectionOf(' mede ', words), 'mede'],
      ['three characters', selectionOf(' med ', words), null],
      ['an element ancestor inside', selectionOf('A derivada mede', para), 'A derivada mede'],
      ['the container itself', selectionOf('A derivada mede a variação', lesson), 'A derivada mede a variação'],
      ['an ancestor outside', selectionOf('A derivada e mais', outside), null],
      ['a zero box', selectionOf('mede a', words, { ...box, width: 0, height: 0 }), null],
      ['a zero-width box with height', selectionOf('mede a', words, { ...box, width: 0 }), 'mede a'],
      ['collapsed', selectionOf('mede a', words, box, { isCollapsed: true }), null],
      ['no ranges', selectionOf('mede a', words, box, { rangeCount: 0 }), null],
      ['no selection', null, null],
    ];
    for (const [name, selection, texto] of cases) {
      const info = readSelection(selection, lesson);
      expect(info?.texto ?? null, name).toBe(texto);
      if (info) expect(info.rect, name).toEqual({ top: 200, bottom: 220, left: 100, width: name.includes('zero-width') ? 0 : 80 });
    }
  });
});

describe('useTextSelection', () => {
  let container: HTMLElement;
  let current: Selection | null;

  beforeEach(() => {
    vi.useFakeTimers();
    container = document.createElement('div');
    container.textContent = 'Um trecho da lição';
    document.body.appendChild(container);
    current = selectionOf('Um trecho', container.firstChild!);
    vi.spyOn(document, 'getSelection').mockImplementation(() => current);
  });

  afterEach(() => {
    container.remove();
    vi.restoreAllMocks();
    vi.useRealTimers();
  });

  it('settles 180 ms after the last change or scroll, and limpar clears it', () => {
    const { result } = renderHook(() => useTextSelection({ current: container }));
    act(() => {
      document.dispatchEvent(new Event('selectionchange'));
      vi.advanceTimersByTime(179);
    });
    expect(result.current.selecao).toBeNull();
    act(() => {
      // A scroll anywhere (captured) restarts the wait.
      container.dispatchEvent(new Event('scroll'));
      vi.advanceTimersByTime(179);
    });
    expect(result.current.selecao).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(result.current.selecao?.texto).toBe('Um trecho');
    act(() => result.current.limpar());
    expect(result.current.selecao).toBeNull();
    expect(current!.removeAllRanges).toHaveBeenCalled();
  });

  it('listens to nothing while inactive', () => {
    const { result } = renderHook(() => useTextSelection({ current: container }, { ativo: false }));
    act(() => {
      document.dispatchEvent(new Event('selectionchange'));
      vi.advanceTimersByTime(500);
    });
    expect(result.current.selecao).toBeNull();
    expect(document.getSelection).not.toHaveBeenCalled();
  });
});

describe('SelectionAskButton', () => {
  it('places the pill by the pointer, the room above and the window edges', () => {
    const rect = (top: number, left = 400, width = 100) => ({ top, bottom: top + 20, left, width });
    const cases: [string, ReturnType<typeof rect>, boolean, { left: number; top: number }][] = [
      ['room above, fine pointer', rect(111), false, { left: 450, top: 65 }],
      ['top at 110', rect(110), false, { left: 450, top: 142 }],
      ['coarse pointer', rect(300), true, { left: 450, top: 332 }],
      ['near the left edge', rect(300, 0, 20), false, { left: 84, top: 254 }],
      ['near the right edge', rect(300, 990, 30), false, { left: 940, top: 254 }],
    ];
    for (const [name, r, coarse, place] of cases) expect(askButtonPlace(r, 1024, coarse), name).toEqual(place);
  });

  it('shows nothing without a selection; keeps the selection on mouse down', () => {
    const onClick = vi.fn();
    const { rerender } = render(<SelectionAskButton selecao={null} onClick={onClick} />);
    expect(screen.queryByRole('button')).not.toBeInTheDocument();
    rerender(<SelectionAskButton selecao={{ texto: 'trecho', rect: box }} onClick={onClick} />);
    const button = screen.getByRole('button', { name: /Tirar dúvida/ });
    expect(fireEvent.mouseDown(button)).toBe(false);
    fireEvent.click(button);
    expect(onClick).toHaveBeenCalledTimes(1);
    expect(button.style.zIndex).toBe('65');
  });
});
