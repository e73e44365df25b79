import { act, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { api } from '../core/api';
import { appStorage } from '../core/appStorage';
import { raiseNativeBack, raiseNativeResume } from '../core/windowEvents';
import { fakeShell, flushMicrotasks } from '../test/fakeShell';
import { HuntProvider, useHunts, type HuntContextValue } from './HuntProvider';
import { ACTIVE_HUNT_KEY, HUNT_KICKOFF_KEY, readActiveHunt, type ActiveHunt } from './hunts';

vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));
vi.mock('../core/api', () => ({
  api: {
    startHunt: vi.fn(),
    completeHunt: vi.fn(),
    abortHunt: vi.fn(),
    moveBoardCard: vi.fn(),
    getActiveHuntCards: vi.fn(),
  },
}));

const NOW = Date.UTC(2026, 5, 15, 15, 0, 0);
const MIN = 60_000;
const CARD = { id: 'c-1', name: '(5) Ler o artigo [10 min]', desc: 'Fonte: https://artigo.test/x) fim' };
const OTHER = { id: 'c-2', title: 'Tarefa do quadro', desc: null };

let log: string[];
let ctx: HuntContextValue;

function Probe() {
  ctx = useHunts();
  return null;
}

function storeHunt(hunt: Partial<ActiveHunt> & { startedAt: number }) {
  window.localStorage.setItem(
    ACTIVE_HUNT_KEY,
    JSON.stringify({ cardId: 'c-1', cardName: '(5) Ler o artigo [10 min]', plannedMinutes: 20, url: '', ...hunt }),
  );
}

async function settle() {
  await act(async () => {
    await flushMicrotasks();
  });
}

async function mount(strict = false) {
  const tree = (
    <HuntProvider>
      <Probe />
    </HuntProvider>
  );
  const view = render(strict ? <StrictMode>{tree}</StrictMode> : tree);
  await settle();
  return view;
}

async function click(name: string | RegExp) {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name }));
  });
  await settle();
}

/** Runs an operation of the context without waiting for it (it may wait on a dialog). */
async function begin<T>(operation: () => Promise<T>): Promise<{ result: Promise<T> }> {
  let result!: Promise<T>;
  await act(async () => {
    result = operation();
  });
  await settle();
  return { result };
}

const question = () => screen.queryByRole('alertdialog');

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  window.localStorage.clear();
  window.location.hash = '';
  fakeShell.reset();
  log = [];
  fakeShell.answer('notification.is_permission_granted', true);
  fakeShell.answer('schedule_focus', (args: Record<string, unknown>) => {
    log.push(`schedule ${args.deadline}`);
    return null;
  });
  fakeShell.answer('set_focus_widget', (args: Record<string, unknown>) => {
    log.push(`widget ${args.active}`);
    return null;
  });
  vi.mocked(api.startHunt).mockReset().mockImplementation(async (cardId: string, minutes: number) => {
    log.push(`start ${JSON.stringify({ card_id: cardId, planned_minutes: minutes })}`);
    return { ok: true };
  });
  vi.mocked(api.completeHunt).mockReset().mockResolvedValue({});
  vi.mocked(api.abortHunt).mockReset().mockResolvedValue({});
  vi.mocked(api.moveBoardCard).mockReset().mockResolvedValue({});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('telling the host', () => {
  test('a session stored before the app closed is picked up and reported at once', async () => {
    storeHunt({ startedAt: NOW - 5 * MIN, plannedMinutes: 20 });
    await mount();
    expect(ctx.hunt?.cardId).toBe('c-1');
    expect(ctx.elapsedSeconds).toBe(300);
    expect(ctx.remainingSeconds).toBe(900);
    expect(log.sort()).toEqual([`schedule ${NOW + 15 * MIN}`, 'widget true']);
  });

  test.each<[string, Partial<ActiveHunt> & { startedAt: number }]>([
    ['an expired session', { startedAt: NOW - 30 * MIN, plannedMinutes: 20 }],
  ])('%s is reported without a deadline', async (_name, stored) => {
    storeHunt(stored);
    await mount();
    expect(log.sort()).toEqual(['schedule null', 'widget true']);
  });

  test('with nothing stored the host hears null and false', async () => {
    await mount();
    expect(log.sort()).toEqual(['schedule null', 'widget false']);
  });

  test('host failures go to the native error toast', async () => {
    fakeShell.fail('set_focus_widget', 'Could not open the focus window');
    const errors: string[] = [];
    window.addEventListener('native:error', (e) => errors.push(e.detail));
    storeHunt({ startedAt: NOW });
    await mount();
    expect(errors).toEqual(['Could not open the focus window']);
  });
});

