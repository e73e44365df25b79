import { appStorage } from '../core/appStorage';
import { fakeApi } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { makeActiveHunt, storeActiveHunt } from '../test/gameRecords';
import { FocusSessionController, systemClock, type FocusSessionApi, type FocusSessionHost } from './focusSessionController';
import { ACTIVE_HUNT_KEY, HUNT_KICKOFF_KEY, readActiveHunt, type ActiveHunt, type FocusCard } from './hunts';

const NOW = Date.UTC(2026, 5, 15, 15, 0, 0);
const MIN = 60_000;
const CARD: FocusCard = { id: 'c-1', name: '(5) Ler o artigo [10 min]', desc: 'Fonte: https://artigo.test/x) fim' };
const OTHER: FocusCard = { id: 'c-2', title: 'Tarefa do quadro', desc: null };

interface Harness {
  session: FocusSessionController;
  /** Questions asked, each with its confirm label, in order. */
  asked: string[];
  alerts: string[];
  /** Host reports, widget subscription changes and native errors, in order. */
  host: string[];
  emit: (action: string) => void;
  dispose: () => void;
}

/**
 * A connected session over a stored record (or none). `replies` answers the questions in order (a
 * promise answers when it settles); a question beyond them is cancelled.
 */
async function open({ stored, replies = [] }: { stored?: Partial<ActiveHunt>; replies?: Array<boolean | Promise<boolean>> } = {}): Promise<Harness> {
  if (stored) storeActiveHunt(stored);
  const asked: string[] = [];
  const alerts: string[] = [];
  const log: string[] = [];
  let handler: ((action: string) => void) | null = null;
  const host: FocusSessionHost = {
    scheduleFocus: async (hunt) => void log.push(`schedule ${hunt?.cardId ?? null}`),
    setFocusWidget: async (hunt) => void log.push(`widget ${hunt !== null}`),
    listenFocusWidgetAction: async (listener) => {
      handler = listener;
      log.push('listening');
      return () => {
        handler = null;
        log.push('stopped listening');
      };
    },
    reportNativeError: (error) => void log.push(`native error ${String(error)}`),
  };
  const session = new FocusSessionController({
    api: fakeApi.api as unknown as FocusSessionApi,
    host,
    clock: systemClock,
    dialog: {
      confirm: async (message, options) => {
        asked.push(`${message} [${options?.confirmLabel}]`);
        return replies.shift() ?? false;
      },
      alert: (message) => void alerts.push(message),
    },
  });
  const dispose = session.start();
  await flushMicrotasks();
  log.length = 0;
  return { session, asked, alerts, host: log, emit: (action) => handler?.(action), dispose };
}

