import { CardDragController, edgeScrollStep, neighbourList, passedDragThreshold, type DragEnvironment } from './cardDragController';
import { renderHook } from '@testing-library/react';
import { makeCard } from '../test/workspaceRecords';
import { useCardDrag } from './useCardDrag';

// Two columns side by side: x below 300 is "To Do", from 300 on "Doing"; nothing above y = 0.
function board() {
  document.body.innerHTML = `
    <div data-board-column="To Do"><article id="in-todo"><span id="deep"></span></article></div>
    <div data-board-column="Doing"><article id="in-doing"></article></div>
    <div id="outside"></div>`;
  return {
    todo: document.getElementById('deep')!,
    doing: document.getElementById('in-doing')!,
    outside: document.getElementById('outside')!,
  };
}

function fakeEnv(elementAt: (x: number, y: number) => Element | null, over: Partial<DragEnvironment> = {}) {
  const frames = new Map<number, () => void>();
  let nextFrame = 1;
  const env: DragEnvironment & { frames: typeof frames; runFrame(): void; clock: number; windowScrolls: number[] } = {
    frames,
    clock: 1_000,
    windowScrolls: [],
    now: () => env.clock,
    requestFrame: (step) => {
      frames.set(nextFrame, step);
      return nextFrame++;
    },
    cancelFrame: (id) => void frames.delete(id),
    elementAt,
    scrollsVertically: () => false,
    viewportHeight: () => 800,
    scrollWindowBy: (dy) => void env.windowScrolls.push(dy),
    runFrame() {
      const pending = [...frames.entries()];
      frames.clear();
      for (const [, step] of pending) step();
    },
    ...over,
  };
  return env;
}

function press(x: number, y: number, over: Partial<{ button: number; pointerId: number }> = {}) {
  return { button: 0, pointerId: 1, clientX: x, clientY: y, currentTarget: null, stopPropagation: vi.fn(), ...over };
}

function move(x: number, y: number, pointerId = 1) {
  return { pointerId, clientX: x, clientY: y, preventDefault: vi.fn() };
}

function setUp() {
  const els = board();
  const env = fakeEnv((x, y) => (y < 0 ? els.outside : x < 300 ? els.todo : els.doing));
  const drop = vi.fn();
  const drag = new CardDragController(drop, env);
  const card = makeCard({ id: 'c-1', list: 'To Do' });
  return { env, drop, drag, card };
}

test.each([
  [0, 0, 5, 0, false],
  [0, 0, 3, 4, false],
  [0, 0, 6, 0, true],
  [10, 10, 10, 4, true],
  [0, 0, 4.3, 4.3, true],
])('from (%d, %d) to (%d, %d) passes the drag threshold: %s', (sx, sy, x, y, passed) => {
  expect(passedDragThreshold(sx, sy, x, y)).toBe(passed);
});

test.each([
  ['10 px below the top', 110, -14],
  ['above the area', 50, -14],
  ['just inside the top zone', 147, -14],
  ['at the end of the top zone', 148, 0],
  ['in the middle', 350, 0],
  ['at the end of the bottom zone', 552, 0],
  ['just inside the bottom zone', 553, 14],
  ['below the area', 700, 14],
])('the edge step %s of an area from 100 to 600', (_name, y, step) => {
  expect(edgeScrollStep(y, 100, 600)).toBe(step);
});

test.each([
  ['To Do', 1, 'Doing'],
  ['Doing', -1, 'To Do'],
  ['Doing', 1, 'Done'],
  ['To Do', -1, null],
  ['Done', 1, null],
  ['Arquivo', 1, null],
  ['Arquivo', -1, null],
] as const)('the neighbour of %s in direction %d is %s', (list, direction, neighbour) => {
  expect(neighbourList(['To Do', 'Doing', 'Done'], list, direction)).toBe(neighbour);
});

