import { act, fireEvent, render, screen } from '@testing-library/react';
import { fakeApi } from '../test/fakeApi';
import { storeActiveHunt } from '../test/gameRecords';
import { settle } from '../test/settle';
import { FocusChip } from './FocusChip';
import { HuntProvider } from './HuntProvider';

const state = vi.hoisted(() => ({ mobile: false }));

vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));
vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('../core/useIsMobile', () => ({ useIsMobile: () => state.mobile }));

const NOW = Date.UTC(2026, 5, 15, 15, 0, 0);

function storeHunt(plannedMinutes: number, ageSeconds: number) {
  storeActiveHunt({ cardName: '(8) Escrever o relatório [25 min]', plannedMinutes, startedAt: NOW - ageSeconds * 1000 });
}

async function mount() {
  render(
    <HuntProvider moveBoardCard={fakeApi.endpoint('moveBoardCard')}>
      <FocusChip />
    </HuntProvider>,
  );
  await settle();
}

const chip = () => screen.queryByTitle('Sessão de foco em curso: abrir o painel');

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  window.localStorage.clear();
  state.mobile = false;
});

afterEach(() => {
  vi.useRealTimers();
});

test('without a session there is no chip', async () => {
  await mount();
  expect(chip()).toBeNull();
});

test.each<[string, number, number, string, string]>([
  ['running', 20, 5 * 60, '15:00', 'var(--color-accent-200)'],
  ['expired after 21:05 of 20', 20, 21 * 60 + 5, '+01:05', 'var(--warn-text)'],
])('%s reads %s', async (_name, planned, age, time, colour) => {
  storeHunt(planned, age);
  await mount();
  expect(chip()).toHaveTextContent('FOCO');
  expect(chip()).toHaveTextContent('Escrever o relatório');
  expect(screen.getByText(time)).toHaveStyle({ color: colour });
  expect(screen.getByTitle('Gerenciar Sessão de foco')).toBeInTheDocument();
});

test('the time follows the provider clock every second', async () => {
  storeHunt(5, 0);
  await mount();
  expect(screen.getByText('05:00')).toBeInTheDocument();
  await act(async () => {
    vi.advanceTimersByTime(1000);
  });
  expect(screen.getByText('04:59')).toBeInTheDocument();
});

test('narrow windows leave the task title out', async () => {
  state.mobile = true;
  storeHunt(20, 60);
  await mount();
  expect(chip()).not.toHaveTextContent('Escrever o relatório');
  expect(chip()).toHaveTextContent('19:00');
});

test('a click opens the session panel', async () => {
  storeHunt(20, 60);
  await mount();
  fireEvent.click(chip() as Element);
  expect(screen.getByRole('dialog', { name: '[ FOCO EM CURSO ]' })).toBeInTheDocument();
});