const state = (h: Harness) => h.session.getState();

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  window.localStorage.clear();
  window.location.hash = '';
  fakeApi.reset();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('start', () => {
  test.each<{
    name: string;
    card: FocusCard;
    minutes: number;
    stored?: Partial<ActiveHunt>;
    replies?: boolean[];
    fails?: string;
    started: boolean;
    asked: string[];
    alerts: string[];
    requests: unknown[][];
    after: Partial<ActiveHunt> | null;
  }>([
    {
      name: 'a new session',
      card: CARD,
      minutes: 15,
      started: true,
      asked: [],
      alerts: [],
      requests: [['c-1', 15]],
      after: { cardId: 'c-1', cardName: CARD.name!, plannedMinutes: 15, startedAt: NOW, url: 'https://artigo.test/x' },
    },
    {
      name: 'a board card, named by its title',
      card: OTHER,
      minutes: 10,
      started: true,
      asked: [],
      alerts: [],
      requests: [['c-2', 10]],
      after: { cardId: 'c-2', cardName: 'Tarefa do quadro', plannedMinutes: 10, url: '' },
    },
    ...[0, 7, 25].map((minutes) => ({
      name: `a duration of ${minutes} minutes`,
      card: CARD,
      minutes,
      started: false,
      asked: [],
      alerts: ['Falha ao iniciar Sessão de foco: Escolha uma duração de 5, 10, 15 ou 20 minutos.'],
      requests: [],
      after: null,
    })),
    {
      name: 'a card without an id',
      card: { name: 'Sem id' },
      minutes: 5,
      started: false,
      asked: [],
      alerts: ['Falha ao iniciar Sessão de foco: A tarefa não tem identificador.'],
      requests: [],
      after: null,
    },
    {
      name: 'a refusal of the service',
      card: CARD,
      minutes: 20,
      fails: 'Tarefa não encontrada.',
      started: false,
      asked: [],
      alerts: ['Falha ao iniciar Sessão de foco: Tarefa não encontrada.'],
      requests: [['c-1', 20]],
      after: null,
    },
    {
      name: 'the card that already runs, restarted without a question',
      card: CARD,
      minutes: 5,
      stored: { startedAt: NOW - 8 * MIN },
      started: true,
      asked: [],
      alerts: [],
      requests: [['c-1', 5]],
      after: { cardId: 'c-1', plannedMinutes: 5, startedAt: NOW },
    },
    {
      name: 'another card while one runs, cancelled',
      card: OTHER,
      minutes: 10,
      stored: { startedAt: NOW - 8 * MIN },
      replies: [false],
      started: false,
      asked: ['Já há uma Sessão de foco em curso. Deseja descartar (perdendo 8min decorridos) e iniciar nova? [Descartar e iniciar]'],
      alerts: [],
      requests: [],
      after: { cardId: 'c-1', startedAt: NOW - 8 * MIN },
    },
    {
      name: 'another card while one runs, confirmed',
      card: OTHER,
      minutes: 10,
      stored: { startedAt: NOW - 8 * MIN },
      replies: [true],
      started: true,
      asked: ['Já há uma Sessão de foco em curso. Deseja descartar (perdendo 8min decorridos) e iniciar nova? [Descartar e iniciar]'],
      alerts: [],
      requests: [['c-2', 10]],
      after: { cardId: 'c-2', plannedMinutes: 10, startedAt: NOW },
    },
  ])('$name', async ({ card, minutes, stored, replies, fails, started, asked, alerts, requests, after }) => {
    if (fails) fakeApi.fail('startHunt', new Error(fails));
    const h = await open({ stored, replies });
    h.session.openPicker(card);
    expect(await h.session.startHunt(card, minutes)).toBe(started);
    expect(h.asked).toEqual(asked);
    expect(h.alerts).toEqual(alerts);
    expect(fakeApi.callsOf('startHunt')).toEqual(requests);
    expect(fakeApi.callsOf('abortHunt')).toEqual([]);
    expect(fakeApi.callsOf('completeHunt')).toEqual([]);
    if (after) {
      expect(state(h).hunt).toMatchObject(after);
      expect(readActiveHunt()).toEqual(state(h).hunt);
    } else {
      expect(state(h).hunt).toBeNull();
      expect(readActiveHunt()).toBeNull();
    }
    // A start that did not happen leaves the dialog open on its card.
    expect(state(h).picker.open).toBe(!started);
    expect(state(h).notice?.text ?? null).toBe(started ? `⚔ Sessão de foco de ${minutes}min iniciada: o cronômetro corre no topo.` : null);
    expect(state(h).phase.kind).toBe(after ? 'running' : 'idle');
    expect(state(h).busy).toBe(false);
  });

  test('stores the record before the host hears of it', async () => {
    const h = await open();
    const order: string[] = [];
    vi.spyOn(appStorage, 'setItem').mockImplementation((key, value) => {
      order.push(`stored ${key}`);
      window.localStorage.setItem(key, value);
    });
    h.session.subscribe(() => order.push(...h.host.splice(0)));
    await h.session.startHunt(CARD, 15);
    expect(order.slice(0, 3)).toEqual(['stored cacada_ativa_v1', 'schedule c-1', 'widget true']);
  });

  test('a record that web storage refuses ends the session on the service and says why', async () => {
    const h = await open();
    vi.spyOn(appStorage, 'setItem').mockImplementation(() => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    });
    h.session.openPicker(CARD);
    expect(await h.session.startHunt(CARD, 15)).toBe(false);
    expect(h.alerts).toEqual(['Falha ao iniciar Sessão de foco: The quota has been exceeded.']);
    expect(fakeApi.names()).toEqual(['startHunt', 'abortHunt']);
    expect(fakeApi.callsOf('abortHunt')).toEqual([['c-1', CARD.name, 15, 0]]);
    expect(state(h)).toMatchObject({ hunt: null, busy: false, notice: null, picker: { open: true, card: CARD } });
    expect(h.host).toEqual([]);
  });

  test('a guided start hands the session to the assistant without a notice', async () => {
    const h = await open();
    expect(await h.session.startHunt(CARD, 20, true)).toBe(true);
    expect(JSON.parse(window.localStorage.getItem(HUNT_KICKOFF_KEY) ?? 'null')).toEqual({
      cardId: 'c-1',
      cardName: CARD.name,
      minutes: 20,
      url: 'https://artigo.test/x',
    });
    expect(window.location.hash).toBe('#/architect');
    expect(state(h).notice).toBeNull();
  });

  test('is starting while it asks and busy only while the service is asked', async () => {
    let replace!: (yes: boolean) => void;
    const h = await open({ stored: { startedAt: NOW - MIN }, replies: [new Promise((resolve) => (replace = resolve))] });
    const phases: string[] = [];
    h.session.subscribe(() => phases.push(`${state(h).phase.kind}${state(h).busy ? ' busy' : ''}`));
    const call = fakeApi.hold('startHunt');
    const result = h.session.startHunt(OTHER, 10);
    await flushMicrotasks();
    expect(state(h)).toMatchObject({ phase: { kind: 'starting', hunt: { cardId: 'c-1' } }, busy: false });
    expect(await h.session.startHunt(CARD, 5)).toBe(false);
    replace(true);
    await call.called;
    expect(state(h).busy).toBe(true);
    call.resolve({});
    expect(await result).toBe(true);
    expect([...new Set(phases)]).toEqual(['starting', 'starting busy', 'running']);
  });
});