describe('a press', () => {
  test('moved 5 px and released is a click: no drag, no drop, no suppression, default kept', () => {
    const { drag, drop, card } = setUp();
    drag.start(press(100, 100), card);
    const m = move(105, 100);
    drag.pointerMove(m);
    expect(m.preventDefault).not.toHaveBeenCalled();
    expect(drag.getState().drag).toBeNull();
    drag.pointerUp({ pointerId: 1 });
    expect(drop).not.toHaveBeenCalled();
    expect(drag.suppressClickUntil.current).toBe(0);
    expect(drag.getPhase().kind).toBe('idle');
  });

  test('moved 6 px and released over its own column drops nothing and swallows the next click', () => {
    const { drag, drop, card, env } = setUp();
    drag.start(press(100, 100), card);
    const m = move(106, 100);
    drag.pointerMove(m);
    expect(m.preventDefault).toHaveBeenCalled();
    expect(drag.getState()).toEqual({ drag: { card, x: 106, y: 100 }, target: 'To Do' });
    drag.pointerUp({ pointerId: 1 });
    expect(drop).not.toHaveBeenCalled();
    expect(drag.suppressClickUntil.current).toBe(env.clock + 350);
    expect(drag.getState()).toEqual({ drag: null, target: null });
  });

  test('released over another column drops the card there once', () => {
    const { drag, drop, card } = setUp();
    drag.start(press(100, 100), card);
    drag.pointerMove(move(200, 100));
    drag.pointerMove(move(400, 120));
    expect(drag.getState().target).toBe('Doing');
    drag.pointerUp({ pointerId: 1 });
    drag.pointerUp({ pointerId: 1 });
    expect(drop.mock.calls).toEqual([[card, 'Doing', 'drag_drop']]);
  });

  test('place listeners hear the drag begin, cross a column and end, not each move', () => {
    const { drag, card } = setUp();
    const everyMove = vi.fn();
    const place = vi.fn();
    drag.subscribe(everyMove);
    drag.place.subscribe(place);
    drag.start(press(100, 100), card);
    for (let x = 110; x < 300; x += 10) drag.pointerMove(move(x, 100));
    expect(place).toHaveBeenCalledTimes(1);
    for (let x = 300; x < 500; x += 10) drag.pointerMove(move(x, 100));
    expect(place).toHaveBeenCalledTimes(2);
    drag.pointerUp({ pointerId: 1 });
    expect(place).toHaveBeenCalledTimes(3);
    expect(everyMove).toHaveBeenCalledTimes(40);
  });

  test('released over no column drops nothing', () => {
    const { drag, drop, card } = setUp();
    drag.start(press(100, 100), card);
    drag.pointerMove(move(100, -20));
    expect(drag.getState().target).toBeNull();
    drag.pointerUp({ pointerId: 1 });
    expect(drop).not.toHaveBeenCalled();
  });

  test.each([
    ['Escape', (d: CardDragController) => d.keyDown({ key: 'Escape' })],
    ['the window losing focus', (d: CardDragController) => d.blur()],
    ['a pointer cancel', (d: CardDragController) => d.pointerCancel({ pointerId: 1 })],
  ])('ended by %s over another column drops nothing but still swallows the click', (_name, end) => {
    const { drag, drop, card, env } = setUp();
    drag.start(press(100, 100), card);
    drag.pointerMove(move(400, 100));
    end(drag);
    expect(drag.getPhase().kind).toBe('idle');
    drag.pointerUp({ pointerId: 1 });
    expect(drop).not.toHaveBeenCalled();
    expect(drag.suppressClickUntil.current).toBe(env.clock + 350);
  });

  test('other keys leave the drag running', () => {
    const { drag, card } = setUp();
    drag.start(press(100, 100), card);
    drag.pointerMove(move(400, 100));
    drag.keyDown({ key: 'ArrowLeft' });
    expect(drag.getPhase().kind).toBe('dragging');
  });

  test('a secondary button starts nothing', () => {
    const { drag, drop, card } = setUp();
    const p = press(100, 100, { button: 2 });
    drag.start(p, card);
    drag.pointerMove(move(400, 100));
    drag.pointerUp({ pointerId: 1 });
    expect(p.stopPropagation).not.toHaveBeenCalled();
    expect(drag.getPhase().kind).toBe('idle');
    expect(drop).not.toHaveBeenCalled();
  });

  test('a second pointer neither starts a press nor moves or ends the first', () => {
    const { drag, drop, card } = setUp();
    drag.start(press(100, 100), card);
    drag.start(press(400, 100, { pointerId: 2 }), makeCard({ id: 'c-2', list: 'Doing' }));
    const other = move(400, 300, 2);
    drag.pointerMove(other);
    expect(other.preventDefault).not.toHaveBeenCalled();
    expect(drag.getPhase().kind).toBe('pressed');
    drag.pointerMove(move(400, 100));
    drag.pointerUp({ pointerId: 2 });
    drag.pointerCancel({ pointerId: 2 });
    expect(drag.getPhase().kind).toBe('dragging');
    drag.pointerUp({ pointerId: 1 });
    expect(drop.mock.calls).toEqual([[card, 'Doing', 'drag_drop']]);
  });

  test('the hook drops with the newest drop function the page rendered with', () => {
    const els = board();
    const env = fakeEnv((x, y) => (y < 0 ? els.outside : x < 300 ? els.todo : els.doing));
    const first = vi.fn();
    const newer = vi.fn();
    const card = makeCard({ id: 'c-1', list: 'To Do' });
    const { result, rerender } = renderHook(({ drop }) => useCardDrag(drop, env), { initialProps: { drop: first } });
    const drag = result.current;
    drag.start(press(100, 100), card);
    drag.pointerMove(move(400, 100));
    rerender({ drop: newer });
    expect(result.current).toBe(drag);
    drag.pointerUp({ pointerId: 1 });
    expect(first).not.toHaveBeenCalled();
    expect(newer.mock.calls).toEqual([[card, 'Doing', 'drag_drop']]);
  });

  test('captures the pointer where the element can, and goes on where capture throws or is missing', () => {
    const { drag, card } = setUp();
    const capture = vi.fn();
    drag.start({ ...press(0, 0), currentTarget: { setPointerCapture: capture } as unknown as EventTarget }, card);
    expect(capture).toHaveBeenCalledWith(1);
    drag.keyDown({ key: 'Escape' });
    const throwing = { setPointerCapture: () => { throw new Error('NotFoundError'); } } as unknown as EventTarget;
    expect(() => drag.start({ ...press(0, 0), currentTarget: throwing }, card)).not.toThrow();
    drag.keyDown({ key: 'Escape' });
    expect(() => drag.start({ ...press(0, 0), currentTarget: document.createElement('div') }, card)).not.toThrow();
    expect(drag.getPhase().kind).toBe('pressed');
  });
});

