import { act, screen } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { ACTIVE_HUNT_KEY } from '../game/hunts';
import { FocusSessionBanner } from './FocusSessionBanner';

const hunts = { hunt: null as unknown, remainingSeconds: 300, elapsedSeconds: 900, expired: false, openPanel: vi.fn() };
vi.mock('../game/HuntProvider', () => ({ useHunts: () => hunts }));

const record = { cardId: 'c-3', cardName: '(8) Lista de física [25 min]', plannedMinutes: 20, startedAt: 1, url: '' };

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.setItem(ACTIVE_HUNT_KEY, JSON.stringify(record));
  hunts.hunt = record;
  hunts.expired = false;
});
afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

test('running: the clean card name, the remaining time and the bar at elapsed / planned', () => {
  renderStrict(<FocusSessionBanner />);
  const banner = screen.getByTitle('Sessão de foco em curso: abrir o painel');
  expect(banner).toHaveTextContent('Sessão de foco');
  expect(banner).toHaveTextContent('Lista de física');
  expect(banner).toHaveTextContent('05:00');
  expect(banner.querySelector('[style*="width: 75%"]')).not.toBeNull();
});

test('expired: the time over the plan and a full bar', () => {
  hunts.expired = true;
  hunts.elapsedSeconds = 20 * 60 + 42;
  renderStrict(<FocusSessionBanner />);
  const banner = screen.getByTitle('Sessão de foco expirada: abrir o painel para registrar tempo');
  expect(banner).toHaveTextContent('+00:42');
  expect(banner.querySelector('[style*="width: 100%"]')).not.toBeNull();
});

test('a session sealed in another window leaves within a second', () => {
  const onTick = vi.fn();
  renderStrict(<FocusSessionBanner onTick={onTick} />);
  expect(screen.getByRole('button')).toBeInTheDocument();
  localStorage.removeItem(ACTIVE_HUNT_KEY);
  act(() => {
    vi.advanceTimersByTime(1000);
  });
  expect(screen.queryByRole('button')).toBeNull();
  expect(onTick).toHaveBeenCalled();
});
