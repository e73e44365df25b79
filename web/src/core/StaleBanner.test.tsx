import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { expect, it, vi } from 'vitest';
import { StaleBanner, staleBannerText } from './StaleBanner';

it.each([
  [undefined, 'Conexão instável: exibindo os últimos dados disponíveis. Tentando reconectar.'],
  [new Date(2026, 11, 16, 9, 5).getTime(), 'Conexão instável: exibindo os últimos dados disponíveis (09:05). Tentando reconectar.'],
  [new Date(2026, 11, 16, 23, 59).getTime(), 'Conexão instável: exibindo os últimos dados disponíveis (23:59). Tentando reconectar.'],
  [Number.NaN, 'Conexão instável: exibindo os últimos dados disponíveis. Tentando reconectar.'],
])('since %s reads "%s"', (since, text) => {
  expect(staleBannerText(since)).toBe(text);
});

it('offers "Tentar agora" only with a retry', async () => {
  const onRetry = vi.fn();
  const { rerender } = render(<StaleBanner />);
  expect(screen.getByRole('status')).toHaveTextContent('⚠Conexão instável: exibindo os últimos dados disponíveis. Tentando reconectar.');
  expect(screen.queryByRole('button')).toBeNull();
  rerender(<StaleBanner onRetry={onRetry} />);
  await userEvent.click(screen.getByRole('button', { name: 'Tentar agora' }));
  expect(onRetry).toHaveBeenCalledTimes(1);
});