describe('auto-scroll', () => {
  // A scrolling box from y 100 to 600 holding "To Do" above content y 400 and "Doing" below it.
  function scrollingBoard(scrollTop: number) {
    const els = board();
    const area = document.createElement('div');
    document.body.appendChild(area);
    area.appendChild(els.todo.closest('[data-board-column]')!);
    area.appendChild(els.doing.closest('[data-board-column]')!);
    const state = { scrollTop };
    area.getBoundingClientRect = () => ({ top: 100, bottom: 600 }) as DOMRect;
    (area as unknown as { scrollBy: (x: number, y: number) => void }).scrollBy = (_x, dy) => {
      state.scrollTop = Math.max(0, state.scrollTop + dy);
    };
    const env = fakeEnv((_x, y) => (y + state.scrollTop < 400 ? els.todo : els.doing), {
      scrollsVertically: (el) => el === area,
    });
    return { env, state };
  }

  test('near the top of the scrolling area it scrolls up 14 px a frame until the top, and the target follows', () => {
    const { env, state } = scrollingBoard(320);
    const drag = new CardDragController(vi.fn(), env);
    drag.start(press(100, 300), makeCard({ list: 'Doing' }));
    drag.pointerMove(move(100, 110));
    expect(drag.getState().target).toBe('Doing');
    const seen: number[] = [];
    for (let i = 0; i < 30; i += 1) {
      env.runFrame();
      seen.push(state.scrollTop);
    }
    expect(seen.slice(0, 3)).toEqual([306, 292, 278]);
    expect(seen.at(-1)).toBe(0);
    expect(Math.min(...seen)).toBe(0);
    // Scrolled up, the pointer (110) sits over content above 400: "To Do".
    expect(drag.getState().target).toBe('To Do');
    expect(drag.getState().drag).toMatchObject({ x: 100, y: 110 });
  });

  test('in the middle of the area nothing scrolls; the loop keeps going while the drag runs and stops with it', () => {
    const { env, state } = scrollingBoard(200);
    const drag = new CardDragController(vi.fn(), env);
    drag.start(press(100, 300), makeCard());
    expect(env.frames.size).toBe(0);
    drag.pointerMove(move(100, 350));
    env.runFrame();
    env.runFrame();
    expect(state.scrollTop).toBe(200);
    expect(env.frames.size).toBe(1);
    drag.pointerUp({ pointerId: 1 });
    expect(env.frames.size).toBe(0);
  });

  test('with no scrolling element under the pointer the window scrolls, by its height', () => {
    const { env, drag, card } = setUp();
    drag.start(press(100, 700), card);
    drag.pointerMove(move(100, 790));
    env.runFrame();
    drag.pointerMove(move(100, 20));
    env.runFrame();
    expect(env.windowScrolls).toEqual([14, -14]);
  });

  test('disposing stops the loop and forgets the press', () => {
    const { env, drag, drop, card } = setUp();
    drag.start(press(100, 100), card);
    drag.pointerMove(move(400, 100));
    drag.dispose();
    expect(env.frames.size).toBe(0);
    drag.pointerUp({ pointerId: 1 });
    expect(drop).not.toHaveBeenCalled();
  });
});
