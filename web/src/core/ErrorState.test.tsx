import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { expect, it, vi } from 'vitest';
import { EmptyState } from './EmptyState';
import { ErrorState } from './ErrorState';
import { LoadingState } from './LoadingState';

it('shows the default title, the hint line and nothing optional without detail or retry', () => {
  const { container } = render(<ErrorState />);
  expect(screen.getByText('Não foi possível carregar os dados.')).toBeInTheDocument();
  expect(screen.getByText('Verifique sua conexão e tente novamente.')).toBeInTheDocument();
  expect(screen.getByText('erro de conexão')).toBeInTheDocument();
  expect(screen.queryByRole('button')).toBeNull();
  expect(container.querySelector('.font-mono')).toBeNull();
});

it('shows the detail as text and retries with "Tentar novamente"', async () => {
  const onRetry = vi.fn();
  render(<ErrorState title="Falhou" detail={'<i>HTTP 502</i>'} onRetry={onRetry} />);
  expect(screen.getByText('Falhou')).toBeInTheDocument();
  const detail = screen.getByText('<i>HTTP 502</i>');
  expect(detail).toHaveClass('font-mono');
  expect(detail.querySelector('i')).toBeNull();
  const retry = screen.getByRole('button', { name: 'Tentar novamente' });
  expect(retry).toHaveClass('n-btn', 'n-btn-danger');
  await userEvent.click(retry);
  expect(onRetry).toHaveBeenCalledTimes(1);
});

it.each([
  [{ title: 'Nenhuma nota ainda' }, ['◈', 'Nenhuma nota ainda'], false],
  [{ title: 'Nada aqui', icon: '✦', hint: 'Crie a primeira.' }, ['✦', 'Nada aqui', 'Crie a primeira.'], true],
])('EmptyState %o', (props, texts, hasHint) => {
  const { container } = render(<EmptyState {...props} />);
  for (const text of texts) expect(screen.getByText(text)).toBeInTheDocument();
  expect(screen.getByText('registro vazio')).toBeInTheDocument();
  expect(container.querySelector('p.italic') !== null).toBe(hasHint);
});

it('LoadingState announces its message', () => {
  const { rerender } = render(<LoadingState />);
  expect(screen.getByRole('status')).toHaveTextContent('Carregando seus dados…');
  rerender(<LoadingState message="Gerando aula..." />);
  expect(screen.getByRole('status')).toHaveTextContent('Gerando aula...');
});
