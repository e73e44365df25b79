import { fireEvent, render, screen } from '@testing-library/react';
import { makeActiveHunt } from '../test/gameRecords';
import { FocusSessionPanel, type FocusSessionPanelProps } from './FocusSessionPanel';

const HUNT = makeActiveHunt({ cardName: '(8) Escrever o relatório [25 min]', startedAt: 1 });

function open(props: Partial<FocusSessionPanelProps> = {}) {
  const handlers = { onClose: vi.fn(), onSeal: vi.fn(), onAbort: vi.fn(), onStudy: vi.fn() };
  render(
    <FocusSessionPanel
      hunt={HUNT}
      expired={false}
      elapsedSeconds={7 * 60 + 30}
      elapsedMinutes={7}
      remainingSeconds={12 * 60 + 30}
      busy={false}
      {...handlers}
      {...props}
    />,
  );
  return handlers;
}

test.each<[string, Partial<FocusSessionPanelProps>, string, string, string]>([
  ['running', {}, '[ FOCO EM CURSO ]', '12:30', 'var(--color-accent-200)'],
  [
    'expired',
    { expired: true, elapsedSeconds: 21 * 60 + 5, elapsedMinutes: 21, remainingSeconds: 0 },
    '[ FOCO EXPIRADA ]',
    '+01:05',
    'var(--warn-text)',
  ],
])('%s', (_name, props, kicker, time, colour) => {
  open(props);
  expect(screen.getByRole('dialog', { name: kicker })).toBeInTheDocument();
  expect(screen.getByText('Escrever o relatório')).toBeInTheDocument();
  expect(screen.getByText(`Plano: 20min · Decorrido: ${props.elapsedMinutes ?? 7}min`)).toBeInTheDocument();
  expect(screen.getByText(time)).toHaveStyle({ color: colour });
});

test.each<[string, keyof ReturnType<typeof open>]>([
  ['Registrar tempo', 'onSeal'],
  ['Estudar com o Assistente', 'onStudy'],
  ['Cancelar (descarta o tempo)', 'onAbort'],
])('"%s" calls %s', (name, handler) => {
  const handlers = open();
  fireEvent.click(screen.getByRole('button', { name }));
  expect(handlers[handler]).toHaveBeenCalledTimes(1);
});

test('Escape and the layer close it', () => {
  const { onClose } = open();
  fireEvent.keyDown(document, { key: 'Escape' });
  fireEvent.click(document.querySelector('[data-focus-overlay]') as Element);
  expect(onClose).toHaveBeenCalledTimes(2);
});

test('while busy nothing closes it and every button is disabled', () => {
  const { onClose } = open({ busy: true });
  fireEvent.keyDown(document, { key: 'Escape' });
  fireEvent.click(document.querySelector('[data-focus-overlay]') as Element);
  expect(onClose).not.toHaveBeenCalled();
  for (const name of ['Registrar tempo', 'Estudar com o Assistente', 'Cancelar (descarta o tempo)']) {
    expect(screen.getByRole('button', { name })).toBeDisabled();
  }
});