describe('start', () => {
  test('calls the service, stores the record, then tells the host', async () => {
    await mount();
    log = [];
    vi.spyOn(appStorage, 'setItem').mockImplementation((key, value) => {
      log.push(`stored ${key} ${value}`);
      window.localStorage.setItem(key, value);
    });
    await act(async () => ctx.openPicker(CARD));
    vi.setSystemTime(NOW + 1500);
    let started: boolean | undefined;
    await act(async () => {
      started = await ctx.start(CARD, 15);
    });
    await settle();
    expect(started).toBe(true);
    const record = { cardId: 'c-1', cardName: CARD.name, plannedMinutes: 15, startedAt: NOW + 1500, url: 'https://artigo.test/x' };
    expect(log.slice(0, 2)).toEqual([
      'start {"card_id":"c-1","planned_minutes":15}',
      `stored cacada_ativa_v1 ${JSON.stringify(record)}`,
    ]);
    expect(log.slice(2).sort()).toEqual([`schedule ${NOW + 1500 + 15 * MIN}`, 'widget true']);
    expect(ctx.hunt).toEqual(record);
    expect(ctx.pickerOpen).toBe(false);
    expect(screen.getByRole('status')).toHaveTextContent('⚔ Sessão de foco de 15min iniciada: o cronômetro corre no topo.');
  });

  test('without notification permission the alert gets no deadline', async () => {
    fakeShell.answer('notification.is_permission_granted', false);
    await mount();
    log = [];
    await act(async () => {
      await ctx.start(CARD, 5);
    });
    await settle();
    expect(log.slice(1).sort()).toEqual(['schedule null', 'widget true']);
  });

  test('a board card starts with its title as the name', async () => {
    await mount();
    await act(async () => {
      await ctx.start(OTHER, 10);
    });
    expect(readActiveHunt()).toEqual({ cardId: 'c-2', cardName: 'Tarefa do quadro', plannedMinutes: 10, startedAt: NOW, url: '' });
  });

  test('a failed start stores nothing, keeps the dialog open and shows the service detail', async () => {
    vi.mocked(api.startHunt).mockRejectedValue(new Error('Tarefa não encontrada.'));
    await mount();
    log = [];
    await act(async () => ctx.openPicker(CARD));
    let started: boolean | undefined;
    await act(async () => {
      started = await ctx.start(CARD, 20);
    });
    await settle();
    expect(started).toBe(false);
    expect(readActiveHunt()).toBeNull();
    expect(log).toEqual([]);
    expect(ctx.pickerOpen).toBe(true);
    expect(ctx.busy).toBe(false);
    expect(question()).toHaveTextContent('Falha ao iniciar Sessão de foco: Tarefa não encontrada.');
  });

  test.each([0, 25, 7])('a duration of %d minutes is refused without a request', async (minutes) => {
    await mount();
    await act(async () => {
      await ctx.start(CARD, minutes);
    });
    expect(api.startHunt).not.toHaveBeenCalled();
    expect(readActiveHunt()).toBeNull();
  });

  test('starting the card that already runs restarts it without a question', async () => {
    storeHunt({ startedAt: NOW - 8 * MIN });
    await mount();
    await act(async () => {
      await ctx.start(CARD, 5);
    });
    expect(question()).toBeNull();
    expect(readActiveHunt()).toMatchObject({ cardId: 'c-1', plannedMinutes: 5, startedAt: NOW });
  });

  test('starting another card asks first; cancelling changes nothing and sends nothing', async () => {
    storeHunt({ startedAt: NOW - 8 * MIN });
    await mount();
    const { result } = await begin(() => ctx.start(OTHER, 10));
    expect(question()).toHaveTextContent(
      'Já há uma Sessão de foco em curso. Deseja descartar (perdendo 8min decorridos) e iniciar nova?',
    );
    await click('Cancelar');
    expect(await result).toBe(false);
    expect(api.startHunt).not.toHaveBeenCalled();
    expect(readActiveHunt()).toMatchObject({ cardId: 'c-1' });
  });

  test('confirming replaces the running session without telling the service about the old one', async () => {
    storeHunt({ startedAt: NOW - 8 * MIN });
    await mount();
    const { result } = await begin(() => ctx.start(OTHER, 10));
    await click('Descartar e iniciar');
    expect(await result).toBe(true);
    expect(api.abortHunt).not.toHaveBeenCalled();
    expect(api.completeHunt).not.toHaveBeenCalled();
    expect(readActiveHunt()).toMatchObject({ cardId: 'c-2', plannedMinutes: 10 });
  });

  test('a guided start hands the session to the assistant without a notice', async () => {
    await mount();
    await act(async () => {
      await ctx.start(CARD, 20, true);
    });
    expect(JSON.parse(window.localStorage.getItem(HUNT_KICKOFF_KEY) ?? 'null')).toEqual({
      cardId: 'c-1',
      cardName: CARD.name,
      minutes: 20,
      url: 'https://artigo.test/x',
    });
    expect(window.location.hash).toBe('#/architect');
    expect(screen.queryByRole('status')).toBeNull();
  });

  test('a second start while the first is under way is ignored', async () => {
    let answer!: () => void;
    vi.mocked(api.startHunt).mockImplementation(() => new Promise((resolve) => (answer = () => resolve({}))));
    await mount();
    const first = await begin(() => ctx.start(CARD, 20));
    expect(ctx.busy).toBe(true);
    const second = await begin(() => ctx.start(OTHER, 5));
    expect(await second.result).toBe(false);
    await act(async () => answer());
    expect(await first.result).toBe(true);
    expect(api.startHunt).toHaveBeenCalledTimes(1);
    expect(readActiveHunt()).toMatchObject({ cardId: 'c-1' });
    expect(ctx.busy).toBe(false);
  });

  test('an answer that comes after sign-out stores nothing', async () => {
    let answer!: () => void;
    vi.mocked(api.startHunt).mockImplementation(() => new Promise((resolve) => (answer = () => resolve({}))));
    const view = await mount();
    const { result } = await begin(() => ctx.start(CARD, 20));
    view.unmount();
    answer();
    expect(await result).toBe(false);
    expect(readActiveHunt()).toBeNull();
  });
});

