import { fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import userEvent from '@testing-library/user-event';
import { CardDragGhost, CardTile, type CardTileProps } from './CardTile';
import { useCardDrag, useDraggedId } from './useCardDrag';
import type { DragEnvironment } from './cardDragController';
import type { BoardCard } from './boardRecords';
import { makeCard, makeLabel } from '../test/workspaceRecords';
import { installPointerEvents } from '../test/pointerEvents';

beforeAll(installPointerEvents);

// Time stands still unless a test moves it, so the click suppression never runs out by itself.
let now = Date.parse('2026-06-10T12:00:00Z');
beforeEach(() => {
  vi.spyOn(Date, 'now').mockImplementation(() => now);
});
afterEach(() => vi.restoreAllMocks());

const NAMES = ['To Do', 'Doing', 'Done'];

// The column under the pointer: x below 300 is "To Do", from 300 on "Doing".
function testEnv(): DragEnvironment {
  return {
    now: () => Date.now(),
    requestFrame: () => 0,
    cancelFrame: () => undefined,
    elementAt: (x) => document.querySelector(`[data-board-column="${x < 300 ? 'To Do' : 'Doing'}"]`),
    scrollsVertically: () => false,
    viewportHeight: () => 800,
    scrollWindowBy: () => undefined,
  };
}

type Over = Partial<Omit<CardTileProps, 'pointerDrag' | 'dragged'>>;

function Board({ drop, ...over }: Over & { drop: (card: BoardCard, target: string) => void }) {
  const pointerDrag = useCardDrag(drop, testEnv());
  const draggedId = useDraggedId(pointerDrag);
  const card = over.card ?? makeCard({ id: 'c-1', title: 'Ler o artigo' });
  return (
    <>
      <div data-board-column="To Do">
        <CardTile
          card={card}
          onOpen={over.onOpen ?? (() => undefined)}
          pointerDrag={pointerDrag}
          onMove={over.onMove ?? (() => undefined)}
          columnNames={over.columnNames ?? NAMES}
          moving={over.moving ?? false}
          dragged={draggedId === card.id}
          bulkMode={over.bulkMode ?? false}
          isSelected={over.isSelected ?? false}
          onToggle={over.onToggle ?? (() => undefined)}
          onHunt={'onHunt' in over ? over.onHunt : () => undefined}
        />
      </div>
      <div data-board-column="Doing" />
      <CardDragGhost pointerDrag={pointerDrag} />
    </>
  );
}

function setUp(over: Over = {}) {
  const calls = { open: vi.fn(), move: vi.fn(), toggle: vi.fn(), hunt: vi.fn(), drop: vi.fn() };
  const view = renderStrict(
    <Board drop={calls.drop} onOpen={calls.open} onMove={calls.move} onToggle={calls.toggle} onHunt={calls.hunt} {...over} />,
  );
  const tile = () => document.querySelector('[data-board-card]') as HTMLElement;
  return { ...calls, view, tile };
}

const mouse = { pointerId: 1, button: 0, pointerType: 'mouse' };

function pressAndMove(el: Element, dx: number, over: Record<string, unknown> = {}) {
  fireEvent.pointerDown(el, { ...mouse, clientX: 100, clientY: 100, ...over });
  fireEvent.pointerMove(window, { ...mouse, clientX: 100 + dx, clientY: 100, ...over });
}

describe('pressing and clicking a tile', () => {
  test('moved 5 px and released, the click opens the editor', () => {
    const t = setUp();
    pressAndMove(t.tile(), 5);
    fireEvent.pointerUp(window, mouse);
    fireEvent.click(t.tile());
    expect(t.open).toHaveBeenCalledTimes(1);
    expect(t.drop).not.toHaveBeenCalled();
  });

  test('moved 6 px over its own column: the ghost shows, nothing drops and the click that follows is swallowed', () => {
    const t = setUp();
    pressAndMove(t.tile(), 6);
    expect(document.querySelector('[aria-hidden="true"].fixed')).toHaveTextContent('Ler o artigo');
    expect(t.tile()).toHaveStyle({ opacity: '0.5' });
    fireEvent.pointerUp(window, mouse);
    fireEvent.click(t.tile());
    now += 349;
    fireEvent.click(t.tile());
    expect(t.open).not.toHaveBeenCalled();
    expect(t.drop).not.toHaveBeenCalled();
    now += 1;
    fireEvent.click(t.tile());
    expect(t.open).toHaveBeenCalledTimes(1);
  });

  test('the ghost follows each pointer move at its offset, and goes at the release', () => {
    const t = setUp();
    pressAndMove(t.tile(), 6);
    const ghost = () => document.querySelector<HTMLElement>('[aria-hidden="true"].fixed');
    expect(ghost()).toHaveStyle({ left: '118px', top: '112px' });
    fireEvent.pointerMove(window, { ...mouse, clientX: 340, clientY: 150 });
    expect(ghost()).toHaveStyle({ left: '352px', top: '162px' });
    fireEvent.pointerUp(window, mouse);
    expect(ghost()).toBeNull();
  });

  test('dragged over another column and released, it drops there once', () => {
    const t = setUp();
    pressAndMove(t.tile(), 300);
    fireEvent.pointerUp(window, mouse);
    expect(t.drop).toHaveBeenCalledTimes(1);
    expect(t.drop.mock.calls[0].slice(1)).toEqual(['Doing', 'drag_drop']);
  });

  test.each([
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['the window losing focus', () => fireEvent.blur(window)],
    ['a pointer cancel', () => fireEvent.pointerCancel(window, mouse)],
  ])('%s mid-drag drops nothing', (_name, end) => {
    const t = setUp();
    pressAndMove(t.tile(), 300);
    end();
    fireEvent.pointerUp(window, mouse);
    expect(t.drop).not.toHaveBeenCalled();
    expect(document.querySelector('.fixed[aria-hidden="true"]')).toBeNull();
  });

  test.each([
    ['a touch on the body', (t: ReturnType<typeof setUp>) => t.tile(), { pointerType: 'touch' }, false],
    ['a touch on the handle', () => screen.getByRole('button', { name: 'Mover Ler o artigo' }), { pointerType: 'touch' }, true],
    ['a secondary button', (t: ReturnType<typeof setUp>) => t.tile(), { button: 2 }, false],
    ['a press on the focus button', () => screen.getByRole('button', { name: 'Iniciar Sessão de foco' }), {}, false],
    ['a pen on the body', (t: ReturnType<typeof setUp>) => t.tile(), { pointerType: 'pen' }, true],
  ])('%s drags: %s', (_name, target, over, drags) => {
    const t = setUp();
    pressAndMove(target(t), 300, over);
    fireEvent.pointerUp(window, { ...mouse, ...over });
    expect(t.drop).toHaveBeenCalledTimes(drags ? 1 : 0);
  });

  test('in bulk mode a click toggles the selection, the handle and focus button are gone, and a press drags nothing', () => {
    const t = setUp({ bulkMode: true });
    expect(screen.queryByRole('button')).toBeNull();
    pressAndMove(t.tile(), 300);
    fireEvent.pointerUp(window, mouse);
    fireEvent.click(t.tile());
    expect(t.drop).not.toHaveBeenCalled();
    expect(t.toggle).toHaveBeenCalledTimes(1);
    expect(t.open).not.toHaveBeenCalled();
  });

  test('Enter on the focused tile opens the editor', async () => {
    const t = setUp();
    t.tile().focus();
    await userEvent.keyboard('{Enter}');
    expect(t.open).toHaveBeenCalledTimes(1);
  });
});

describe('the handle', () => {
  const handle = () => screen.getByRole('button', { name: 'Mover Ler o artigo' });

  test('carries its hint and prevents the native drag', () => {
    setUp();
    expect(handle()).toHaveAttribute('title', 'Arraste para outra coluna ou use as setas do teclado');
    expect(fireEvent.dragStart(handle())).toBe(false);
  });

  test('its click opens the menu of the other columns without opening the editor; a choice moves the card "manual"', async () => {
    const t = setUp();
    await userEvent.click(handle());
    const menu = screen.getByRole('group', { name: 'Mover para coluna' });
    expect(within(menu).getAllByRole('button').map((b) => b.textContent)).toEqual(['Mover para Doing', 'Mover para Done']);
    await userEvent.click(within(menu).getByRole('button', { name: 'Mover para Done' }));
    expect(t.move.mock.calls[0].slice(1)).toEqual(['Done', 'manual']);
    expect(screen.queryByRole('group', { name: 'Mover para coluna' })).toBeNull();
    expect(t.open).not.toHaveBeenCalled();
    await userEvent.click(handle());
    await userEvent.click(handle());
    expect(screen.queryByRole('group', { name: 'Mover para coluna' })).toBeNull();
  });

  test.each([
    ['ArrowRight in To Do', 'To Do', '{ArrowRight}', 'Doing'],
    ['ArrowLeft in Doing', 'Doing', '{ArrowLeft}', 'To Do'],
    ['ArrowRight in Done (no wrap)', 'Done', '{ArrowRight}', null],
    ['ArrowLeft in To Do (no wrap)', 'To Do', '{ArrowLeft}', null],
    ['ArrowRight in a list that is not a column', 'Arquivo', '{ArrowRight}', null],
  ])('%s moves to %s', async (_name, list, key, target) => {
    const t = setUp({ card: makeCard({ title: 'Ler o artigo', list }) });
    handle().focus();
    await userEvent.keyboard(key);
    expect(t.move.mock.calls.map((c) => c.slice(1))).toEqual(target ? [[target, 'keyboard']] : []);
  });

  test('a moving card can be neither dragged nor moved: handle disabled, busy, no drag from the body', () => {
    const t = setUp({ moving: true });
    expect(handle()).toBeDisabled();
    expect(t.tile()).toHaveAttribute('aria-busy', 'true');
    pressAndMove(t.tile(), 300);
    fireEvent.pointerUp(window, mouse);
    expect(t.drop).not.toHaveBeenCalled();
  });
});

describe('what a tile shows', () => {
  test('the focus button: given and not done, its click starts a session and does not open the editor', async () => {
    const t = setUp();
    await userEvent.click(screen.getByRole('button', { name: 'Iniciar Sessão de foco' }));
    expect(t.hunt).toHaveBeenCalledTimes(1);
    expect(t.open).not.toHaveBeenCalled();
  });

  test.each([
    ['in Done', { card: makeCard({ list: 'Done' }) }],
    ['without onHunt', { onHunt: undefined }],
  ])('no focus button %s', (_name, over) => {
    setUp(over);
    expect(screen.queryByRole('button', { name: 'Iniciar Sessão de foco' })).toBeNull();
  });

  test('labels, the due chip and the minutes as plain text', () => {
    const due = new Date(Date.now() + 2 * 3_600_000).toISOString();
    const card = makeCard({ title: '<b>negrito</b>', labels: [makeLabel({ name: '<i>x</i>' }), makeLabel({ name: 'leitura' })], due, minutes: 90, difficulty: 8 });
    const t = setUp({ card });
    expect(t.tile()).toHaveTextContent('<b>negrito</b>');
    expect(t.tile().querySelector('b, i')).toBeNull();
    expect(t.tile()).toHaveTextContent('<i>x</i>');
    expect(t.tile()).toHaveTextContent('leitura');
    expect(t.tile()).toHaveTextContent('1h 30m');
    expect(t.tile()).toHaveTextContent(/\d\d\/\d\d \d\d:\d\d/);
    expect(t.tile()).not.toHaveTextContent('concluído');
  });

  test.each([
    ['in Done', { list: 'Done' }],
    ['with its due met', { list: 'Doing', due_complete: true }],
  ])('a done card %s: met-due chip, no due chip, no overdue ring, muted title', (_name, over) => {
    const card = makeCard({ title: 'Entregue', due: '2020-01-01T12:00:00Z', ...over });
    const t = setUp({ card });
    expect(t.tile()).toHaveTextContent('concluído');
    expect(t.tile()).not.toHaveTextContent('01/01');
    expect(t.tile().style.boxShadow).not.toContain('--bad');
  });

  test('an overdue card has the danger ring; selected in bulk mode wins over it', () => {
    const card = makeCard({ due: '2020-01-01T12:00:00Z' });
    const t = setUp({ card });
    expect(t.tile().style.boxShadow).toContain('--bad');
    t.view.unmount();
    const s = setUp({ card, bulkMode: true, isSelected: true });
    expect(s.tile().style.boxShadow).toContain('--color-accent-500');
  });

  test('an unparsable due shows no chip and no "NaN"', () => {
    const t = setUp({ card: makeCard({ due: 'sexta', minutes: 0 }) });
    expect(t.tile()).not.toHaveTextContent('NaN');
    expect(t.tile().textContent).toBe(makeCard({}).title.replace(/c-\d+/, t.tile().getAttribute('data-board-card')!));
  });
});

test('the hook takes its window listeners away on unmount', () => {
  const added = vi.spyOn(window, 'addEventListener');
  const removed = vi.spyOn(window, 'removeEventListener');
  const t = setUp();
  const mine = added.mock.calls.filter(([type]) => ['pointermove', 'pointerup', 'pointercancel', 'keydown', 'blur'].includes(String(type)));
  expect(mine.find(([type]) => type === 'pointermove')?.[2]).toEqual({ passive: false });
  t.view.unmount();
  for (const [type, listener] of mine) expect(removed).toHaveBeenCalledWith(type, listener);
  added.mockRestore();
  removed.mockRestore();
});
