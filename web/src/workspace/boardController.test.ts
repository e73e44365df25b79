import { BoardController, keepShownCards, type BoardCollaborators } from './boardController';
import { boardColumns, type BoardResponse } from './boardRecords';
import { apiError } from '../test/fakeApi';
import { makeBoard } from '../test/workspaceRecords';
import { pending, type Pending } from '../test/pending';

const fresh = (data: BoardResponse) => ({ data, stale: false, at: 1 });

function start(board: BoardResponse = makeBoard({ todo: [{ id: 'a' }, { id: 'b' }, { id: 'c' }], doing: [{ id: 'd' }] })) {
  let served = board;
  const reads: Array<Pending<ReturnType<typeof fresh>>> = [];
  const moves: Array<{ args: unknown[]; answer: Pending<unknown> }> = [];
  let holdReads = false;
  const collaborators: BoardCollaborators = {
    readBoard: vi.fn(() => {
      if (!holdReads) return Promise.resolve(fresh(served));
      const read = pending<ReturnType<typeof fresh>>();
      reads.push(read);
      return read.promise;
    }),
    moveCard: vi.fn((...args: unknown[]) => {
      const answer = pending<unknown>();
      moves.push({ args, answer });
      return answer.promise;
    }),
    notify: vi.fn(),
    alert: vi.fn(),
  };
  const model = new BoardController(collaborators);
  return {
    model,
    collaborators,
    moves,
    reads,
    serve: (next: BoardResponse) => (served = next),
    holdReads: (on = true) => (holdReads = on),
    ids: () => {
      const view = model.getState();
      return view.kind === 'ready' ? view.columns.map((c) => c.cards.map((card) => card.id)) : view.kind;
    },
    card: (id: string) => {
      const view = model.getState();
      if (view.kind !== 'ready') throw new Error(view.kind);
      return view.columns.flatMap((c) => c.cards).find((c) => c.id === id)!;
    },
  };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

test('the first read shows the columns; one without columns is an empty board', async () => {
  const t = start({ can_finalize_sprint: true });
  expect(t.model.getState()).toEqual({ kind: 'loading' });
  await t.model.load();
  expect(t.model.getState()).toMatchObject({ kind: 'ready', columns: [], canFinalize: true, staleAt: null, error: null });
});

test('a failed first read is an error; a failed later read keeps the columns with the error; retry loads again', async () => {
  const t = start();
  vi.mocked(t.collaborators.readBoard).mockRejectedValueOnce(apiError(503, 'Serviço fora do ar'));
  await t.model.load();
  expect(t.model.getState()).toEqual({ kind: 'failed', error: 'Serviço fora do ar' });
  const retried = t.model.retry();
  expect(t.model.getState()).toEqual({ kind: 'loading' });
  await retried;
  vi.mocked(t.collaborators.readBoard).mockRejectedValueOnce(apiError(503, 'De novo'));
  await t.model.load();
  expect(t.model.getState()).toMatchObject({ kind: 'ready', error: 'De novo' });
  expect(t.ids()).toEqual([['a', 'b', 'c'], ['d'], []]);
});

test('a stale read shows when its data was stored', async () => {
  const t = start();
  vi.mocked(t.collaborators.readBoard).mockResolvedValueOnce({ data: makeBoard(), stale: true, at: 1234 });
  await t.model.load();
  expect(t.model.getState()).toMatchObject({ staleAt: 1234 });
});

describe('moveCard', () => {
  test.each([
    ['to its own list', 'a', 'To Do'],
    ['to a list that is not a column', 'a', 'Arquivo'],
  ])('sends nothing for a move %s', async (_name, id, target) => {
    const t = start();
    await t.model.load();
    await t.model.moveCard(t.card(id), target, 'manual');
    expect(t.collaborators.moveCard).not.toHaveBeenCalled();
  });

  test('sends nothing for a missing card or one already moving, nor before the board is read', async () => {
    const t = start();
    await t.model.moveCard(makeBoard({ todo: [{ id: 'a' }] }).columns[0].cards[0], 'Doing');
    await t.model.load();
    await t.model.moveCard(null, 'Doing');
    void t.model.moveCard(t.card('a'), 'Doing', 'keyboard');
    void t.model.moveCard({ ...t.card('a'), list: 'To Do' }, 'Done', 'manual');
    expect(vi.mocked(t.collaborators.moveCard).mock.calls).toEqual([['a', 'Doing', { source: 'keyboard', pos: 'top' }]]);
  });

  test('puts a copy on top of the target at once, marks it moving, and replaces it with the answer', async () => {
    const t = start();
    await t.model.load();
    const moved = t.model.moveCard(t.card('b'), 'Done');
    expect(t.ids()).toEqual([['a', 'c'], ['d'], ['b']]);
    expect(t.card('b')).toMatchObject({ list: 'Done', due_complete: true });
    expect(t.model.getState()).toMatchObject({ movingIds: new Set(['b']) });
    expect(vi.mocked(t.collaborators.moveCard).mock.calls[0]).toEqual(['b', 'Done', { source: 'drag_drop', pos: 'top' }]);
    t.serve(makeBoard({ todo: [{ id: 'a' }, { id: 'c' }], doing: [{ id: 'd' }], done: [{ id: 'b', minutes: 9, due_complete: true }] }));
    t.moves[0].answer.resolve({ ...t.card('b'), title: 'Como o serviço guarda' });
    await moved;
    expect(t.collaborators.notify).toHaveBeenCalledWith('“Tarefa b” movida para Done.');
    expect(t.model.getState()).toMatchObject({ movingIds: new Set() });
    expect(t.card('b')).toMatchObject({ minutes: 9 });
  });

  test('a move out of Done clears the met due date on the copy', async () => {
    const t = start(makeBoard({ done: [{ id: 'x', due_complete: true }] }));
    await t.model.load();
    void t.model.moveCard(t.card('x'), 'Doing', 'manual');
    expect(t.card('x')).toMatchObject({ list: 'Doing', due_complete: false });
  });

  test('an answer without an id keeps the optimistic copy until the next read', async () => {
    const t = start();
    await t.model.load();
    t.holdReads();
    const moved = t.model.moveCard(t.card('a'), 'Doing');
    t.moves[0].answer.resolve(null);
    await flush();
    expect(t.ids()).toEqual([['b', 'c'], ['a', 'd'], []]);
    t.reads[0].resolve(fresh(makeBoard({ doing: [{ id: 'd' }, { id: 'a' }] })));
    await moved;
    expect(t.ids()).toEqual([[], ['d', 'a'], []]);
  });

  test.each([
    ['first', 'a'],
    ['middle', 'b'],
    ['last', 'c'],
  ])('a failed move of the %s card puts it back at its index and alerts', async (_name, id) => {
    const t = start();
    await t.model.load();
    t.holdReads();
    const original = t.card(id);
    const moved = t.model.moveCard(original, 'Doing', 'manual');
    t.moves[0].answer.reject(apiError(409, 'Lista bloqueada'));
    await flush();
    expect(t.ids()).toEqual([['a', 'b', 'c'], ['d'], []]);
    expect(t.card(id)).toBe(original);
    expect(t.collaborators.alert).toHaveBeenCalledWith('Falha ao mover tarefa: Lista bloqueada');
    expect(t.collaborators.notify).not.toHaveBeenCalled();
    t.reads[0].resolve(fresh(makeBoard({ todo: [{ id: 'a' }, { id: 'b' }, { id: 'c' }], doing: [{ id: 'd' }] })));
    await moved;
  });

  test('a read that ends during a move changes nothing; one begun before and ending after is dropped; the next read shows the service', async () => {
    const t = start();
    await t.model.load();
    t.holdReads();
    const early = t.model.load(); // begun before the move
    const moved = t.model.moveCard(t.card('a'), 'Doing');
    const during = t.model.load(); // begun during the move, ends during it
    t.reads[1].resolve(fresh(makeBoard({ todo: [{ id: 'a' }] })));
    await during;
    expect(t.ids()).toEqual([['b', 'c'], ['a', 'd'], []]);
    t.moves[0].answer.resolve({});
    await flush();
    t.reads[0].resolve(fresh(makeBoard({ todo: [{ id: 'a' }] })));
    await early;
    expect(t.ids()).toEqual([['b', 'c'], ['a', 'd'], []]);
    t.reads[2].resolve(fresh(makeBoard({ todo: [{ id: 'b' }], doing: [{ id: 'a' }] })));
    await moved;
    expect(t.ids()).toEqual([['b'], ['a'], []]);
  });

  test('two cards move at once, each with its own read afterwards', async () => {
    const t = start();
    await t.model.load();
    void t.model.moveCard(t.card('a'), 'Doing');
    void t.model.moveCard(t.card('d'), 'Done', 'keyboard');
    expect(t.model.getState()).toMatchObject({ movingIds: new Set(['a', 'd']) });
    expect(t.ids()).toEqual([['b', 'c'], ['a'], ['d']]);
    t.moves[0].answer.resolve({});
    t.moves[1].answer.resolve({});
    await flush();
    expect(t.collaborators.readBoard).toHaveBeenCalledTimes(3);
  });

  test('after dispose a late answer changes nothing', async () => {
    const t = start();
    await t.model.load();
    const moved = t.model.moveCard(t.card('a'), 'Doing');
    t.model.dispose();
    t.moves[0].answer.reject(apiError(500, 'x'));
    await moved;
    expect(t.collaborators.alert).not.toHaveBeenCalled();
    expect(t.collaborators.readBoard).toHaveBeenCalledTimes(1);
  });

  test('of two reads in flight (strict mode mounting twice) only the later one shows', async () => {
    const t = start();
    t.holdReads();
    void t.model.load();
    void t.model.load();
    t.reads[1].resolve(fresh(makeBoard({ todo: [{ id: 'new' }] })));
    await flush();
    expect(t.ids()).toEqual([['new'], [], []]);
    t.reads[0].resolve(fresh(makeBoard({ todo: [{ id: 'old' }] })));
    await flush();
    expect(t.ids()).toEqual([['new'], [], []]);
  });
});

describe('whileMoving', () => {
  test('a read begun while the page sends its own move is dropped; the board is read again once the card is released', async () => {
    const t = start();
    await t.model.load();
    t.holdReads();
    const sent = pending<void>();
    let during: Promise<void> | undefined;
    const ran = t.model.whileMoving('a', async () => {
      await sent.promise;
      during = t.model.load(); // what the page did after "Concluir" answered
    });
    expect(await t.model.whileMoving('a', async () => undefined)).toBe(false);
    sent.resolve();
    await flush();
    t.reads[0].resolve(fresh(makeBoard({ todo: [{ id: 'b' }, { id: 'c' }], doing: [{ id: 'd' }], done: [{ id: 'a' }] })));
    await during;
    expect(t.ids()).toEqual([['a', 'b', 'c'], ['d'], []]);
    expect(t.reads).toHaveLength(2);
    t.reads[1].resolve(fresh(makeBoard({ todo: [{ id: 'b' }, { id: 'c' }], doing: [{ id: 'd' }], done: [{ id: 'a' }] })));
    expect(await ran).toBe(true);
    expect(t.ids()).toEqual([['b', 'c'], ['d'], ['a']]);
    expect(t.model.getState()).toMatchObject({ movingIds: new Set() });
  });

  test('a send that throws still releases the card', async () => {
    const t = start();
    await t.model.load();
    await expect(t.model.whileMoving('a', () => Promise.reject(apiError(500, 'x')))).rejects.toThrow();
    expect(t.model.getState()).toMatchObject({ movingIds: new Set() });
  });
});

describe('a read keeps the cards it did not change', () => {
  const shown = boardColumns(makeBoard({ todo: [{ id: 'a', title: 'Ler' }, { id: 'b', title: 'Escrever' }], doing: [{ id: 'c' }] }));
  const same = (read: BoardResponse) => keepShownCards(shown, boardColumns(structuredClone(read))).map((column) => column.cards.map((card) => shown.flatMap((c) => c.cards).includes(card)));

  test.each<[string, BoardResponse, boolean[][]]>([
    ['the same board: every card is the one shown', makeBoard({ todo: [{ id: 'a', title: 'Ler' }, { id: 'b', title: 'Escrever' }], doing: [{ id: 'c' }] }), [[true, true], [true], []]],
    ['a card moved: the new one in its new column, the others kept', makeBoard({ todo: [{ id: 'b', title: 'Escrever' }], doing: [{ id: 'c' }], done: [{ id: 'a', title: 'Ler', list: 'Done' }] }), [[true], [true], [false]]],
    ['a card renamed: the new one', makeBoard({ todo: [{ id: 'a', title: 'Ler tudo' }, { id: 'b', title: 'Escrever' }], doing: [{ id: 'c' }] }), [[false, true], [true], []]],
    ['a new card: the new one', makeBoard({ todo: [{ id: 'z' }, { id: 'a', title: 'Ler' }, { id: 'b', title: 'Escrever' }], doing: [{ id: 'c' }] }), [[false, true, true], [true], []]],
  ])('%s', (_name, read, expected) => {
    expect(same(read)).toEqual(expected);
  });

  test('the model shows the read, keeping the unchanged cards', async () => {
    const t = start();
    await t.model.load();
    const before = t.card('b');
    t.serve(makeBoard({ todo: [{ id: 'a', title: 'Outro' }, { id: 'b' }, { id: 'c' }], doing: [{ id: 'd' }] }));
    await t.model.load();
    expect(t.card('b')).toBe(before);
    expect(t.card('a').title).toBe('Outro');
  });
});
