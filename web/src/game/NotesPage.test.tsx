import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { DRAFT_DELAY_MS } from '../core/draftStore';
import { fakeApi } from '../test/fakeApi';
import { signInAs } from '../test/fakeSession';
import { makeNote } from '../test/gameRecords';
import { settle } from '../test/settle';
import { buildFields, cardContent, chooseCategory, chooseTag, notesCacheKey, NO_FILTER } from './notes';
import NotesPage from './NotesPage';
import { LIST_PART } from '../core/useListWindow';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

beforeEach(async () => {
  fakeApi.reset();
  localStorage.clear();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  await signInAs('u1');
});

afterEach(() => vi.restoreAllMocks());

describe('note rules', () => {
  it.each([
    ['', NO_FILTER, 'notes:||'],
    ['café', { type: 'tag', value: 'ufmg' } as const, 'notes:café|ufmg|'],
    ['', { type: 'category', value: 'ideia' } as const, 'notes:||ideia'],
  ])('the cache key of %j with %j is %s', (search, filter, key) => {
    expect(notesCacheKey(search, filter)).toBe(key);
  });

  it('a tag replaces a category and the reverse; the chosen tag again clears, the chosen category again keeps', () => {
    const category = chooseCategory(NO_FILTER, 'ideia');
    const tag = chooseTag(category, 'ufmg');
    expect(tag).toEqual({ type: 'tag', value: 'ufmg' });
    expect(chooseTag(tag, 'ufmg')).toEqual(NO_FILTER);
    expect(chooseCategory(tag, 'diario')).toEqual({ type: 'category', value: 'diario' });
    expect(chooseCategory(category, 'ideia')).toEqual(category);
  });

  it.each([
    [{ title: '  ', content: ' ', tags: 'a', category: 'geral', pinned: false }, null],
    [
      { title: '', content: ' texto ', tags: ' a, ,b ,, ', category: 'ideia', pinned: true },
      { title: 'Sem título', content: 'texto', tags: ['a', 'b'], category: 'ideia', pinned: true },
    ],
  ])('the fields built from %j', (draft, fields) => {
    expect(buildFields(draft)).toEqual(fields);
  });

  it('cuts a card text at 240 characters', () => {
    expect(cardContent('x'.repeat(300))).toBe(`${'x'.repeat(240)}…`);
    expect(cardContent('x'.repeat(240))).toBe('x'.repeat(240));
  });
});

