import { fakeApi } from '../test/fakeApi';
import { makeNote } from '../test/gameRecords';
import { settle } from '../test/settle';
import type { CachedResult } from '../core/cachedRead';
import { NotesController, type NotesApi } from './notesController';

// A read cache that always asks the service, so each read answers what its own call answers.
const freshRead = async <T,>(_key: string, fetch: () => Promise<T>): Promise<CachedResult<T>> => ({ data: await fetch(), stale: false, at: 0 });

function setUp() {
  fakeApi.reset();
  const log = vi.fn();
  const controller = new NotesController({ api: fakeApi.api as unknown as NotesApi, read: freshRead as never, log });
  return { controller, log, state: () => controller.getState() };
}

describe('NotesController', () => {
  it('shows only the latest read: a slower earlier answer arriving later is dropped', async () => {
    const { controller, state } = setUp();
    const first = fakeApi.hold('listNotes');
    const second = fakeApi.hold('listNotes');
    void controller.loadList();
    controller.setSearch('café');
    second.resolve([makeNote({ id: 2, title: 'Café' })]);
    await settle();
    first.resolve([makeNote({ id: 1, title: 'Antiga' })]);
    await settle();
    expect(state().notes.map((n) => n.title)).toEqual(['Café']);
    expect(state().shownKey).toBe('notes:café||');
    expect(state().loading).toBe(false);
  });

  it('after dispose an answer changes nothing and a create sends no refresh', async () => {
    const { controller, state } = setUp();
    const list = fakeApi.hold('listNotes');
    const created = fakeApi.hold('createNote');
    void controller.loadList();
    const kept = controller.create({ title: 'A', content: '', tags: [], category: 'geral', pinned: false });
    controller.dispose();
    list.resolve([makeNote({ id: 1 })]);
    created.resolve({});
    expect(await kept).toBe(true);
    await settle();
    expect(state().notes).toEqual([]);
    expect(state().loading).toBe(true);
    expect(fakeApi.callsOf('listNotes')).toHaveLength(1);
  });

  it.each([
    ['opens the closed composer', false, false, true],
    ['folds an empty composer', true, false, false],
    ['keeps a composer that holds text', true, true, true],
  ])('"Nova nota" %s', (_, open, holding, expected) => {
    const { controller, state } = setUp();
    if (open) controller.toggleComposer();
    controller.composerHolding(holding);
    controller.toggleComposer();
    expect(state().composing).toBe(expected);
  });

  it.each([
    ['update', (c: NotesController) => c.update(1, { pinned: true }, true), 'updateNote', 'Falha ao atualizar a nota: caiu', 'Falha ao atualizar a nota: caiu'],
    ['update from a card', (c: NotesController) => c.update(1, { pinned: true }), 'updateNote', 'Falha ao atualizar a nota: caiu', null],
    ['remove', (c: NotesController) => c.remove(1, true), 'deleteNote', 'Falha ao apagar a nota: caiu', 'Falha ao apagar a nota: caiu'],
    ['create', (c: NotesController) => c.create({ title: 'A', content: '', tags: [], category: 'geral', pinned: false }), 'createNote', 'Falha ao gravar a nota: caiu', null],
  ] as const)('a failed %s reads the service text on the page, and in the editor when it came from there', async (_, act, name, error, editorError) => {
    const { controller, state } = setUp();
    controller.openEditor(makeNote({ id: 1 }));
    fakeApi.fail(name, new Error('caiu'));
    await act(controller);
    expect(state().error).toBe(error);
    expect(state().editorError).toBe(editorError);
    expect(state().editing).not.toBeNull();
  });
});