describe('seal', () => {
  test.each<[string, number, number]>([
    ['30 seconds', 30_000, 0],
    ['25 minutes', 25 * MIN, 25],
    ['25 minutes 59 seconds', 25 * MIN + 59_000, 25],
    ['exactly 240 minutes', 240 * MIN, 240],
  ])('after %s logs %d minutes without asking about the length', async (_name, age, logged) => {
    storeHunt({ startedAt: NOW - age });
    await mount();
    await act(async () => ctx.openPanel());
    const { result } = await begin(() => ctx.seal());
    expect(api.completeHunt).toHaveBeenCalledWith('c-1', logged);
    expect(readActiveHunt()).toBeNull();
    expect(ctx.hunt).toBeNull();
    expect(question()).toHaveTextContent(`Selado: +${logged}min registrados na tarefa. Concluir a tarefa também (mover para Done)?`);
    await click('Cancelar');
    await result;
    expect(api.moveBoardCard).not.toHaveBeenCalled();
    expect(screen.getByRole('status')).toHaveTextContent(
      logged > 0 ? `Sessão de foco encerrada. +${logged}min registrados na tarefa.` : 'Sessão de foco encerrada.',
    );
    expect(screen.queryByText('[ FOCO EM CURSO ]')).toBeNull();
  });

  test('after 4 h 10 min it asks first and logs 240 on confirm', async () => {
    storeHunt({ startedAt: NOW - 250 * MIN });
    await mount();
    const { result } = await begin(() => ctx.seal());
    expect(question()).toHaveTextContent(
      'Sessão de foco esteve aberta por 4h 10min: provavelmente esquecida. Vou registrar 4h (máximo razoável). Continuar?',
    );
    expect(api.completeHunt).not.toHaveBeenCalled();
    await click('Registrar 4h');
    expect(api.completeHunt).toHaveBeenCalledWith('c-1', 240);
    await click('Concluir tarefa');
    await result;
    expect(api.moveBoardCard).toHaveBeenCalledWith('c-1', 'Done');
    expect(screen.getByRole('status')).toHaveTextContent('Sessão de foco encerrada. +240min registrados na tarefa.');
  });

  test('after 4 h 10 min cancelling keeps the session running and sends nothing', async () => {
    storeHunt({ startedAt: NOW - 250 * MIN });
    await mount();
    const { result } = await begin(() => ctx.seal());
    await click('Cancelar');
    await result;
    expect(api.completeHunt).not.toHaveBeenCalled();
    expect(readActiveHunt()).toMatchObject({ cardId: 'c-1' });
    expect(ctx.hunt).not.toBeNull();
  });

  test('a failed completeHunt keeps the session running and stored', async () => {
    vi.mocked(api.completeHunt).mockRejectedValue(new Error('Serviço indisponível'));
    storeHunt({ startedAt: NOW - 12 * MIN });
    await mount();
    log = [];
    await act(async () => ctx.openPanel());
    await begin(() => ctx.seal());
    expect(question()).toHaveTextContent('Falha ao registrar o tempo da sessão: Serviço indisponível');
    expect(readActiveHunt()).toMatchObject({ cardId: 'c-1' });
    expect(ctx.hunt).not.toBeNull();
    expect(ctx.busy).toBe(false);
    expect(log).toEqual([]);
    expect(screen.getByText('[ FOCO EM CURSO ]')).toBeInTheDocument();
  });

  test('a failed move comes after the session was cleared and no notice follows', async () => {
    vi.mocked(api.moveBoardCard).mockRejectedValue(new Error('Lista não encontrada'));
    storeHunt({ startedAt: NOW - 12 * MIN });
    await mount();
    await begin(() => ctx.seal());
    await click('Concluir tarefa');
    expect(question()).toHaveTextContent('Falha ao registrar o tempo da sessão: Lista não encontrada');
    expect(readActiveHunt()).toBeNull();
    expect(screen.queryByRole('status')).toBeNull();
  });

  test('clearing the session tells the host: no alert, no widget', async () => {
    storeHunt({ startedAt: NOW - 12 * MIN });
    await mount();
    log = [];
    await begin(() => ctx.seal());
    expect(log.sort()).toEqual(['schedule null', 'widget false']);
  });

  test('takes the minutes from the clock now, not from the last tick', async () => {
    storeHunt({ startedAt: NOW - MIN });
    await mount();
    // A hidden window's timers lag: the time moves on without any tick.
    vi.setSystemTime(NOW + 30 * MIN);
    await begin(() => ctx.seal());
    expect(api.completeHunt).toHaveBeenCalledWith('c-1', 31);
  });

  test('without a session it does nothing', async () => {
    await mount();
    await begin(() => ctx.seal());
    expect(api.completeHunt).not.toHaveBeenCalled();
    expect(question()).toBeNull();
  });
});

