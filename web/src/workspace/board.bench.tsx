// The board at scale (`make bench`): 500 cards over the three lists, each with labels and most with
// a due date. Times the first render of the board page with its data, and a pointer drag of one
// card from To Do across Doing to Done, through the page's drag controller, until the drop is on
// screen. jsdom has no layout, so the hit test maps the pointer's x to a column.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { bench, describe } from 'vitest';
import BoardPage from './BoardPage';
import { LIST_PART } from '../core/useListWindow';
import { fakeApi } from '../test/fakeApi';
import { installPointerEvents } from '../test/pointerEvents';
import { settle } from '../test/settle';
import { makeBoard, makeLabel, makeStats } from '../test/workspaceRecords';
import { printMedians, timed } from '../test/benchTimes';
import type { BoardCard } from './boardRecords';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
// The real provider hands out one openPicker for its life; so does this one.
const openPicker = () => {};
vi.mock('../game/HuntProvider', () => ({ useHunts: () => ({ openPicker }) }));

const CARDS = 500;
const LABELS = ['Estudo', 'Trabalho', 'Casa', 'Saúde', 'Leitura', 'Projeto'].map((name, i) => makeLabel({ id: `l-${i}`, name }));
const now = Date.now();

function cards(from: number, count: number): Array<Partial<BoardCard>> {
  return Array.from({ length: count }, (_, k) => {
    const i = from + k;
    return {
      id: `c-${i}`,
      title: `Tarefa ${i}: revisar o capítulo ${i % 40} de ${LABELS[i % LABELS.length].name.toLowerCase()}`,
      difficulty: [1, 2, 3, 5, 8, 13][i % 6],
      labels: [LABELS[i % LABELS.length], ...(i % 3 === 0 ? [LABELS[(i + 2) % LABELS.length]] : [])],
      due: i % 5 === 4 ? null : new Date(now + ((i % 21) - 7) * 86_400_000).toISOString(),
      due_complete: i % 11 === 0,
      minutes: (i * 7) % 90,
    };
  });
}

const board = makeBoard({ todo: cards(0, 250), doing: cards(250, 100), done: cards(350, CARDS - 350) });

function answerBoard() {
  fakeApi.reset();
  fakeApi
    // A fresh copy per read, as a service answer parsed from JSON is.
    .answer('getBoard', () => structuredClone(board))
    .answer('getBoardLabels', LABELS)
    .answer('getBoardStats', makeStats())
    .answer('moveBoardCard', {});
}

async function renderBoard() {
  localStorage.clear();
  render(<BoardPage />);
  await settle();
  // Each column draws its first part; the rest follows the view.
  const drawn = board.columns.reduce((sum, column) => sum + Math.min(column.cards.length, LIST_PART), 0);
  if (screen.getAllByRole('article').length !== drawn) throw new Error('the board did not draw the first part of every column');
  columnsShown = new Map([...document.querySelectorAll('[data-board-column]')].map((el) => [el.getAttribute('data-board-column') ?? '', el]));
}

installPointerEvents();
// The column under the pointer: To Do left of x = 300, Doing up to 600, Done beyond. The columns
// are looked up once per board drawn: a selector query over 500 cards costs jsdom more than the
// page's own work for a pointer move, and a browser's hit test costs nothing of the kind.
let columnsShown = new Map<string, Element>();
document.elementFromPoint = (x: number) => columnsShown.get(x < 300 ? 'To Do' : x < 600 ? 'Doing' : 'Done') ?? null;

printMedians('the board, 500 cards');

describe('board, 500 cards with labels and dues', () => {
  bench(
    'first render with data',
    async () => {
      answerBoard();
      await timed('board: first render with data', renderBoard);
      cleanup();
    },
    { iterations: 10, warmupIterations: 1, throws: true },
  );

  bench(
    'drag a card across the columns to the drop',
    async () => {
      answerBoard();
      await renderBoard();
      const tile = document.querySelector('[data-board-card="c-0"]') as HTMLElement;
      const pointer = { button: 0, buttons: 1, pointerId: 1, pointerType: 'mouse', clientY: 200 };
      await timed('board: drag To Do → Done, to the drop', async () => {
        fireEvent.pointerDown(tile, { ...pointer, clientX: 100 });
        // 12 moves from To Do through Doing into Done.
        for (let x = 120; x <= 900; x += 70) {
          act(() => {
            fireEvent.pointerMove(window, { ...pointer, clientX: x });
          });
        }
        fireEvent.pointerUp(window, { ...pointer, clientX: 900 });
        await settle();
      });
      const sent = fakeApi.callsOf('moveBoardCard');
      if (sent.length !== 1 || sent[0][1] !== 'Done') throw new Error(`the drop was not sent: ${JSON.stringify(sent)}`);
      cleanup();
    },
    { iterations: 6, warmupIterations: 1, throws: true },
  );
});