describe('seal', () => {
  const MOVE = (logged: number) =>
    `Selado: +${logged}min registrados na tarefa. Concluir a tarefa também (mover para Done)? [Concluir tarefa]`;
  const LONG =
    'Sessão de foco esteve aberta por 4h 10min: provavelmente esquecida. Vou registrar 4h (máximo razoável). Continuar? [Registrar 4h]';

  test.each<{
    name: string;
    age: number;
    replies: boolean[];
    asked: string[];
    logged: unknown[][];
    moved: unknown[][];
    notice: string | null;
    ended: boolean;
  }>([
    { name: 'in the first minute', age: 30_000, replies: [false], asked: [MOVE(0)], logged: [['c-1', 0]], moved: [], notice: 'Sessão de foco encerrada.', ended: true },
    {
      name: 'after 25 min 59 s, moving the card',
      age: 25 * MIN + 59_000,
      replies: [true],
      asked: [MOVE(25)],
      logged: [['c-1', 25]],
      moved: [['c-1', 'Done']],
      notice: 'Sessão de foco encerrada. +25min registrados na tarefa.',
      ended: true,
    },
    { name: 'after exactly 240 min', age: 240 * MIN, replies: [false], asked: [MOVE(240)], logged: [['c-1', 240]], moved: [], notice: 'Sessão de foco encerrada. +240min registrados na tarefa.', ended: true },
    {
      name: 'after 4 h 10 min, confirmed',
      age: 250 * MIN,
      replies: [true, true],
      asked: [LONG, MOVE(240)],
      logged: [['c-1', 240]],
      moved: [['c-1', 'Done']],
      notice: 'Sessão de foco encerrada. +240min registrados na tarefa.',
      ended: true,
    },
    { name: 'after 4 h 10 min, cancelled', age: 250 * MIN, replies: [false], asked: [LONG], logged: [], moved: [], notice: null, ended: false },
  ])('$name', async ({ age, replies, asked, logged, moved, notice, ended }) => {
    const h = await open({ stored: { startedAt: NOW - age }, replies });
    h.session.openPanel();
    await h.session.seal();
    expect(h.asked).toEqual(asked);
    expect(fakeApi.callsOf('completeHunt')).toEqual(logged);
    expect(fakeApi.callsOf('moveBoardCard')).toEqual(moved);
    expect(state(h).notice?.text ?? null).toBe(notice);
    expect(state(h).hunt === null).toBe(ended);
    expect(readActiveHunt() === null).toBe(ended);
    expect(state(h).panelOpen).toBe(!ended);
    expect(h.host).toEqual(ended ? ['schedule null', 'widget false'] : []);
    expect(state(h).phase.kind).toBe(ended ? 'idle' : 'running');
  });

  test.each([
    ['completeHunt', 'Serviço indisponível', false],
    ['moveBoardCard', 'Lista não encontrada', true],
  ])('a failed %s is reported; the session ended only when the time was logged', async (operation, detail, ended) => {
    fakeApi.fail(operation, new Error(detail));
    const h = await open({ stored: { startedAt: NOW - 12 * MIN }, replies: [true] });
    await h.session.seal();
    expect(h.alerts).toEqual([`Falha ao registrar o tempo da sessão: ${detail}`]);
    expect(readActiveHunt() === null).toBe(ended);
    expect(state(h)).toMatchObject({ notice: null, busy: false, phase: { kind: ended ? 'idle' : 'running' } });
  });

  test('takes the minutes from the clock now, not from the last tick', async () => {
    const h = await open({ stored: { startedAt: NOW - MIN } });
    // A hidden window's timers lag: the time moves on without any tick.
    vi.setSystemTime(NOW + 30 * MIN);
    await h.session.seal();
    expect(fakeApi.callsOf('completeHunt')).toEqual([['c-1', 31]]);
  });

  test('without a session it does nothing', async () => {
    const h = await open();
    await h.session.seal();
    expect(fakeApi.names()).toEqual([]);
    expect(h.asked).toEqual([]);
  });
});