describe('abort', () => {
  test('asks, then ends the session at once without waiting for the service', async () => {
    vi.mocked(api.abortHunt).mockImplementation(() => new Promise(() => undefined));
    storeHunt({ startedAt: NOW - 7 * MIN - 30_000, plannedMinutes: 15 });
    await mount();
    await act(async () => ctx.openPanel());
    const { result } = await begin(() => ctx.abort());
    expect(question()).toHaveTextContent('Cancelar sessão de foco e descartar 7min decorridos?');
    await click('Cancelar');
    await result;
    expect(api.abortHunt).toHaveBeenCalledWith('c-1', '(5) Ler o artigo [10 min]', 15, 7);
    expect(readActiveHunt()).toBeNull();
    expect(ctx.hunt).toBeNull();
    expect(screen.getByRole('status')).toHaveTextContent('Sessão de foco abortada: o tempo decorrido foi descartado.');
    expect(screen.queryByText('[ FOCO EM CURSO ]')).toBeNull();
  });

  test('keeping the session sends nothing', async () => {
    storeHunt({ startedAt: NOW - 3 * MIN });
    await mount();
    const { result } = await begin(() => ctx.abort());
    await click('Voltar');
    await result;
    expect(api.abortHunt).not.toHaveBeenCalled();
    expect(readActiveHunt()).not.toBeNull();
  });

  test('a refusal of the service stays silent', async () => {
    vi.mocked(api.abortHunt).mockRejectedValue(new Error('Falhou'));
    storeHunt({ startedAt: NOW - 3 * MIN });
    await mount();
    await begin(() => ctx.abort());
    await click('Cancelar');
    expect(question()).toBeNull();
    expect(readActiveHunt()).toBeNull();
  });
});

