import { act, fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { fakeApi } from '../test/fakeApi';
import { fakeShell } from '../test/fakeShell';
import { settle } from '../test/settle';
import { adminPaths, makeConfig, staffService } from '../test/adminRecords';
import AdminPage from './AdminPage';
import { AgentConfigEditor } from './AgentConfigEditor';
import { PENDING_LABEL_NOTICE, TEST_STOPPED } from './agentConfigController';
import type { AgentConfig, ConfigVersion } from './adminRecords';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));

const CONFIGS: AgentConfig[] = [
  makeConfig({ name: 'study-deep', title: 'Tutor aprofundado', instructions: 'Use exemplos.' }),
  makeConfig({ name: 'speech', title: 'Voz do professor', model: 'tts-pt-br-2', voice_id: 'pt-BR-Francisca' }),
  makeConfig({ name: 'transcription', title: 'Transcrição de voz', model: 'whisper' }),
  makeConfig({ name: 'safety-guard', title: null, version: null, editable: false, layer: 'Sistema' }),
];
const VERSIONS: ConfigVersion[] = [
  { version: 3, config: { model: 'gpt-4.1' } },
  { version: 2, config: { model: 'o4-mini' }, evaluation: { passed: false } },
  { version: 1, config: { model: 'gpt-4.1' }, evaluation: { passed: true } },
];

beforeEach(() => {
  fakeApi.reset();
  fakeShell.reset();
});

afterEach(() => vi.useRealTimers());

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const posts = () => fakeApi.callsOf('admin').filter((args) => args[1] === 'POST');

function answerStaff(extra: Record<string, unknown> = {}) {
  fakeApi.answer(
    'admin',
    staffService({
      access: ['config:read', 'config:write'],
      'GET configs': { results: CONFIGS },
      'GET models': { models: ['gpt-4.1', 'o4-mini'] },
      'GET configs/study-deep': { versions: VERSIONS },
      'GET configs/speech': { versions: [] },
      ...extra,
    }),
  );
}

function renderEditor(canWrite = true) {
  const onError = vi.fn();
  const refresh = vi.fn(async () => {});
  renderStrict(<AgentConfigEditor data={{ results: CONFIGS }} canWrite={canWrite} refresh={refresh} onError={onError} />);
  return { onError, refresh };
}

const versionRow = (n: number) => screen.getByText(`Versão ${n}`).closest('li') as HTMLElement;

