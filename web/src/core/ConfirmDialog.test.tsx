import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { ConfirmDialog } from './ConfirmDialog';
import { useDialog, type DialogControls, type DialogOptions } from './useDialog';

function renderDialogs() {
  const controls: { current: DialogControls | null } = { current: null };
  function Harness() {
    const dialogs = useDialog();
    controls.current = dialogs;
    return (
      <>
        <button type="button">Fora</button>
        <ConfirmDialog dialog={dialogs.dialog} onConfirm={dialogs.handleConfirm} onCancel={dialogs.handleCancel} />
      </>
    );
  }
  const view = render(<Harness />);
  const open = (type: 'alert' | 'confirm', message: string, options?: DialogOptions) => {
    let answer!: Promise<boolean>;
    act(() => {
      answer = type === 'alert' ? controls.current!.showAlert(message, options) : controls.current!.showConfirm(message, options);
    });
    return answer;
  };
  return { ...view, controls, open };
}

const backdrop = () => document.querySelector<HTMLElement>('[data-dialog-backdrop]')!;

const closes: Record<string, () => Promise<unknown>> = {
  Escape: () => userEvent.keyboard('{Escape}'),
  Enter: () => userEvent.keyboard('{Enter}'),
  backdrop: () => userEvent.click(backdrop()),
  'close button': () => userEvent.click(screen.getByRole('button', { name: 'Fechar' })),
  OK: () => userEvent.click(screen.getByRole('button', { name: 'OK' })),
  Confirmar: () => userEvent.click(screen.getByRole('button', { name: 'Confirmar' })),
  Cancelar: () => userEvent.click(screen.getByRole('button', { name: 'Cancelar' })),
};

describe('ConfirmDialog with useDialog', () => {
  it.each([
    ['alert', 'Escape', false],
    ['alert', 'Enter', true],
    ['alert', 'backdrop', true],
    ['alert', 'close button', true],
    ['alert', 'OK', true],
    ['confirm', 'Escape', false],
    // Enter is not a confirmation: it presses the focused "Cancelar".
    ['confirm', 'Enter', false],
    ['confirm', 'backdrop', false],
    ['confirm', 'close button', false],
    ['confirm', 'Confirmar', true],
    ['confirm', 'Cancelar', false],
  ] as const)('%s closed with %s answers %s', async (type, how, expected) => {
    const { open } = renderDialogs();
    const answer = open(type, 'Excluir a nota?');
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
    await closes[how]();
    await expect(answer).resolves.toBe(expected);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it.each([
    ['alert', 'OK'],
    ['confirm', 'Cancelar'],
  ] as const)('a %s starts with the focus on "%s"', (type, label) => {
    const { open } = renderDialogs();
    void open(type, 'Mensagem');
    expect(screen.getByRole('button', { name: label })).toHaveFocus();
  });

  it.each([
    {
      type: 'alert',
      options: undefined,
      title: 'Erro',
      buttons: ['Fechar', 'OK'],
      tone: 'bad',
      confirmClass: 'n-btn-primary',
    },
    {
      type: 'confirm',
      options: undefined,
      title: 'Confirmar',
      buttons: ['Fechar', 'Cancelar', 'Confirmar'],
      tone: 'warn',
      confirmClass: 'n-btn-primary',
    },
    {
      type: 'confirm',
      options: { title: 'Excluir cartão', confirmLabel: 'Excluir', cancelLabel: 'Manter', destructive: true },
      title: 'Excluir cartão',
      buttons: ['Fechar', 'Manter', 'Excluir'],
      tone: 'bad',
      confirmClass: 'n-btn-danger',
    },
  ] as const)('shows $type with title "$title"', ({ type, options, title, buttons, tone, confirmClass }) => {
    const { open } = renderDialogs();
    void open(type, 'Mensagem', options);
    const dialog = screen.getByRole('alertdialog', { name: title });
    expect(dialog).toHaveAccessibleDescription('Mensagem');
    const names = Array.from(dialog.querySelectorAll('button')).map((b) => b.getAttribute('aria-label') ?? b.textContent);
    expect(names).toEqual(buttons);
    expect(dialog.querySelector('[data-tone]')).toHaveAttribute('data-tone', tone);
    expect(screen.getByRole('button', { name: buttons[buttons.length - 1] })).toHaveClass('n-btn', confirmClass);
  });

  it('a destructive confirmation starts on "Cancelar", so Enter does not confirm', async () => {
    const { open } = renderDialogs();
    const answer = open('confirm', 'Apagar tudo?', { destructive: true });
    expect(screen.getByRole('button', { name: 'Cancelar' })).toHaveFocus();
    await userEvent.keyboard('{Enter}');
    await expect(answer).resolves.toBe(false);
  });

  it('settles a replaced dialog with false and keeps the new one open', async () => {
    const { open } = renderDialogs();
    const first = open('confirm', 'Primeira');
    const second = open('alert', 'Segunda');
    await expect(first).resolves.toBe(false);
    expect(screen.getByRole('alertdialog', { name: 'Erro' })).toHaveAccessibleDescription('Segunda');
    await userEvent.click(screen.getByRole('button', { name: 'OK' }));
    await expect(second).resolves.toBe(true);
  });

  it('settles an open dialog with false when its owner unmounts', async () => {
    const { open, unmount } = renderDialogs();
    const answer = open('confirm', 'Sair?');
    unmount();
    await expect(answer).resolves.toBe(false);
  });

  it('gives the focus back and keeps Tab inside while open', async () => {
    const { open } = renderDialogs();
    const outside = screen.getByRole('button', { name: 'Fora' });
    outside.focus();
    void open('confirm', 'Mensagem');
    await userEvent.tab();
    expect(screen.getByRole('button', { name: 'Confirmar' })).toHaveFocus();
    await userEvent.tab();
    expect(screen.getByRole('button', { name: 'Fechar' })).toHaveFocus();
    await userEvent.tab({ shift: true });
    expect(screen.getByRole('button', { name: 'Confirmar' })).toHaveFocus();
    await userEvent.keyboard('{Escape}');
    expect(outside).toHaveFocus();
  });

  it('shows the message as text, never as markup', () => {
    const { open } = renderDialogs();
    void open('alert', '<b>negrito</b>\nlinha 2');
    const dialog = screen.getByRole('alertdialog');
    expect(dialog.querySelector('b')).toBeNull();
    expect(dialog).toHaveTextContent('<b>negrito</b>');
  });

  it('ignores settling when nothing is open', () => {
    const { controls } = renderDialogs();
    expect(() => act(() => controls.current!.handleConfirm())).not.toThrow();
    expect(controls.current!.dialog).toBeNull();
  });
});