describe('abort', () => {
  test.each([
    ['confirmed: ends at once, whatever the service answers', true, 'hold'],
    ['confirmed: a refusal of the service stays silent', true, 'fail'],
    ['kept: nothing is sent', false, 'hold'],
  ] as const)('%s', async (_name, confirmed, service) => {
    if (service === 'hold') fakeApi.hold('abortHunt');
    else fakeApi.fail('abortHunt', new Error('Falhou'));
    const h = await open({ stored: { startedAt: NOW - 7 * MIN - 30_000, plannedMinutes: 15 }, replies: [confirmed] });
    h.session.openPanel();
    await h.session.abort();
    await flushMicrotasks();
    expect(h.asked).toEqual(['Cancelar sessão de foco e descartar 7min decorridos? [Cancelar]']);
    expect(fakeApi.callsOf('abortHunt')).toEqual(confirmed ? [['c-1', '(5) Ler o artigo [10 min]', 15, 7]] : []);
    expect(h.alerts).toEqual([]);
    expect(readActiveHunt() === null).toBe(confirmed);
    expect(state(h).panelOpen).toBe(!confirmed);
    expect(state(h).notice?.text ?? null).toBe(confirmed ? 'Sessão de foco abortada: o tempo decorrido foi descartado.' : null);
  });
});