describe('AgentConfigEditor', () => {
  it('lists the configurations, offers the catalogue and fills the fields of the one chosen', async () => {
    answerStaff();
    renderEditor();
    await settle();
    expect(button(/safety-guard/)).toHaveTextContent('gpt-4.1 · versão padrão');

    fireEvent.click(button(/Tutor aprofundado/));
    await settle();
    expect(screen.getByRole('combobox', { name: 'Modelo' })).toHaveValue('gpt-4.1');
    expect([...document.querySelectorAll('#admin-model-catalog option')].map((o) => o.getAttribute('value'))).toEqual(['gpt-4.1', 'o4-mini']);
    expect(screen.getByRole('textbox', { name: 'Orientações adicionais' })).toHaveValue('Use exemplos.');
    expect(within(versionRow(3)).getByText('gpt-4.1 · teste pendente')).toBeInTheDocument();
    expect(within(versionRow(2)).getByText('o4-mini · teste reprovado')).toBeInTheDocument();
    expect(within(versionRow(1)).getByText('gpt-4.1 · teste aprovado')).toBeInTheDocument();

    fireEvent.click(button(/safety-guard/));
    await settle();
    expect(screen.getByRole('combobox', { name: 'Modelo' })).toBeDisabled();
    expect(screen.queryByText(/^Versão/)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Salvar rascunho' })).toBeNull();
    // Strict mode reads the catalogue twice at mount; the configuration once, when chosen.
    expect(adminPaths(fakeApi.callsOf('admin'))).toEqual(['models', 'models', 'configs/study-deep']);
  });

  it.each(['.', '..'])('a configuration named "%s" is refused on the error line and the editor stays', async (bad) => {
    answerStaff();
    const onError = vi.fn();
    const configs = [makeConfig({ name: bad, title: 'Estranha' }), ...CONFIGS];
    renderStrict(<AgentConfigEditor data={{ results: configs }} canWrite refresh={vi.fn(async () => {})} onError={onError} />);
    await settle();
    fireEvent.click(button(/Estranha/));
    await settle();
    expect(onError).toHaveBeenLastCalledWith('Identificador inválido.');
    fireEvent.change(screen.getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Ajuste' } });
    onError.mockClear();
    fireEvent.click(button('Salvar rascunho'));
    await settle();
    expect(onError).toHaveBeenLastCalledWith('Identificador inválido.');
    expect(posts()).toEqual([]);
    fireEvent.click(button(/Tutor aprofundado/));
    await settle();
    expect(screen.getByRole('textbox', { name: 'Orientações adicionais' })).toHaveValue('Use exemplos.');
  });

  it('publishes only a version that passed, with a reason of 3 characters', async () => {
    answerStaff();
    renderEditor();
    await settle();
    fireEvent.click(button(/Tutor aprofundado/));
    await settle();
    const publish = (n: number) => within(versionRow(n)).getByRole('button', { name: 'Publicar / reverter' });
    expect([publish(1), publish(2), publish(3)].map((b) => (b as HTMLButtonElement).disabled)).toEqual([true, true, true]);
    fireEvent.change(screen.getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Reverter' } });
    expect([publish(1), publish(2), publish(3)].map((b) => (b as HTMLButtonElement).disabled)).toEqual([false, true, true]);
  });

  it('locks the guidance of speech and transcription and sends a voice only when typed', async () => {
    answerStaff();
    const { refresh } = renderEditor();
    await settle();
    fireEvent.click(button(/Transcrição de voz/));
    await settle();
    expect(screen.getByRole('textbox', { name: 'Orientações adicionais' })).toBeDisabled();
    expect(screen.queryByRole('textbox', { name: 'Identificador da voz' })).toBeNull();

    fireEvent.click(button(/Voz do professor/));
    await settle();
    expect(screen.getByRole('textbox', { name: 'Orientações adicionais' })).toBeDisabled();
    const voice = screen.getByRole('textbox', { name: 'Identificador da voz' });
    expect(voice).toHaveValue('pt-BR-Francisca');
    fireEvent.change(screen.getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Nova voz' } });
    fireEvent.click(button('Salvar rascunho'));
    await settle();
    fireEvent.change(voice, { target: { value: '  ' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Sem voz' } });
    fireEvent.click(button('Salvar rascunho'));
    await settle();
    expect(posts()).toEqual([
      ['configs/speech/versions', 'POST', { model: 'tts-pt-br-2', instructions: '', reason: 'Nova voz', voice_id: 'pt-BR-Francisca' }],
      ['configs/speech/versions', 'POST', { model: 'tts-pt-br-2', instructions: '', reason: 'Sem voz' }],
    ]);
    expect(refresh).toHaveBeenCalledTimes(2);
    expect(screen.getByRole('textbox', { name: 'Motivo' })).toHaveValue('');
  });

  it('follows a test job and reports a stop without a message', async () => {
    vi.useFakeTimers();
    answerStaff({ 'POST configs/study-deep/versions/3/evaluate': { id: 'job-9', kind: 'CONFIG_EVAL', status: 'QUEUED' } });
    fakeApi.answerOnce('getTeachingJob', { id: 'job-9', status: 'RUNNING' });
    fakeApi.answerOnce('getTeachingJob', { id: 'job-9', status: 'CANCELLED' });
    const { onError, refresh } = renderEditor();
    await settle();
    fireEvent.click(button(/Tutor aprofundado/));
    await settle();
    fireEvent.click(within(versionRow(3)).getByRole('button', { name: 'Testar' }));
    await settle();
    expect(posts()).toEqual([['configs/study-deep/versions/3/evaluate', 'POST', {}]]);
    expect(within(versionRow(1)).getByRole('button', { name: 'Testar' })).toBeDisabled();
    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(fakeApi.callsOf('getTeachingJob')).toEqual([['job-9'], ['job-9']]);
    expect(onError).toHaveBeenCalledWith(TEST_STOPPED);
    expect(refresh).not.toHaveBeenCalled();
    expect(within(versionRow(1)).getByRole('button', { name: 'Testar' })).toBeEnabled();
  });
});

describe('publishing from the console', () => {
  it('shows the pending-label notice after the reload and the reselection', async () => {
    answerStaff({ 'POST configs/study-deep/activate': { registry_state: 'pending' } });
    renderStrict(<AdminPage />);
    await settle();
    fireEvent.click(button(/Tutor aprofundado/));
    await settle();
    fireEvent.change(screen.getByRole('combobox', { name: 'Modelo' }), { target: { value: 'o4-mini' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Motivo' }), { target: { value: 'Reverter' } });
    fireEvent.click(within(versionRow(1)).getByRole('button', { name: 'Publicar / reverter' }));
    await settle();
    expect(posts()).toEqual([['configs/study-deep/activate', 'POST', { version: 1, reason: 'Reverter' }]]);
    expect(screen.getByRole('alert')).toHaveTextContent(PENDING_LABEL_NOTICE);
    const gets = adminPaths(fakeApi.callsOf('admin'));
    expect(gets.filter((p) => p === 'configs')).toHaveLength(2);
    expect(gets.filter((p) => p === 'configs/study-deep')).toHaveLength(2);
    expect(screen.getByRole('combobox', { name: 'Modelo' })).toHaveValue('gpt-4.1');
    expect(screen.queryByRole('navigation', { name: 'Páginas' })).toBeNull();
  });
});