describe('NotesPage', () => {
  it('shows pinned notes first and reads the list again for every keystroke, each under its own key', async () => {
    fakeApi.answer('listNotes', [makeNote({ title: 'Solta' }), makeNote({ title: 'Fixa', pinned: true })]).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual(['Fixa', 'Solta']);
    const field = screen.getByRole('searchbox', { name: 'Pesquisar notas' });
    for (const text of ['c', 'ca', 'caf', 'café']) fireEvent.change(field, { target: { value: text } });
    await settle();
    expect(fakeApi.callsOf('listNotes').slice(1)).toEqual([[{ q: 'c' }], [{ q: 'ca' }], [{ q: 'caf' }], [{ q: 'café' }]]);
    expect(Object.keys(localStorage).filter((key) => key.includes('notes:')).length).toBe(5);
  });

  it('with 1,000 notes draws the pinned first and the first part, the next part on "Mostrar mais", and a new read from its start', async () => {
    const many = Array.from({ length: 1000 }, (_, i) => makeNote({ id: `n${i}`, title: `Nota ${i + 1}`, pinned: i === 500 }));
    fakeApi.answer('listNotes', many).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    const titles = () => screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'));
    const ordered = [many[500], ...many.filter((_, i) => i !== 500)].map((n) => n.title);
    expect(titles()).toEqual(ordered.slice(0, LIST_PART));
    fireEvent.click(screen.getByRole('button', { name: 'Mostrar mais' }));
    expect(titles()).toEqual(ordered.slice(0, 2 * LIST_PART));
    fakeApi.answer('listNotes', many.slice(0, 300));
    fireEvent.change(screen.getByRole('searchbox', { name: 'Pesquisar notas' }), { target: { value: 'Nota' } });
    await settle();
    expect(titles()).toEqual(many.slice(0, LIST_PART).map((n) => n.title));
  });

  it('applies only the latest read when answers come out of order', async () => {
    fakeApi.answer('listNotes', []).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    const first = fakeApi.hold('listNotes');
    const second = fakeApi.hold('listNotes');
    const field = screen.getByRole('searchbox', { name: 'Pesquisar notas' });
    fireEvent.change(field, { target: { value: 'a' } });
    fireEvent.change(field, { target: { value: 'ab' } });
    second.resolve([makeNote({ title: 'Nova' })]);
    await settle();
    first.resolve([makeNote({ title: 'Velha' })]);
    await settle();
    expect(screen.getByRole('article', { name: 'Nova' })).toBeInTheDocument();
    expect(screen.queryByRole('article', { name: 'Velha' })).not.toBeInTheDocument();
  });

  it('in a development build (strict mode) lists, creates and lists again', async () => {
    fakeApi.answer('listNotes', [makeNote({ title: 'Primeira' })]).answer('listTags', { tags: [] });
    render(
      <StrictMode>
        <NotesPage />
      </StrictMode>,
    );
    await settle();
    expect(screen.getByRole('article', { name: 'Primeira' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Nova nota' }));
    const composer = within(screen.getByRole('form', { name: 'Nova nota' }));
    fireEvent.change(composer.getByRole('textbox', { name: 'Título' }), { target: { value: 'Segunda' } });
    fakeApi.answer('listNotes', [makeNote({ id: 2, title: 'Segunda' }), makeNote({ title: 'Primeira' })]);
    fireEvent.click(composer.getByRole('button', { name: 'Salvar' }));
    await settle();
    expect(screen.queryByRole('form', { name: 'Nova nota' })).not.toBeInTheDocument();
    expect(screen.getByRole('article', { name: 'Segunda' })).toBeInTheDocument();
  });

  it('creates a note from the composer, and keeps the text when the create fails', async () => {
    fakeApi.answer('listNotes', [makeNote()]).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Nova nota' }));
    const composer = within(screen.getByRole('form', { name: 'Nova nota' }));
    fireEvent.change(composer.getByRole('textbox', { name: 'Conteúdo' }), { target: { value: ' Ligar para a Ana ' } });
    fireEvent.change(composer.getByRole('textbox', { name: 'Tags' }), { target: { value: 'casa, , hoje' } });
    fakeApi.failOnce('createNote', 500, 'Banco fora do ar');
    fireEvent.click(composer.getByRole('button', { name: 'Salvar' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Falha ao gravar a nota: Banco fora do ar');
    expect(composer.getByRole('textbox', { name: 'Conteúdo' })).toHaveValue(' Ligar para a Ana ');
    fireEvent.click(composer.getByRole('button', { name: 'Salvar' }));
    await settle();
    expect(fakeApi.callsOf('createNote').at(-1)).toEqual([{ title: 'Sem título', content: 'Ligar para a Ana', tags: ['casa', 'hoje'], category: 'geral', pinned: false }]);
    expect(screen.queryByRole('form', { name: 'Nova nota' })).not.toBeInTheDocument();
  });

  it('after a failed create, presses outside send the note again only once it changed', async () => {
    fakeApi.answer('listNotes', [makeNote()]).answer('listTags', { tags: [] }).fail('createNote', 500, 'Resposta perdida');
    render(<NotesPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Nova nota' }));
    const content = within(screen.getByRole('form', { name: 'Nova nota' })).getByRole('textbox', { name: 'Conteúdo' });
    fireEvent.change(content, { target: { value: 'Ligar para a Ana' } });
    for (let press = 0; press < 3; press += 1) {
      fireEvent.mouseDown(document.body);
      await settle();
    }
    expect(fakeApi.callsOf('createNote')).toHaveLength(1);
    fireEvent.change(content, { target: { value: 'Ligar para a Ana amanhã' } });
    fireEvent.mouseDown(document.body);
    await settle();
    expect(fakeApi.callsOf('createNote').map(([fields]) => (fields as { content: string }).content)).toEqual(['Ligar para a Ana', 'Ligar para a Ana amanhã']);
  });

  it('"Nova nota" pressed while the composer holds text keeps it until the create succeeds', async () => {
    fakeApi.answer('listNotes', [makeNote()]).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    const newNote = screen.getByRole('button', { name: 'Nova nota' });
    fireEvent.click(newNote);
    const composer = () => screen.queryByRole('form', { name: 'Nova nota' });
    fireEvent.change(within(composer()!).getByRole('textbox', { name: 'Título' }), { target: { value: 'Plano' } });
    fakeApi.failOnce('createNote', 500, 'Banco fora do ar');
    fireEvent.mouseDown(newNote);
    fireEvent.click(newNote);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Falha ao gravar a nota: Banco fora do ar');
    expect(within(composer()!).getByRole('textbox', { name: 'Título' })).toHaveValue('Plano');
    fireEvent.click(within(composer()!).getByRole('button', { name: 'Salvar' }));
    await settle();
    expect(composer()).toBeNull();
    fireEvent.click(newNote);
    fireEvent.mouseDown(newNote);
    fireEvent.click(newNote);
    expect(composer()).toBeNull();
  });

  it('a composer closed with nothing typed sends nothing', async () => {
    fakeApi.answer('listNotes', []).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Nova nota' }));
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'Título' }), { key: 'Escape' });
    await settle();
    expect(fakeApi.callsOf('createNote')).toEqual([]);
  });

  it('"/" moves the focus to the search, but is typed inside a field', async () => {
    fakeApi.answer('listNotes', []).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    const field = screen.getByRole('searchbox', { name: 'Pesquisar notas' });
    act(() => {
      fireEvent.keyDown(document.body, { key: '/' });
    });
    expect(field).toHaveFocus();
    const typed = fireEvent.keyDown(field, { key: '/' });
    expect(typed).toBe(true);
  });

  it.each([
    [
      'a refresh that failed while it is open',
      'while',
      async () => {
        localStorage.clear();
        fakeApi.failOnce('listNotes', 503, 'Serviço indisponível');
        act(() => window.dispatchEvent(new Event('focus')));
        await act(async () => {
          await vi.advanceTimersByTimeAsync(350);
        });
      },
    ],
    [
      'a delete that failed before',
      'before',
      async () => {
        fakeApi.failOnce('deleteNote', 500, 'Tempo esgotado');
        fireEvent.click(within(screen.getByRole('article', { name: 'Rascunho' })).getByRole('button', { name: 'Excluir' }));
      },
    ],
  ])('the editor does not show the page error of %s', async (_what, when, failElsewhere) => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
    try {
      fakeApi.answer('listNotes', [makeNote({ id: 'n1', title: 'Plano' }), makeNote({ id: 'n2', title: 'Rascunho' })]).answer('listTags', { tags: [] });
      render(<NotesPage />);
      await settle();
      if (when === 'before') {
        await failElsewhere();
        await settle();
      }
      fireEvent.click(screen.getByRole('article', { name: 'Plano' }));
      if (when === 'while') {
        await failElsewhere();
        await settle();
      }
      expect(screen.getAllByRole('alert').length).toBeGreaterThan(0);
      expect(within(screen.getByRole('dialog', { name: 'Editar nota' })).queryByRole('alert')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('a failed save shows inside the editor and keeps it open', async () => {
    fakeApi.answer('listNotes', [makeNote({ id: 'n1', title: 'Plano' })]).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    fireEvent.click(screen.getByRole('article', { name: 'Plano' }));
    fakeApi.failOnce('updateNote', 500, 'Tempo esgotado');
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Editar nota' })).getByRole('button', { name: 'Salvar' }));
    await settle();
    expect(within(screen.getByRole('dialog', { name: 'Editar nota' })).getByRole('alert')).toHaveTextContent('Falha ao atualizar a nota: Tempo esgotado');
  });
});

describe('drafts', () => {
  it('the composer keeps what is typed and opens with it again after the page comes back', async () => {
    fakeApi.answer('listNotes', []).answer('listTags', { tags: [] });
    const first = render(<NotesPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Nova nota' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Conteúdo' }), { target: { value: 'ideia pela metade' } });
    // A page the host ends runs no clean-up: the draft is in storage a pause after the keystroke.
    await act(() => new Promise((resolve) => setTimeout(resolve, DRAFT_DELAY_MS)));
    expect(JSON.parse(localStorage.getItem('qm:draft:u1:note-composer') ?? 'null')).toMatchObject({ content: 'ideia pela metade' });
    first.unmount();

    render(<NotesPage />);
    await settle();
    expect(screen.getByRole('textbox', { name: 'Conteúdo' })).toHaveValue('ideia pela metade');
  });

  it('takes nothing from a draft of the wrong shape', async () => {
    localStorage.setItem('qm:draft:u1:note-composer', JSON.stringify({ title: 1 }));
    fakeApi.answer('listNotes', []).answer('listTags', { tags: [] });
    render(<NotesPage />);
    await settle();
    expect(screen.getByRole('textbox', { name: 'Conteúdo' })).toHaveValue('');
    expect(localStorage.getItem('qm:draft:u1:note-composer')).toBeNull();
  });

  it('the editor offers back the unsaved changes of that note; a save removes them', async () => {
    fakeApi.answer('listNotes', [makeNote({ id: 'n1', title: 'Plano', content: 'antes' })]).answer('listTags', { tags: [] });
    const first = render(<NotesPage />);
    await settle();
    fireEvent.click(screen.getByRole('article', { name: 'Plano' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Conteúdo' }), { target: { value: 'antes e depois' } });
    first.unmount();

    render(<NotesPage />);
    await settle();
    fireEvent.click(screen.getByRole('article', { name: 'Plano' }));
    const editor = screen.getByRole('dialog', { name: 'Editar nota' });
    expect(within(editor).getByRole('textbox', { name: 'Conteúdo' })).toHaveValue('antes e depois');
    fireEvent.click(within(editor).getByRole('button', { name: 'Salvar' }));
    await settle();
    expect(fakeApi.callsOf('updateNote')).toEqual([['n1', expect.objectContaining({ content: 'antes e depois' })]]);
    expect(localStorage.getItem('qm:draft:u1:note-editor:n1')).toBeNull();
  });
});
