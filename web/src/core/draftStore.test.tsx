import { act, fireEvent, screen } from '@testing-library/react';
import { fakeShell } from '../test/fakeShell';
import { renderStrict } from '../test/renderStrict';
import { signInAs, signedOut } from '../test/fakeSession';
import { DRAFT_DELAY_MS, DRAFT_LIMIT, draftKey, flushDrafts, readDraft, scheduleDraft, useDraft, writeDraft } from './draftStore';
import { restoreSession, resetSessionVaultForTests, signInSession, signOutSession, type LoginResponse } from './session';

vi.mock('./shell', () => import('../test/fakeShell').then((m) => m.shellModule));

const login = (userId: string): LoginResponse => ({ token: `tok-${userId}`, user_id: userId, email: `${userId}@example.com`, name: `Nome ${userId}` });

beforeEach(() => {
  fakeShell.reset();
  window.localStorage.clear();
  resetSessionVaultForTests();
});

afterEach(() => vi.useRealTimers());

describe('across sign-outs and sign-ins', () => {
  // keepWork: a sign-out the service forced ("auth:unauthorized"), or "Limpar sessão".
  test.each([
    { name: 'the same person finds the draft again', signOuts: [true], next: 'u1', kept: true },
    { name: 'another person finds nothing, and the draft is gone', signOuts: [true], next: 'u2', kept: false },
    { name: 'a sign-out the person chose purges it', signOuts: [false], next: 'u1', kept: false },
    { name: 'a burst of forced sign-outs keeps it', signOuts: [true, true, true, true, true, true, true], next: 'u1', kept: true },
    { name: 'a burst of forced sign-outs keeps it from another person', signOuts: [true, true, true], next: 'u2', kept: false },
  ])('$name', async ({ signOuts, next, kept }) => {
    await signInSession(login('u1'));
    writeDraft('u1', 'note-composer', { title: 'Plano', content: 'meia frase' });
    for (const keepWork of signOuts) await signOutSession({ keepWork });
    // A restart signed out between them changes nothing.
    resetSessionVaultForTests();
    await restoreSession();
    await signInSession(login(next));
    expect(readDraft('u1', 'note-composer')).toEqual(kept ? { title: 'Plano', content: 'meia frase' } : null);
    if (next !== 'u1') expect(readDraft(next, 'note-composer')).toBeNull();
  });

  test("a draft left under another account id goes at anyone else's sign-in, whoever left it", async () => {
    window.localStorage.setItem(draftKey('u9', 'note-composer'), '"antigo"');
    await signInSession(login('u1'));
    expect(window.localStorage.getItem(draftKey('u9', 'note-composer'))).toBeNull();
  });
});

describe('writing', () => {
  test('a draft is written a short moment after the last change, and at once when flushed', () => {
    vi.useFakeTimers();
    scheduleDraft('u1', 'chat', 'o');
    vi.advanceTimersByTime(DRAFT_DELAY_MS - 1);
    scheduleDraft('u1', 'chat', 'ola');
    vi.advanceTimersByTime(DRAFT_DELAY_MS - 1);
    expect(readDraft('u1', 'chat')).toBeNull();
    vi.advanceTimersByTime(1);
    expect(readDraft('u1', 'chat')).toBe('ola');
    scheduleDraft('u1', 'chat', 'ola mundo');
    flushDrafts();
    expect(readDraft('u1', 'chat')).toBe('ola mundo');
  });

  test.each([
    { name: 'at the bound it is kept', length: DRAFT_LIMIT, kept: true },
    { name: 'past the bound it is not kept, and the shorter one before it goes', length: DRAFT_LIMIT + 1, kept: false },
  ])('$name', ({ length, kept }) => {
    writeDraft('u1', 'chat', 'antes');
    const text = 'a'.repeat(length);
    expect(writeDraft('u1', 'chat', { body: text })).toBe(kept);
    expect(readDraft('u1', 'chat')).toEqual(kept ? { body: text } : null);
  });

  test('full storage keeps the text in the composer and fails nothing', async () => {
    await signInAs('u1');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(writeDraft('u1', 'chat', 'texto')).toBe(false);
    vi.useFakeTimers();
    renderStrict(<Composer />);
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'ainda aqui' } });
    act(() => vi.advanceTimersByTime(DRAFT_DELAY_MS));
    expect(screen.getByRole('textbox')).toHaveValue('ainda aqui');
    vi.restoreAllMocks();
  });
});

// A composer as the pages write one: its text kept as the draft "probe".
function Composer() {
  const { value, set, settle, restored } = useDraft('probe', '', {
    parse: (stored) => (typeof stored === 'string' ? stored : null),
    keep: (text) => (text.trim() !== '' ? text : null),
  });
  return (
    <div>
      <textarea aria-label={restored ? 'rascunho retomado' : 'rascunho'} value={value} onChange={(event) => set(event.target.value)} />
      <button type="button" onClick={() => settle('')}>
        Enviar
      </button>
    </div>
  );
}

describe('useDraft', () => {
  test('offers the draft back when the composer opens again; a send removes it', async () => {
    await signInAs('u1');
    vi.useFakeTimers();
    const first = renderStrict(<Composer />);
    fireEvent.change(screen.getByLabelText('rascunho'), { target: { value: 'meia frase' } });
    act(() => vi.advanceTimersByTime(DRAFT_DELAY_MS));
    first.unmount();

    const second = renderStrict(<Composer />);
    expect(screen.getByLabelText('rascunho retomado')).toHaveValue('meia frase');
    fireEvent.click(screen.getByRole('button', { name: 'Enviar' }));
    expect(readDraft('u1', 'probe')).toBeNull();
    second.unmount();
    renderStrict(<Composer />);
    expect(screen.getByLabelText('rascunho')).toHaveValue('');
  });

  test('a composer that closes inside the pause writes at once; emptied text leaves no draft', async () => {
    await signInAs('u1');
    const first = renderStrict(<Composer />);
    fireEvent.change(screen.getByLabelText('rascunho'), { target: { value: 'ultima tecla' } });
    first.unmount();
    expect(readDraft('u1', 'probe')).toBe('ultima tecla');

    renderStrict(<Composer />);
    vi.useFakeTimers();
    fireEvent.change(screen.getByLabelText('rascunho retomado'), { target: { value: '  ' } });
    act(() => vi.advanceTimersByTime(DRAFT_DELAY_MS));
    expect(readDraft('u1', 'probe')).toBeNull();
  });

  test('signed out, nothing is written', () => {
    signedOut();
    const view = renderStrict(<Composer />);
    fireEvent.change(screen.getByLabelText('rascunho'), { target: { value: 'sem conta' } });
    view.unmount();
    expect(window.localStorage.length).toBe(0);
  });
});
