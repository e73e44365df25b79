import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { DRAFT_DELAY_MS } from '../core/draftStore';
import { signInAs } from '../test/fakeSession';
import { NoteComposer } from './NoteComposer';

function open(paperId = 'p-1') {
  const props = { paperId, colour: '#f5c542', onSave: vi.fn(), onCancel: vi.fn() };
  render(<NoteComposer {...props} />);
  return props;
}

const field = () => screen.getByRole('textbox', { name: 'Nota para a margem' });

beforeEach(async () => {
  localStorage.clear();
  await signInAs('u1');
});

test('Enter that ends an input-method composition pins nothing; the next Enter pins the note', async () => {
  const props = open();
  await userEvent.type(field(), 'Revis');
  fireEvent.keyDown(field(), { key: 'Enter', isComposing: true });
  fireEvent.keyDown(field(), { key: 'Enter', keyCode: 229 });
  expect(props.onSave).not.toHaveBeenCalled();
  await userEvent.type(field(), 'ão{Enter}');
  expect(props.onSave).toHaveBeenCalledWith('Revisão');
});

test('the half-typed note comes back when a note is begun again on the same paper only', async () => {
  open('p-1');
  fireEvent.change(field(), { target: { value: 'Conferir a prova do lema 2' } });
  await act(() => new Promise((resolve) => setTimeout(resolve, DRAFT_DELAY_MS)));
  cleanup();

  open('p-2');
  expect(field()).toHaveValue('');
  cleanup();
  open('p-1');
  expect(field()).toHaveValue('Conferir a prova do lema 2');
});

test.each([
  { way: 'pinning it', button: 'Fixar na margem' },
  { way: '"Cancelar"', button: 'Cancelar' },
])('$way removes its draft', async ({ button }) => {
  open();
  await userEvent.type(field(), 'Nota');
  await userEvent.click(screen.getByRole('button', { name: button }));
  cleanup();
  open();
  expect(field()).toHaveValue('');
  expect(localStorage.getItem('qm:draft:u1:paper-note:p-1')).toBeNull();
});
