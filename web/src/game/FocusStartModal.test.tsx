import { fireEvent, render, screen } from '@testing-library/react';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { FocusStartModal, type FocusStartModalProps } from './FocusStartModal';
import type { FocusCard } from './hunts';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const BOARD_CARD: FocusCard = { id: 'b-1', title: '(3) Cartão do quadro [5 min]', desc: '' };
const PICKED = { id: 't1', name: '(5) Ler capítulo 2', list_name: 'To Do' };

async function open(props: Partial<FocusStartModalProps> = {}) {
  const onClose = vi.fn();
  const onStart = vi.fn();
  const view = render(<FocusStartModal card={null} busy={false} onClose={onClose} onStart={onStart} {...props} />);
  await settle();
  return { ...view, onClose, onStart };
}

const duration = (minutes: number) => screen.getByRole('button', { name: new RegExp(`^${minutes}′`) });
const pressed = () =>
  [5, 10, 15, 20].filter((m) => duration(m).getAttribute('aria-pressed') === 'true');

beforeEach(() => {
  fakeApi.reset();
  fakeApi.answer('getActiveHuntCards', { doing: [], to_do: [PICKED] });
});

test('a preselected card skips the picker, offers no way back and has 20 minutes chosen', async () => {
  await open({ card: BOARD_CARD });
  expect(screen.getByRole('dialog', { name: '[ INICIAR FOCO ]' })).toBeInTheDocument();
  expect(screen.getByText('Cartão do quadro')).toBeInTheDocument();
  expect(fakeApi.callsOf('getActiveHuntCards')).toEqual([]);
  expect(screen.queryByRole('button', { name: '← escolher outra tarefa' })).toBeNull();
  expect(pressed()).toEqual([20]);
  expect(['Começar', 'Foco breve', 'Foco contínuo', 'Foco estendido'].every((l) => screen.queryByText(l))).toBe(true);
});

test('without a card the picker chooses one; going back keeps the chosen minutes', async () => {
  const { onStart } = await open();
  fireEvent.click(screen.getByRole('button', { name: /Ler capítulo 2/ }));
  expect(screen.getByText('Ler capítulo 2', { selector: 'p' })).toBeInTheDocument();
  expect(pressed()).toEqual([20]);
  fireEvent.click(duration(10));
  expect(pressed()).toEqual([10]);
  fireEvent.click(screen.getByRole('button', { name: '← escolher outra tarefa' }));
  await settle();
  expect(screen.getByText('1 tarefas: escolha uma para começar')).toBeInTheDocument();
  fireEvent.click(screen.getByRole('button', { name: /Ler capítulo 2/ }));
  expect(pressed()).toEqual([10]);
  fireEvent.click(screen.getByRole('button', { name: /Só o cronômetro/ }));
  expect(onStart).toHaveBeenCalledWith(expect.objectContaining({ id: 't1', listKey: 'to_do' }), 10, false);
});

test.each<[RegExp, number, boolean]>([
  [/Só o cronômetro/, 5, false],
  [/Com orientação/, 15, true],
])('%s starts with the minutes and the mode', async (button, minutes, guided) => {
  const { onStart } = await open({ card: BOARD_CARD });
  fireEvent.click(duration(minutes));
  fireEvent.click(screen.getByRole('button', { name: button }));
  expect(onStart).toHaveBeenCalledWith(BOARD_CARD, minutes, guided);
});

test('Escape, the layer and the close button close it; a click inside does not', async () => {
  const { onClose } = await open({ card: BOARD_CARD });
  fireEvent.click(screen.getByText('Cartão do quadro'));
  expect(onClose).not.toHaveBeenCalled();
  fireEvent.keyDown(document, { key: 'Escape' });
  fireEvent.click(document.querySelector('[data-focus-overlay]') as Element);
  fireEvent.click(screen.getByRole('button', { name: 'Fechar' }));
  expect(onClose).toHaveBeenCalledTimes(3);
});

test('while a start is under way nothing closes or starts it again', async () => {
  const { onClose, onStart } = await open({ card: BOARD_CARD, busy: true });
  expect(screen.getByText('Iniciando Sessão de foco…')).toBeInTheDocument();
  fireEvent.keyDown(document, { key: 'Escape' });
  fireEvent.click(document.querySelector('[data-focus-overlay]') as Element);
  for (const name of ['Fechar', /Só o cronômetro/, /Com orientação/]) {
    const button = screen.getByRole('button', { name });
    expect(button).toBeDisabled();
    fireEvent.click(button);
  }
  expect(onClose).not.toHaveBeenCalled();
  expect(onStart).not.toHaveBeenCalled();
});

test('keyboard focus moves into the dialog and stays there', async () => {
  await open({ card: BOARD_CARD });
  const dialog = screen.getByRole('dialog');
  expect(dialog).toHaveFocus();
  const last = screen.getByRole('button', { name: /Com orientação/ });
  last.focus();
  fireEvent.keyDown(document, { key: 'Tab' });
  expect(screen.getByRole('button', { name: 'Fechar' })).toHaveFocus();
  fireEvent.keyDown(document, { key: 'Tab', shiftKey: true });
  expect(last).toHaveFocus();
});
