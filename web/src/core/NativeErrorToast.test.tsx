import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { expect, it, vi } from 'vitest';

vi.mock('./shell', () => import('../test/fakeShell').then((m) => m.shellModule));

import { fakeShell } from '../test/fakeShell';
import { NativeErrorToast } from './NativeErrorToast';
import { reportNativeError, scheduleFocus } from './native';

it('shows a bare host failure text and an Error alike, the newer one replacing the older', async () => {
  render(<NativeErrorToast />);
  expect(screen.queryByRole('alert')).toBeNull();

  fakeShell.fail('schedule_focus', 'Invalid deadline');
  await act(() => scheduleFocus(null).catch(reportNativeError));
  expect(screen.getByRole('alert')).toHaveTextContent('Invalid deadline');

  act(() => reportNativeError(new Error('Link externo inválido.')));
  expect(screen.getAllByRole('alert')).toHaveLength(1);
  expect(screen.getByRole('alert')).toHaveTextContent('Link externo inválido.');
  expect(screen.queryByText('Invalid deadline')).toBeNull();
});

it('"Fechar" clears the message', async () => {
  render(<NativeErrorToast />);
  act(() => reportNativeError('Could not save session'));
  await userEvent.click(screen.getByRole('button', { name: 'Fechar' }));
  expect(screen.queryByRole('alert')).toBeNull();
});

it('renders markup in a message as text', () => {
  render(<NativeErrorToast />);
  act(() => reportNativeError('<img src=x onerror=alert(1)><b>oi</b>'));
  const alert = screen.getByRole('alert');
  expect(alert).toHaveTextContent('<img src=x onerror=alert(1)><b>oi</b>');
  expect(alert.querySelector('img, b')).toBeNull();
});
