import { AgentConfigController, PENDING_LABEL_NOTICE, type AgentConfigCollaborators } from './agentConfigController';
import type { ConfigVersion } from './adminRecords';
import { apiError } from '../test/fakeApi';
import { makeConfig } from '../test/adminRecords';
import { pending, type Pending } from '../test/pending';

type Versions = { versions?: ConfigVersion[] };

function start() {
  const versionReads: Array<Pending<Versions>> = [];
  const collaborators: AgentConfigCollaborators = {
    listModels: vi.fn(async () => ({ models: ['gpt-4.1', 7] })),
    getConfigVersions: vi.fn(() => {
      const read = pending<Versions>();
      versionReads.push(read);
      return read.promise;
    }),
    saveConfigDraft: vi.fn(async () => ({ registry_state: 'pending' })),
    evaluateConfigVersion: vi.fn(async () => ({})),
    activateConfigVersion: vi.fn(async () => ({})),
    getJob: vi.fn(async (id: string) => ({ id, status: 'READY' })),
    refresh: vi.fn(async () => {}),
    onError: vi.fn(),
  };
  return { model: new AgentConfigController(collaborators), collaborators, versionReads };
}

const flush = () => new Promise((r) => setTimeout(r, 0));
const deep = makeConfig({ name: 'study-deep', model: 'o4-mini', instructions: 'Use exemplos.' });
const speech = makeConfig({ name: 'speech', voice_id: 'pt-BR-Francisca' });

test('the catalogue reads as texts; a choice fills the fields and reads its versions', async () => {
  const t = start();
  await t.model.loadModels();
  const chosen = t.model.select(deep);
  expect(t.model.getState()).toMatchObject({ models: ['gpt-4.1', '7'], selected: deep, model: 'o4-mini', instructions: 'Use exemplos.', versions: [] });
  await flush();
  t.versionReads[0].resolve({ versions: [{ version: 1 }] });
  await chosen;
  expect(t.model.getState().versions).toEqual([{ version: 1 }]);
});

test('a draft of the voice sends its voice; a pending label is noticed after the reload', async () => {
  const t = start();
  void t.model.select(speech);
  t.model.setReason('ajuste');
  t.model.setVoice('pt-BR-Antonio');
  const saved = t.model.saveDraft();
  expect(t.model.getState().working).toBe(true);
  void t.model.saveDraft();
  await flush();
  t.versionReads[1].resolve({ versions: [] });
  await saved;
  expect(t.collaborators.saveConfigDraft).toHaveBeenCalledTimes(1);
  expect(t.collaborators.saveConfigDraft).toHaveBeenCalledWith('speech', { model: 'gpt-4.1', instructions: '', reason: 'ajuste', voice_id: 'pt-BR-Antonio' });
  expect(t.collaborators.refresh).toHaveBeenCalledTimes(1);
  expect(t.collaborators.onError).toHaveBeenLastCalledWith(PENDING_LABEL_NOTICE);
  expect(t.model.getState().working).toBe(false);
});

test('a failed action goes to the error line; a silent one says nothing', async () => {
  const t = start();
  void t.model.select(deep);
  vi.mocked(t.collaborators.activateConfigVersion).mockRejectedValueOnce(apiError(409, 'Versão não aprovada'));
  await t.model.publish({ version: 1 });
  vi.mocked(t.collaborators.activateConfigVersion).mockRejectedValueOnce(apiError(401, 'Sessão encerrada'));
  await t.model.publish({ version: 1 });
  expect(t.collaborators.onError).toHaveBeenCalledTimes(1);
  expect(t.collaborators.onError).toHaveBeenCalledWith('Versão não aprovada');
});

test.each([
  ['a newer choice', (t: ReturnType<typeof start>) => void t.model.select(makeConfig({ name: 'other' }))],
  ['the editor leaving', (t: ReturnType<typeof start>) => t.model.dispose()],
])('after %s, late versions change nothing', async (_, after) => {
  const t = start();
  const late = t.model.select(deep);
  after(t);
  await flush();
  const before = t.model.getState();
  t.versionReads[0].resolve({ versions: [{ version: 9 }] });
  await late;
  expect(t.model.getState()).toBe(before);
});

test('after the editor leaves, a late catalogue or failure changes nothing and tells nobody', async () => {
  const t = start();
  const models = pending<{ models: string[] }>();
  vi.mocked(t.collaborators.listModels).mockReturnValueOnce(models.promise);
  const read = t.model.loadModels();
  const chosen = t.model.select(deep);
  await flush();
  t.model.dispose();
  models.resolve({ models: ['late'] });
  t.versionReads[0].reject(apiError(500, 'fora do ar'));
  await Promise.all([read, chosen]);
  expect(t.model.getState().models).toEqual([]);
  expect(t.collaborators.onError).not.toHaveBeenCalled();
});