describe('one operation at a time', () => {
  test('a second start while the first is under way is refused at once', async () => {
    const call = fakeApi.hold('startHunt');
    const h = await open();
    const first = h.session.startHunt(CARD, 20);
    await call.called;
    expect(state(h).busy).toBe(true);
    expect(await h.session.startHunt(OTHER, 5)).toBe(false);
    call.resolve({});
    expect(await first).toBe(true);
    expect(fakeApi.callsOf('startHunt')).toEqual([['c-1', 20]]);
    expect(state(h).hunt?.cardId).toBe('c-1');
  });

  test('the widget\'s "seal" twice sends one request, and "abort" meanwhile is ignored', async () => {
    const call = fakeApi.hold('completeHunt');
    const h = await open({ stored: { startedAt: NOW - 12 * MIN } });
    h.emit('seal');
    h.emit('seal');
    h.emit('abort');
    await flushMicrotasks();
    expect(fakeApi.callsOf('completeHunt')).toHaveLength(1);
    expect(h.asked).toEqual([]);
    call.resolve({});
    await flushMicrotasks();
    expect(fakeApi.callsOf('abortHunt')).toEqual([]);
  });

  test('an abort answered after another window replaced the session aborts nothing', async () => {
    let keep!: (yes: boolean) => void;
    const h = await open({ stored: { startedAt: NOW - 3 * MIN }, replies: [new Promise((resolve) => (keep = resolve))] });
    const abort = h.session.abort();
    storeActiveHunt({ cardId: 'c-9', startedAt: NOW });
    h.session.reloadStored();
    keep(true);
    await abort;
    expect(fakeApi.callsOf('abortHunt')).toEqual([]);
    expect(state(h).hunt?.cardId).toBe('c-9');
  });
});

describe('the widget, the host and the lifetime', () => {
  test('connecting reports the stored session; every change is reported; failures reach the native toast', async () => {
    storeActiveHunt({ startedAt: NOW - 5 * MIN });
    const log: string[] = [];
    const session = new FocusSessionController({
      api: fakeApi.api as unknown as FocusSessionApi,
      host: {
        scheduleFocus: async (hunt) => void log.push(`schedule ${hunt?.cardId ?? null}`),
        setFocusWidget: async () => {
          throw 'Could not open the focus window';
        },
        listenFocusWidgetAction: async () => () => undefined,
        reportNativeError: (error) => void log.push(`native error ${String(error)}`),
      },
      clock: systemClock,
      dialog: { confirm: async () => true, alert: () => undefined },
    });
    expect(log).toEqual([]);
    session.start();
    await flushMicrotasks();
    expect(log).toEqual(['schedule c-1', 'native error Could not open the focus window']);
  });

  test.each([
    ['open', { panelOpen: true }],
    ['hide', { panelOpen: false }],
    ['toString', { panelOpen: false }],
  ])('the widget\'s "%s"', async (action, expected) => {
    const h = await open({ stored: { startedAt: NOW - 2 * MIN } });
    h.emit(action);
    await flushMicrotasks();
    expect(state(h)).toMatchObject(expected);
    expect(fakeApi.names()).toEqual([]);
  });

  test('dispose releases the widget subscription, even one that comes back later', async () => {
    const h = await open();
    h.dispose();
    expect(h.host).toEqual(['stopped listening']);

    let answer!: (unsubscribe: () => void) => void;
    const stopped = vi.fn();
    const session = new FocusSessionController({
      api: fakeApi.api as unknown as FocusSessionApi,
      host: {
        scheduleFocus: async () => undefined,
        setFocusWidget: async () => undefined,
        listenFocusWidgetAction: () => new Promise((resolve) => (answer = resolve)),
        reportNativeError: () => undefined,
      },
      clock: systemClock,
      dialog: { confirm: async () => true, alert: () => undefined },
    });
    session.start()();
    answer(stopped);
    await flushMicrotasks();
    expect(stopped).toHaveBeenCalledTimes(1);
  });

  test('a start answered after dispose stores nothing and reports nothing', async () => {
    const call = fakeApi.hold('startHunt');
    const h = await open();
    const result = h.session.startHunt(CARD, 20);
    await call.called;
    h.dispose();
    call.resolve({});
    expect(await result).toBe(false);
    expect(readActiveHunt()).toBeNull();
    expect(h.alerts).toEqual([]);
    expect(h.host).toEqual(['stopped listening']);
  });

  test('a seal whose question is answered after dispose sends nothing', async () => {
    let answer!: (yes: boolean) => void;
    storeActiveHunt({ startedAt: NOW - 250 * MIN });
    const session = new FocusSessionController({
      api: fakeApi.api as unknown as FocusSessionApi,
      host: { scheduleFocus: async () => undefined, setFocusWidget: async () => undefined, listenFocusWidgetAction: async () => () => undefined, reportNativeError: () => undefined },
      clock: systemClock,
      dialog: { confirm: () => new Promise((resolve) => (answer = resolve)), alert: () => undefined },
    });
    const dispose = session.start();
    const seal = session.seal();
    dispose();
    answer(true);
    await seal;
    expect(fakeApi.names()).toEqual([]);
    expect(readActiveHunt()).not.toBeNull();
  });
});