describe('the widget actions', () => {
  test('"open" opens the panel, other texts are ignored', async () => {
    storeHunt({ startedAt: NOW - 2 * MIN });
    await mount();
    await act(async () => {
      fakeShell.emit('focus-widget:action', 'hide');
      fakeShell.emit('focus-widget:action', 'toString');
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    await act(async () => fakeShell.emit('focus-widget:action', 'open'));
    expect(screen.getByRole('dialog')).toHaveTextContent('[ FOCO EM CURSO ]');
  });

  test('"seal" twice sends one request', async () => {
    storeHunt({ startedAt: NOW - 12 * MIN });
    await mount();
    let answer!: () => void;
    vi.mocked(api.completeHunt).mockImplementation(() => new Promise((resolve) => (answer = () => resolve({}))));
    await act(async () => {
      fakeShell.emit('focus-widget:action', 'seal');
      fakeShell.emit('focus-widget:action', 'seal');
    });
    await settle();
    await act(async () => answer());
    await settle();
    await act(async () => fakeShell.emit('focus-widget:action', 'seal'));
    await settle();
    expect(api.completeHunt).toHaveBeenCalledTimes(1);
  });

  test('"abort" while a seal is under way is ignored', async () => {
    storeHunt({ startedAt: NOW - 12 * MIN });
    await mount();
    vi.mocked(api.completeHunt).mockImplementation(() => new Promise(() => undefined));
    await act(async () => fakeShell.emit('focus-widget:action', 'seal'));
    await act(async () => fakeShell.emit('focus-widget:action', 'abort'));
    await settle();
    expect(question()).toBeNull();
    expect(api.abortHunt).not.toHaveBeenCalled();
  });

  test('in strict mode each action acts once, and unmounting releases the subscription', async () => {
    storeHunt({ startedAt: NOW - 12 * MIN });
    const view = await mount(true);
    expect(fakeShell.listenerCount('focus-widget:action')).toBe(1);
    await act(async () => fakeShell.emit('focus-widget:action', 'seal'));
    await settle();
    await click('Cancelar');
    expect(api.completeHunt).toHaveBeenCalledTimes(1);
    view.unmount();
    expect(fakeShell.listenerCount('focus-widget:action')).toBe(0);
  });

  test('unmounting before the subscription resolved still releases it', async () => {
    const view = render(
      <HuntProvider>
        <Probe />
      </HuntProvider>,
    );
    view.unmount();
    await flushMicrotasks();
    expect(fakeShell.listenerCount('focus-widget:action')).toBe(0);
  });
});

describe('other windows and the clock', () => {
  test('a storage event for the session key replaces the session; a cleared storage ends it', async () => {
    await mount();
    storeHunt({ startedAt: NOW - MIN, cardId: 'c-9' });
    await act(async () => {
      window.dispatchEvent(new StorageEvent('storage', { key: ACTIVE_HUNT_KEY }));
    });
    expect(ctx.hunt?.cardId).toBe('c-9');
    window.localStorage.clear();
    await act(async () => {
      window.dispatchEvent(new StorageEvent('storage', { key: 'unrelated' }));
    });
    expect(ctx.hunt?.cardId).toBe('c-9');
    await act(async () => {
      window.dispatchEvent(new StorageEvent('storage', { key: null }));
    });
    expect(ctx.hunt).toBeNull();
  });

  test('the clock ticks every second only while a session runs; resume catches up at once', async () => {
    await mount();
    const idle = ctx.now;
    await act(async () => {
      vi.advanceTimersByTime(5000);
    });
    expect(ctx.now).toBe(idle);
    storeHunt({ startedAt: Date.now() });
    await act(async () => {
      window.dispatchEvent(new StorageEvent('storage', { key: ACTIVE_HUNT_KEY }));
    });
    await act(async () => {
      vi.advanceTimersByTime(3000);
    });
    expect(ctx.elapsedSeconds).toBe(3);
    vi.setSystemTime(Date.now() + 10 * MIN);
    await act(async () => raiseNativeResume());
    expect(ctx.elapsedSeconds).toBe(603);
  });

  test('an expired session keeps counting', async () => {
    storeHunt({ startedAt: NOW - (21 * 60 + 5) * 1000, plannedMinutes: 20 });
    await mount();
    expect(ctx.expired).toBe(true);
    expect(ctx.remainingSeconds).toBe(0);
    expect(ctx.elapsedMinutes).toBe(21);
  });
});

describe('panel, back action, notices and the assistant', () => {
  test('the back action closes the panel before the picker, and is left alone otherwise', async () => {
    storeHunt({ startedAt: NOW });
    await mount();
    await act(async () => {
      ctx.openPicker();
      ctx.openPanel();
    });
    let taken = false;
    await act(async () => {
      taken = raiseNativeBack();
    });
    expect(taken).toBe(true);
    expect(screen.queryByText('[ FOCO EM CURSO ]')).toBeNull();
    expect(ctx.pickerOpen).toBe(true);
    await act(async () => {
      taken = raiseNativeBack();
    });
    expect(taken).toBe(true);
    expect(ctx.pickerOpen).toBe(false);
    await act(async () => {
      taken = raiseNativeBack();
    });
    expect(taken).toBe(false);
  });

  test('a notice disappears after 6 seconds, or with its close button', async () => {
    await mount();
    await act(async () => {
      await ctx.start(CARD, 5);
    });
    await act(async () => {
      vi.advanceTimersByTime(5999);
    });
    expect(screen.getByRole('status')).toBeInTheDocument();
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(screen.queryByRole('status')).toBeNull();
    await act(async () => {
      await ctx.start(CARD, 10);
    });
    await click('Fechar aviso');
    expect(screen.queryByRole('status')).toBeNull();
  });

  test('studying with the assistant hands the session over and keeps it running', async () => {
    storeHunt({ startedAt: NOW - MIN, plannedMinutes: 15, url: 'https://a.test' });
    await mount();
    await act(async () => ctx.openPanel());
    await click('Estudar com o Assistente');
    expect(JSON.parse(window.localStorage.getItem(HUNT_KICKOFF_KEY) ?? 'null')).toEqual({
      cardId: 'c-1',
      cardName: '(5) Ler o artigo [10 min]',
      minutes: 15,
      url: 'https://a.test',
    });
    expect(window.location.hash).toBe('#/architect');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(readActiveHunt()).not.toBeNull();
  });

  test('useHunts outside the provider fails', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => render(<Probe />)).toThrow('useHunts must be inside HuntProvider');
  });
});
