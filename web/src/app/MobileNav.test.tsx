import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { raiseNativeBack } from '../core/windowEvents';
import { MobileNav } from './MobileNav';

function renderBar(page = 'game') {
  const onGo = vi.fn();
  const onLogout = vi.fn();
  render(<MobileNav page={page} onGo={onGo} onLogout={onLogout} adminAccess={false} />);
  return { onGo, onLogout };
}

const more = () => screen.getByRole('button', { name: 'Mais' });
const sheet = () => screen.queryByRole('dialog', { name: 'Mais' });
const weight = (button: HTMLElement) => button.querySelector('svg')?.getAttribute('data-weight');
const highlighted = (button: HTMLElement) => button.style.background !== 'transparent';

test.each([
  ['notes', false, true, 'fill'],
  ['game', true, true, 'regular'],
  ['game', false, false, 'regular'],
  ['board', false, false, 'regular'],
])('on %s with the sheet open %s, "Mais" is highlighted %s with a %s icon', async (page, open, lit, icon) => {
  renderBar(page);
  if (open) await userEvent.click(more());
  expect(highlighted(more())).toBe(lit);
  expect(weight(more())).toBe(icon);
});

test('the current page\'s button is highlighted with a filled icon', () => {
  renderBar('board');
  const bar = screen.getByRole('navigation', { name: 'Navegação principal' });
  const board = within(bar).getByRole('button', { name: 'Tarefas' });
  expect(board).toHaveAttribute('aria-current', 'page');
  expect(weight(board)).toBe('fill');
  expect(weight(within(bar).getByRole('button', { name: 'Hoje' }))).toBe('regular');
});

test('Escape closes the sheet and gives the focus back to "Mais"', async () => {
  renderBar();
  await userEvent.click(more());
  expect(within(sheet()!).getAllByRole('button')[0]).toHaveFocus();
  await userEvent.keyboard('{Escape}');
  expect(sheet()).not.toBeInTheDocument();
  expect(more()).toHaveFocus();
});

test('"native:back" closes the sheet and is taken, unless another handler took it first', async () => {
  renderBar();
  await userEvent.click(more());
  const takeFirst = (event: Event) => event.preventDefault();
  window.addEventListener('native:back', takeFirst, { capture: true });
  act(() => {
    raiseNativeBack();
  });
  window.removeEventListener('native:back', takeFirst, { capture: true });
  expect(sheet()).toBeInTheDocument();

  let taken = false;
  act(() => {
    taken = raiseNativeBack();
  });
  expect(taken).toBe(true);
  expect(sheet()).not.toBeInTheDocument();
});

test('a click on the backdrop closes the sheet, a click on the panel does not', async () => {
  renderBar();
  await userEvent.click(more());
  await userEvent.click(sheet()!);
  expect(sheet()).toBeInTheDocument();
  await userEvent.click(sheet()!.parentElement!);
  expect(sheet()).not.toBeInTheDocument();
});

test('without staff access the sheet has no "Console" and ends with "Sair"', async () => {
  const { onGo, onLogout } = renderBar();
  await userEvent.click(more());
  const tiles = within(sheet()!).getAllByRole('button');
  expect(tiles.at(-1)).toHaveTextContent('Sair');
  expect(within(sheet()!).queryByRole('button', { name: 'Console' })).not.toBeInTheDocument();
  await userEvent.click(within(sheet()!).getByRole('button', { name: 'Notas' }));
  expect(onGo).toHaveBeenCalledWith('notes');
  expect(onLogout).not.toHaveBeenCalled();
});

test('Tab and Shift+Tab stay among the tiles while the sheet is open', async () => {
  renderBar();
  await userEvent.click(more());
  const tiles = within(sheet()!).getAllByRole('button');
  expect(tiles[0]).toHaveFocus();
  await userEvent.tab({ shift: true });
  expect(tiles.at(-1)).toHaveFocus();
  await userEvent.tab();
  expect(tiles[0]).toHaveFocus();
  await userEvent.tab();
  expect(tiles[1]).toHaveFocus();
});