describe('the clock, other windows and the back action', () => {
  test('ticks every second only while a session runs; tick() catches up at once', async () => {
    const h = await open();
    const idle = state(h).now;
    vi.advanceTimersByTime(5000);
    expect(state(h).now).toBe(idle);
    storeActiveHunt({ startedAt: Date.now() });
    h.session.reloadStored();
    vi.advanceTimersByTime(3000);
    expect(state(h).now - state(h).hunt!.startedAt).toBe(3000);
    vi.setSystemTime(Date.now() + 10 * MIN);
    h.session.tick();
    expect(state(h).now - state(h).hunt!.startedAt).toBe(603_000);
    h.dispose();
    const stopped = state(h).now;
    vi.advanceTimersByTime(5000);
    expect(state(h).now).toBe(stopped);
  });

  test('a stored change from another window replaces the session; a cleared one ends it and closes the panel', async () => {
    const h = await open({ stored: { startedAt: NOW } });
    h.session.openPanel();
    storeActiveHunt({ startedAt: NOW - MIN, cardId: 'c-9' });
    h.session.reloadStored();
    expect(state(h).hunt).toEqual(makeActiveHunt({ startedAt: NOW - MIN, cardId: 'c-9' }));
    expect(h.host).toEqual(['schedule c-9', 'widget true']);
    window.localStorage.removeItem(ACTIVE_HUNT_KEY);
    h.session.reloadStored();
    expect(state(h)).toMatchObject({ hunt: null, panelOpen: false, phase: { kind: 'idle' } });
  });

  test('the back action closes the panel, then the picker, then is left to others', async () => {
    const h = await open({ stored: { startedAt: NOW } });
    h.session.openPicker();
    h.session.openPanel();
    expect([h.session.back(), state(h).panelOpen, state(h).picker.open]).toEqual([true, false, true]);
    expect([h.session.back(), state(h).picker.open]).toEqual([true, false]);
    expect(h.session.back()).toBe(false);
  });

  test('a notice lasts 6 seconds; a new one replaces it and starts its time again', async () => {
    const h = await open();
    await h.session.startHunt(CARD, 5);
    vi.advanceTimersByTime(4000);
    await h.session.startHunt(CARD, 10);
    vi.advanceTimersByTime(5999);
    expect(state(h).notice?.text).toBe('⚔ Sessão de foco de 10min iniciada: o cronômetro corre no topo.');
    vi.advanceTimersByTime(1);
    expect(state(h).notice).toBeNull();
  });

  test('studying with the assistant hands the session over and keeps it running', async () => {
    const h = await open({ stored: { startedAt: NOW - MIN, plannedMinutes: 15, url: 'https://a.test' } });
    h.session.openPanel();
    h.session.studyWithMaster();
    expect(JSON.parse(window.localStorage.getItem(HUNT_KICKOFF_KEY) ?? 'null')).toEqual({
      cardId: 'c-1',
      cardName: '(5) Ler o artigo [10 min]',
      minutes: 15,
      url: 'https://a.test',
    });
    expect(window.location.hash).toBe('#/architect');
    expect(state(h)).toMatchObject({ panelOpen: false, hunt: { cardId: 'c-1' } });
  });
});
