import { fakeApi } from '../test/fakeApi';
import { makeMission, makeShadow } from '../test/gameRecords';
import { MISSION_CATALOGUE, type ShadowView } from './automationSummary';
import { AutomationsController, MESSAGE_MS, type AutomationsApi } from './automationsController';

const ana = makeShadow({ id: 'a', name: 'Ana' });
const bia = makeShadow({ id: 'b', name: 'Bia' });
const caio = makeShadow({ id: 'c', name: 'Caio' });
const RECON = MISSION_CATALOGUE[1];

function setUp() {
  fakeApi.reset();
  const refresh = vi.fn();
  const controller = new AutomationsController({ api: fakeApi.api as unknown as AutomationsApi, refresh });
  return { controller, refresh, message: () => controller.getState().message };
}

afterEach(() => vi.useRealTimers());

describe('activation', () => {
  it('activates one, reports it, reloads, and clears the message after 3000 ms', async () => {
    vi.useFakeTimers();
    const { controller, refresh, message } = setUp();
    const done = controller.activate(ana);
    expect(controller.getState().actingOn).toBe('a');
    await done;
    expect(fakeApi.callsOf('invokeShadow')).toEqual([['a']]);
    expect(message()).toEqual({ kind: 'ok', text: 'Ana ativada.' });
    await vi.advanceTimersByTimeAsync(0);
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(controller.getState().actingOn).toBeNull();
    vi.advanceTimersByTime(MESSAGE_MS - 1);
    expect(message()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(message()).toBeNull();
  });

  it('a second message restarts the clock', async () => {
    vi.useFakeTimers();
    const { controller, message } = setUp();
    await controller.activate(ana);
    vi.advanceTimersByTime(2000);
    fakeApi.fail('invokeShadow', 500, 'fora do ar');
    await controller.activate(bia);
    vi.advanceTimersByTime(2000);
    expect(message()).toEqual({ kind: 'err', text: 'Falha ao ativar: fora do ar' });
    vi.advanceTimersByTime(1000);
    expect(message()).toBeNull();
  });

  it('a double press sends once', async () => {
    const { controller } = setUp();
    const held = fakeApi.hold('invokeShadow');
    const first = controller.activate(ana);
    void controller.activate(ana);
    held.resolve({});
    await first;
    expect(fakeApi.callsOf('invokeShadow')).toHaveLength(1);
  });

  it('a selection of every idle automation is one bulk request and leaves bulk mode', async () => {
    const { controller, refresh, message } = setUp();
    fakeApi.answer('invokeAllShadows', { invoked: 2, loyalty_gained: 2, shadows: [{ name: 'Ana', promoted_to: 'B' }] });
    controller.toggleBulk();
    controller.selectAll([ana, bia]);
    await controller.activateSelected([ana, bia]);
    expect(fakeApi.names()).toEqual(['invokeAllShadows']);
    expect(fakeApi.callsOf('invokeAllShadows')).toEqual([['IDLE']]);
    expect(message()?.text).toBe('2 automações ativadas (+2 lealdade).');
    expect(controller.getState()).toMatchObject({ bulkMode: false, bulkBusy: false });
    expect(controller.getState().selected.size).toBe(0);
    await Promise.resolve();
    expect(refresh).toHaveBeenCalled();
  });

  it('part of the idle ones goes one request each; a failure keeps bulk mode and the selection', async () => {
    const { controller, message } = setUp();
    fakeApi.answer('invokeShadow', (args: unknown[]) => (args[0] === 'b' ? Promise.reject(new Error('sem energia')) : {}));
    controller.toggleBulk();
    controller.toggleSelected(ana);
    controller.toggleSelected(bia);
    await controller.activateSelected([ana, bia, caio]);
    expect(fakeApi.callsOf('invokeShadow')).toEqual([['a'], ['b']]);
    expect(message()).toEqual({ kind: 'err', text: 'Falha ao ativar: sem energia' });
    expect(controller.getState().bulkMode).toBe(true);
    expect([...controller.getState().selected]).toEqual(['a', 'b']);
  });

  it('a selected automation that left the idle ones is not activated again', async () => {
    const { controller, message } = setUp();
    controller.toggleBulk();
    controller.selectAll([ana, bia, caio]);
    // Bia went on a mission meanwhile: the current idle ones are Ana and Caio.
    await controller.activateSelected([ana, caio, makeShadow({ id: 'd' })]);
    expect(fakeApi.callsOf('invokeShadow')).toEqual([['a'], ['c']]);
    expect(message()?.text).toBe('2 automações ativadas.');
  });

  it('activate all reports promotions and its failure', async () => {
    const { controller, message } = setUp();
    fakeApi.answerOnce('invokeAllShadows', { invoked: 1, loyalty_gained: 1, shadows: [{ name: 'Ana', promoted_to: 'C' }] });
    controller.toggleBulk();
    await controller.activateAll();
    expect(message()?.text).toBe('👑 Ana ascendeu ao rank C');
    expect(controller.getState().bulkMode).toBe(false);
    fakeApi.fail('invokeAllShadows', 503, 'indisponível');
    controller.toggleBulk();
    await controller.activateAll();
    expect(message()).toEqual({ kind: 'err', text: 'Falha na ativação em grupo: indisponível' });
    expect(controller.getState().bulkMode).toBe(true);
  });
});

describe('missions', () => {
  it('a failed single deploy keeps the chooser with the failure inside it; a second try closes it', async () => {
    const { controller, refresh, message } = setUp();
    controller.openChooser({ kind: 'one', shadow: ana });
    fakeApi.failOnce('deployMission', 409, 'Automação ocupada');
    await controller.deploy(RECON, [ana]);
    expect(controller.getState().chooserError).toBe('Falha ao enviar: Automação ocupada');
    expect(message()).toBeNull();
    expect(controller.getState().chooser).not.toBeNull();
    expect(refresh).not.toHaveBeenCalled();
    await controller.deploy(RECON, [ana]);
    expect(fakeApi.callsOf('deployMission')[1]).toEqual(['a', { mission_type: 'RECON', difficulty: 1, duration_hours: 2 }]);
    expect(message()).toEqual({ kind: 'ok', text: 'Ana → reconhecimento (2h).' });
    expect(controller.getState()).toMatchObject({ chooser: null, chooserError: null });
  });

  it('a list of one takes the single path', async () => {
    const { controller } = setUp();
    controller.toggleBulk();
    controller.toggleSelected(ana);
    controller.openChooser({ kind: 'many', shadows: [ana] });
    await controller.deploy(MISSION_CATALOGUE[2], [ana, bia]);
    expect(fakeApi.names()).toEqual(['deployMission']);
    expect(controller.getState()).toMatchObject({ chooser: null, bulkMode: false });
  });

  const bulkCases: [number, number, string, string][] = [
    [2, 1, 'err', '2 missões enviadas, 1 falha.'],
    [1, 0, 'ok', '1 missão enviada.'],
    [0, 1, 'err', 'Nenhuma missão enviada: automações indisponíveis.'],
    [0, 0, 'err', 'Nenhuma missão enviada.'],
  ];
  it.each(bulkCases)('bulk deploy of %i sent and %i failed closes the chooser and bulk mode', async (sent, failed, kind, text) => {
    const { controller, message } = setUp();
    fakeApi.answer('deployMissionsBulk', { deployed: Array(sent).fill({}), failed: Array(failed).fill({}) });
    controller.toggleBulk();
    controller.openChooser({ kind: 'many', shadows: [ana, bia, caio] });
    await controller.deploy(MISSION_CATALOGUE[0], [ana, bia, caio]);
    expect(message()).toEqual({ kind, text });
    expect(controller.getState()).toMatchObject({ chooser: null, bulkMode: false, bulkBusy: false });
  });

  it('sends one entry per automation still idle; a failed request keeps the chooser', async () => {
    const { controller, message } = setUp();
    controller.openChooser({ kind: 'many', shadows: [ana, bia, caio] });
    fakeApi.failOnce('deployMissionsBulk', 500, 'erro interno');
    await controller.deploy(MISSION_CATALOGUE[3], [ana, caio]);
    expect(fakeApi.callsOf('deployMissionsBulk')).toEqual([
      [
        [
          { shadow_id: 'a', mission_type: 'TRAINING', difficulty: 2, duration_hours: 3, rewards: {} },
          { shadow_id: 'c', mission_type: 'TRAINING', difficulty: 2, duration_hours: 3, rewards: {} },
        ],
      ],
    ]);
    expect(controller.getState().chooserError).toBe('Falha no envio em massa: erro interno');
    expect(message()).toBeNull();
    expect(controller.getState().chooser).not.toBeNull();
  });

  // [the send, its answer, the panel's message afterwards]
  const closedMeanwhile: [string, 'one' | 'many', boolean, { kind: string; text: string }][] = [
    ['a single send that fails', 'one', false, { kind: 'err', text: 'Falha ao enviar: fora do ar' }],
    ['a single send that works', 'one', true, { kind: 'ok', text: 'Ana → reconhecimento (2h).' }],
    ['a bulk send that fails', 'many', false, { kind: 'err', text: 'Falha no envio em massa: fora do ar' }],
    ['a bulk send that works', 'many', true, { kind: 'ok', text: '2 missões enviadas.' }],
  ];
  it.each(closedMeanwhile)('%s after its chooser closed reports once in the panel and leaves a chooser opened since', async (_what, kind, works, expected) => {
    const { controller, refresh, message } = setUp();
    const operation = kind === 'one' ? 'deployMission' : 'deployMissionsBulk';
    const held = fakeApi.hold(operation);
    controller.openChooser(kind === 'one' ? { kind: 'one', shadow: ana } : { kind: 'many', shadows: [ana, bia] });
    const sending = controller.deploy(RECON, [ana, bia, caio]);
    controller.closeChooser();
    controller.openChooser({ kind: 'one', shadow: caio });
    // A pick in the new chooser while the first send runs sends nothing.
    await controller.deploy(RECON, [ana, bia, caio]);
    if (works) held.resolve(kind === 'one' ? {} : { deployed: [{}, {}], failed: [] });
    else held.reject(new Error('fora do ar'));
    await sending;
    expect(fakeApi.names()).toEqual([operation]);
    expect(fakeApi.callsOf(operation)).toHaveLength(1);
    expect(message()).toEqual(expected);
    expect(controller.getState()).toMatchObject({ chooser: { kind: 'one', shadow: caio }, chooserError: null });
    await Promise.resolve();
    expect(refresh).toHaveBeenCalledTimes(works ? 1 : 0);
  });
});

describe('collection', () => {
  const ready: ShadowView[] = [{ shadow: ana, mission: makeMission({ shadow_id: 'a' }), state: 'READY' }];

  it('keeps the automations that were ready for the result, and reloads', async () => {
    const { controller, refresh } = setUp();
    const result = { resolved_count: 1, outcomes: [{ shadow_id: 'a', success: true, rewards: { shadow_xp: 10 } }] };
    fakeApi.answer('resolveMissions', result);
    controller.openCollect(0);
    expect(controller.getState().collect.phase).toBe('closed');
    controller.openCollect(1);
    const done = controller.collect(ready);
    void controller.collect(ready);
    expect(controller.getState().collecting).toBe(true);
    await done;
    expect(fakeApi.callsOf('resolveMissions')).toHaveLength(1);
    expect(controller.getState().collect).toEqual({ phase: 'result', result, rows: ready });
    expect(controller.getState().collecting).toBe(false);
    await Promise.resolve();
    expect(refresh).toHaveBeenCalled();
  });

  it('a failure closes the dialog with its message; a dialog closed meanwhile stays closed', async () => {
    const { controller, message } = setUp();
    fakeApi.failOnce('resolveMissions', 500, 'tempo esgotado');
    controller.openCollect(1);
    await controller.collect(ready);
    expect(controller.getState().collect.phase).toBe('closed');
    expect(message()).toEqual({ kind: 'err', text: 'Falha: tempo esgotado' });

    controller.openCollect(1);
    const held = fakeApi.hold('resolveMissions');
    const done = controller.collect(ready);
    controller.closeCollect();
    held.resolve({ resolved_count: 1, outcomes: [] });
    await done;
    expect(controller.getState()).toMatchObject({ collect: { phase: 'closed' }, collecting: false });
  });
});
