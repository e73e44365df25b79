// The provider as the app uses it: the session's rules are tested on FocusSessionController
// itself; here the wiring to the real host functions (through the fake shell), the window, the
// dialogs and the views.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { appStorage } from '../core/appStorage';
import { raiseNativeBack, raiseNativeResume } from '../core/windowEvents';
import { fakeApi } from '../test/fakeApi';
import { fakeShell, flushMicrotasks } from '../test/fakeShell';
import { storeActiveHunt } from '../test/gameRecords';
import { settle } from '../test/settle';
import { HuntProvider, useHunts, type HuntContextValue } from './HuntProvider';
import { ACTIVE_HUNT_KEY, HUNT_KICKOFF_KEY, readActiveHunt } from './hunts';

vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));
vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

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

async function mount(strict = false) {
  const tree = (
    <HuntProvider moveBoardCard={fakeApi.endpoint('moveBoardCard')}>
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
const panel = () => screen.queryByText('[ FOCO EM CURSO ]');

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  window.localStorage.clear();
  window.location.hash = '';
  fakeShell.reset();
  fakeApi.reset();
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
  fakeApi.answer('startHunt', ([cardId, minutes]: unknown[]) => {
    log.push(`start ${cardId} ${minutes}`);
    return { ok: true };
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('telling the host', () => {
  test.each([
    ['a running session: its deadline and the widget', NOW - 5 * MIN, true, [`schedule ${NOW + 15 * MIN}`, 'widget true']],
    ['an expired session: no deadline, the widget', NOW - 30 * MIN, true, ['schedule null', 'widget true']],
    ['without notification permission: no deadline', NOW - 5 * MIN, false, ['schedule null', 'widget true']],
    ['nothing stored: null and false', null, true, ['schedule null', 'widget false']],
  ])('on mount, %s', async (_name, startedAt, permitted, heard) => {
    fakeShell.answer('notification.is_permission_granted', permitted);
    if (startedAt !== null) storeActiveHunt({ startedAt, plannedMinutes: 20 });
    await mount();
    expect(log.sort()).toEqual(heard);
    if (startedAt !== null) expect(ctx.elapsedSeconds).toBe((NOW - startedAt) / 1000);
  });

  test('host failures go to the native error toast', async () => {
    fakeShell.fail('set_focus_widget', 'Could not open the focus window');
    const errors: string[] = [];
    window.addEventListener('native:error', (e) => errors.push(e.detail));
    storeActiveHunt({ startedAt: NOW });
    await mount();
    expect(errors).toEqual(['Could not open the focus window']);
  });
});

describe('start', () => {
  test('calls the service, stores the record, tells the host, closes the dialog and shows the notice', async () => {
    await mount();
    log = [];
    await act(async () => ctx.openPicker(CARD));
    expect(screen.getByRole('dialog', { name: '[ INICIAR FOCO ]' })).toBeInTheDocument();
    vi.setSystemTime(NOW + 1500);
    let started: boolean | undefined;
    await act(async () => {
      started = await ctx.start(CARD, 15);
    });
    await settle();
    expect(started).toBe(true);
    expect(log[0]).toBe('start c-1 15');
    expect(log.slice(1).sort()).toEqual([`schedule ${NOW + 1500 + 15 * MIN}`, 'widget true']);
    expect(readActiveHunt()).toEqual(ctx.hunt);
    expect(screen.queryByRole('dialog', { name: '[ INICIAR FOCO ]' })).toBeNull();
    expect(screen.getByRole('status')).toHaveTextContent('⚔ Sessão de foco de 15min iniciada: o cronômetro corre no topo.');
  });

  test.each([
    ['the service refuses', () => fakeApi.fail('startHunt', new Error('Tarefa não encontrada.')), 'Tarefa não encontrada.', []],
    [
      'web storage refuses the record after the service accepted',
      () =>
        vi.spyOn(appStorage, 'setItem').mockImplementation(() => {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        }),
      'The quota has been exceeded.',
      [['c-1', CARD.name, 20, 0]],
    ],
  ])('when %s, the alert says why, nothing runs and the dialog stays open', async (_name, refuse, message, aborted) => {
    await mount();
    refuse();
    await act(async () => ctx.openPicker(CARD));
    log = [];
    let started: boolean | undefined;
    await act(async () => {
      started = await ctx.start(CARD, 20);
    });
    await settle();
    expect(started).toBe(false);
    expect(question()).toHaveTextContent(`Falha ao iniciar Sessão de foco: ${message}`);
    expect(fakeApi.callsOf('abortHunt')).toEqual(aborted);
    expect(readActiveHunt()).toBeNull();
    expect(ctx.hunt).toBeNull();
    expect(ctx.busy).toBe(false);
    expect(ctx.pickerOpen).toBe(true);
    expect(log.filter((line) => !line.startsWith('start'))).toEqual([]);
    expect(screen.queryByRole('status')).toBeNull();
  });

  test('starting another card asks in the dialog; cancelling changes nothing and sends nothing', async () => {
    storeActiveHunt({ startedAt: NOW - 8 * MIN });
    await mount();
    const { result } = await begin(() => ctx.start(OTHER, 10));
    expect(question()).toHaveTextContent(
      'Já há uma Sessão de foco em curso. Deseja descartar (perdendo 8min decorridos) e iniciar nova?',
    );
    await click('Cancelar');
    expect(await result).toBe(false);
    expect(fakeApi.names()).toEqual([]);
    expect(readActiveHunt()).toMatchObject({ cardId: 'c-1' });
  });

  test('busy holds while the service is asked', async () => {
    const call = fakeApi.hold('startHunt');
    await mount();
    const { result } = await begin(() => ctx.start(CARD, 20));
    expect(ctx.busy).toBe(true);
    await act(async () => call.resolve({}));
    expect(await result).toBe(true);
    expect(ctx.busy).toBe(false);
  });

  test('an answer that comes after sign-out stores nothing', async () => {
    const call = fakeApi.hold('startHunt');
    const view = await mount();
    const { result } = await begin(() => ctx.start(CARD, 20));
    view.unmount();
    call.resolve({});
    expect(await result).toBe(false);
    expect(readActiveHunt()).toBeNull();
  });
});

describe('seal and abort through the dialogs', () => {
  test('after 4 h 10 min: asks, logs 240, moves the card, shows the notice and closes the panel', async () => {
    storeActiveHunt({ startedAt: NOW - 250 * MIN });
    await mount();
    await act(async () => ctx.openPanel());
    const { result } = await begin(() => ctx.seal());
    expect(question()).toHaveTextContent(
      'Sessão de foco esteve aberta por 4h 10min: provavelmente esquecida. Vou registrar 4h (máximo razoável). Continuar?',
    );
    await click('Registrar 4h');
    expect(fakeApi.callsOf('completeHunt')).toEqual([['c-1', 240]]);
    expect(question()).toHaveTextContent('Selado: +240min registrados na tarefa. Concluir a tarefa também (mover para Done)?');
    await click('Concluir tarefa');
    await result;
    expect(fakeApi.callsOf('moveBoardCard')).toEqual([['c-1', 'Done']]);
    expect(screen.getByRole('status')).toHaveTextContent('Sessão de foco encerrada. +240min registrados na tarefa.');
    expect(panel()).toBeNull();
  });

  test('a failed seal keeps the panel open with the session', async () => {
    fakeApi.fail('completeHunt', new Error('Serviço indisponível'));
    storeActiveHunt({ startedAt: NOW - 12 * MIN });
    await mount();
    await act(async () => ctx.openPanel());
    await begin(() => ctx.seal());
    expect(question()).toHaveTextContent('Falha ao registrar o tempo da sessão: Serviço indisponível');
    expect(panel()).toBeInTheDocument();
  });

  test('abort asks as a destructive question; "Voltar" keeps the session', async () => {
    storeActiveHunt({ startedAt: NOW - 3 * MIN });
    await mount();
    const { result } = await begin(() => ctx.abort());
    expect(question()).toHaveTextContent('Cancelar sessão de foco e descartar 3min decorridos?');
    await click('Voltar');
    await result;
    expect(fakeApi.names()).toEqual([]);
    expect(readActiveHunt()).not.toBeNull();
  });

  test('abort confirmed ends the session and says so', async () => {
    storeActiveHunt({ startedAt: NOW - 3 * MIN, plannedMinutes: 15 });
    await mount();
    await act(async () => ctx.openPanel());
    const { result } = await begin(() => ctx.abort());
    await click('Cancelar');
    await result;
    expect(fakeApi.callsOf('abortHunt')).toEqual([['c-1', '(5) Ler o artigo [10 min]', 15, 3]]);
    expect(ctx.hunt).toBeNull();
    expect(panel()).toBeNull();
    expect(screen.getByRole('status')).toHaveTextContent('Sessão de foco abortada: o tempo decorrido foi descartado.');
  });
});

describe('the widget actions', () => {
  test('"open" opens the panel, other texts are ignored', async () => {
    storeActiveHunt({ startedAt: NOW - 2 * MIN });
    await mount();
    await act(async () => {
      fakeShell.emit('focus-widget:action', 'hide');
      fakeShell.emit('focus-widget:action', 'toString');
    });
    expect(screen.queryByRole('dialog')).toBeNull();
    await act(async () => fakeShell.emit('focus-widget:action', 'open'));
    expect(screen.getByRole('dialog')).toHaveTextContent('[ FOCO EM CURSO ]');
  });

  test('in strict mode each action acts once, and unmounting releases the subscription', async () => {
    storeActiveHunt({ startedAt: NOW - 12 * MIN });
    const view = await mount(true);
    expect(fakeShell.listenerCount('focus-widget:action')).toBe(1);
    await act(async () => fakeShell.emit('focus-widget:action', 'seal'));
    await settle();
    await click('Cancelar');
    expect(fakeApi.callsOf('completeHunt')).toHaveLength(1);
    view.unmount();
    expect(fakeShell.listenerCount('focus-widget:action')).toBe(0);
  });

  test('unmounting before the subscription resolved still releases it', async () => {
    const view = render(
      <HuntProvider moveBoardCard={fakeApi.endpoint('moveBoardCard')}>
        <Probe />
      </HuntProvider>,
    );
    view.unmount();
    await flushMicrotasks();
    expect(fakeShell.listenerCount('focus-widget:action')).toBe(0);
  });
});

describe('the window: other windows, the clock, the back action', () => {
  test('a storage event for the session key replaces the session; a cleared storage ends it', async () => {
    await mount();
    storeActiveHunt({ startedAt: NOW - MIN, cardId: 'c-9' });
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

  test('the derived times follow the ticking clock; resume catches up at once', async () => {
    storeActiveHunt({ startedAt: NOW - (21 * 60 + 5) * 1000, plannedMinutes: 20 });
    await mount();
    expect([ctx.expired, ctx.remainingSeconds, ctx.elapsedMinutes]).toEqual([true, 0, 21]);
    await act(async () => {
      vi.advanceTimersByTime(3000);
    });
    expect(ctx.elapsedSeconds).toBe(21 * 60 + 8);
    vi.setSystemTime(Date.now() + 10 * MIN);
    await act(async () => raiseNativeResume());
    expect(ctx.elapsedSeconds).toBe(31 * 60 + 8);
  });

  test('the back action closes the panel before the picker, and is left alone otherwise', async () => {
    storeActiveHunt({ startedAt: NOW });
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
    expect(panel()).toBeNull();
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
});

describe('notices and the assistant', () => {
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

  test('"Estudar com o Assistente" hands the session over and keeps it running', async () => {
    storeActiveHunt({ startedAt: NOW - MIN, plannedMinutes: 15, url: 'https://a.test' });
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
