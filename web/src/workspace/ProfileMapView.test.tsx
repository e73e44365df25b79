import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { makeEvidence, makeProfileMap } from '../test/workspaceRecords';
import { ProfileMapView } from './ProfileMapView';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('../core/apiClient', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/apiClient')>()),
  cacheUserId: () => 'u-ana',
}));

const JOB_KEY = 'qm:profile-job:u-ana';

beforeEach(() => {
  fakeApi.reset();
  localStorage.clear();
  fakeApi.answer('getProfileMap', makeProfileMap());
});

afterEach(() => {
  vi.useRealTimers();
});

const drawing = () => screen.getByRole('group', { name: 'Mapa interativo das suas preferências, objetivos, estudos e interesses' });
const node = (label: string) => within(drawing()).getByRole('button', { name: label });
const explorer = () => screen.getByRole('region', { name: 'Explore seus registros' });
const origin = () => screen.getByRole('region', { name: 'De onde veio' });
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe('following a consolidation job', () => {
  beforeEach(() => {
    vi.useFakeTimers({ shouldAdvanceTime: false });
  });

  test('a stored job is polled at mount; RUNNING asks again after 1.5 s; READY forgets it and reloads the map', async () => {
    localStorage.setItem(JOB_KEY, 'pj-1');
    fakeApi.answerOnce('getTeachingJob', { id: 'pj-1', status: 'RUNNING' }).answer('getTeachingJob', { id: 'pj-1', status: 'READY' });
    render(<ProfileMapView />);
    await settle();
    expect(fakeApi.callsOf('getTeachingJob')).toEqual([['pj-1']]);
    expect(screen.getByRole('button', { name: /Consolidando…/ })).toBeDisabled();
    await advance(1499);
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(1);
    await advance(1);
    await settle();
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(2);
    expect(localStorage.getItem(JOB_KEY)).toBeNull();
    expect(fakeApi.callsOf('getProfileMap')).toHaveLength(2);
    expect(screen.getByRole('button', { name: /Consolidar visão/ })).toBeEnabled();
    await advance(10_000);
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(2);
  });

  test.each([
    ['ERROR without a message', () => fakeApi.answer('getTeachingJob', { id: 'pj-1', status: 'ERROR' }), 'A consolidação foi interrompida.'],
    ['CANCELLED with a message', () => fakeApi.answer('getTeachingJob', { id: 'pj-1', status: 'CANCELLED', error: { message: 'Cancelada pela equipe.' } }), 'Cancelada pela equipe.'],
    ['404', () => fakeApi.fail('getTeachingJob', 404, 'Explicação não encontrada.'), 'Explicação não encontrada.'],
  ])('%s ends the polling, forgets the job and shows the message', async (_name, script, message) => {
    localStorage.setItem(JOB_KEY, 'pj-1');
    script();
    render(<ProfileMapView />);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent(message);
    expect(localStorage.getItem(JOB_KEY)).toBeNull();
    await advance(10_000);
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(1);
    expect(screen.getByRole('button', { name: /Consolidar visão/ })).toBeEnabled();
  });

  test('500 shows the message and asks again after 5 s, keeping the job; unmounting stops it', async () => {
    localStorage.setItem(JOB_KEY, 'pj-1');
    fakeApi.fail('getTeachingJob', 500, 'Fora do ar');
    const { unmount } = render(<ProfileMapView />);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Fora do ar');
    await advance(4999);
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(1);
    await advance(1);
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(2);
    expect(localStorage.getItem(JOB_KEY)).toBe('pj-1');
    unmount();
    await advance(20_000);
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(2);
    expect(localStorage.getItem(JOB_KEY)).toBe('pj-1');
  });

  test('"Consolidar visão" starts a job with a fresh key and follows it; a pending job it just finished is not taken again', async () => {
    fakeApi.answer('consolidateProfile', { id: 'pj-9' });
    fakeApi.answerOnce('getTeachingJob', { id: 'pj-9', status: 'QUEUED' }).answer('getTeachingJob', { id: 'pj-9', status: 'READY' });
    render(<ProfileMapView />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: /Consolidar visão/ }));
    await settle();
    const [[body]] = fakeApi.callsOf('consolidateProfile') as [[{ idempotency_key: string }]];
    expect(body.idempotency_key).toMatch(/^[0-9a-f-]{36}$/);
    expect(localStorage.getItem(JOB_KEY)).toBe('pj-9');
    const reload = fakeApi.hold('getProfileMap');
    await advance(1500);
    await reload.called;
    await settle();
    // The service still names the job for a moment after it ended.
    reload.resolve(makeProfileMap({ pending_job: { id: 'pj-9' } }));
    await settle();
    expect(fakeApi.callsOf('getProfileMap')).toHaveLength(2);
    await advance(10_000);
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(2);
    expect(localStorage.getItem(JOB_KEY)).toBeNull();
  });

  test('a pending job of the map is taken up when none is held', async () => {
    fakeApi.answer('getProfileMap', makeProfileMap({ pending_job: { id: 'pj-srv' } }));
    fakeApi.answer('getTeachingJob', { id: 'pj-srv', status: 'RUNNING' });
    render(<ProfileMapView />);
    await settle();
    expect(fakeApi.callsOf('getTeachingJob')).toEqual([['pj-srv']]);
    expect(localStorage.getItem(JOB_KEY)).toBe('pj-srv');
  });
});

describe('loading the map', () => {
  test('the first answer chooses the first area with evidence; later answers keep the choice', async () => {
    fakeApi.answer('getProfileMap', makeProfileMap({ evidence: [makeEvidence({ group: 'interests' }), makeEvidence({ group: 'goals', text: 'Passar na qualificação' })] }));
    render(<ProfileMapView />);
    expect(screen.getByRole('status')).toHaveTextContent('Reunindo seu mapa…');
    await settle();
    expect(node('Para onde você vai')).toHaveAttribute('aria-pressed', 'true');
    expect(within(explorer()).getByRole('heading', { name: 'Para onde você vai' })).toBeInTheDocument();

    fakeApi.answer('getProfileMap', makeProfileMap({ evidence: [makeEvidence({ group: 'preferences' }), makeEvidence({ group: 'goals' })] }));
    fireEvent.click(screen.getByRole('button', { name: 'Atualizar mapa' }));
    await settle();
    expect(fakeApi.callsOf('getProfileMap')).toHaveLength(2);
    expect(node('Para onde você vai')).toHaveAttribute('aria-pressed', 'true');
  });

  test('a late answer of an older read is dropped', async () => {
    const first = fakeApi.hold('getProfileMap');
    const second = fakeApi.hold('getProfileMap');
    render(<ProfileMapView />);
    fireEvent.click(screen.getByRole('button', { name: 'Atualizar mapa' }));
    await second.called;
    second.resolve(makeProfileMap({ name: 'Nova Leitura' }));
    await settle();
    first.resolve(makeProfileMap({ name: 'Velha Leitura' }));
    await settle();
    expect(screen.getByRole('heading', { name: 'Nova, este é o seu mapa.' })).toBeInTheDocument();
  });

  test('a failed read shows the error and keeps the map shown', async () => {
    render(<ProfileMapView />);
    await settle();
    fakeApi.fail('getProfileMap', 503, 'Mapa indisponível');
    fireEvent.click(screen.getByRole('button', { name: 'Atualizar mapa' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Mapa indisponível');
    expect(drawing()).toBeInTheDocument();
  });

  test('a three-word name greets its first word; a long first word is cut in the hub only', async () => {
    fakeApi.answer('getProfileMap', makeProfileMap({ name: 'Ziv Vovur Ridur' }));
    const { unmount } = render(<ProfileMapView />);
    await settle();
    expect(screen.getByRole('heading', { name: 'Ziv, este é o seu mapa.' })).toBeInTheDocument();
    expect(within(drawing()).getByText('Ziv')).toBeInTheDocument();
    unmount();
    fakeApi.answer('getProfileMap', makeProfileMap({ name: 'Maximilianoaugusto Silva' }));
    render(<ProfileMapView />);
    await settle();
    expect(screen.getByRole('heading', { name: 'Maximilianoaugusto, este é o seu mapa.' })).toBeInTheDocument();
    expect(within(drawing()).getByText('Maximilianoaug')).toBeInTheDocument();
  });

  test('evidence renders as plain text; an outdated summary and an unavailable memory store are said', async () => {
    fakeApi.answer(
      'getProfileMap',
      makeProfileMap({
        summary_status: 'outdated',
        memory_available: false,
        evidence: [makeEvidence({ text: '<img src=x onerror=alert(1)>' })],
        summary: { introduction: 'Olá', claims: [{ title: '<b>T</b>', detail: 'D', evidence_ids: [] }] },
      }),
    );
    const { container } = render(<ProfileMapView />);
    await settle();
    expect(within(explorer()).getByText('<img src=x onerror=alert(1)>')).toBeInTheDocument();
    expect(screen.getByText('<b>T</b>')).toBeInTheDocument();
    expect(container.querySelector('img, b')).toBeNull();
    expect(screen.getByText('Seus registros mudaram. Consolide a visão para atualizar as interpretações.')).toBeInTheDocument();
    expect(screen.getByText('As memórias estão indisponíveis neste momento. As evidências das suas trilhas continuam visíveis.')).toBeInTheDocument();
  });
});

describe('the map', () => {
  test('an area chosen by keyboard clears the selection; an item shows its origin', async () => {
    fakeApi.answer(
      'getProfileMap',
      makeProfileMap({
        evidence: [
          makeEvidence({ id: 'p1', text: 'Respostas curtas', memory_id: 'mem-1' }),
          makeEvidence({ id: 'o1', group: 'learning', kind: 'observed_learning', text: 'Exercícios de Cálculo', correct: 9, opportunities: 12, track_id: 't1', updated_at: null, created_at: '2026-12-14' }),
        ],
      }),
    );
    render(<ProfileMapView />);
    await settle();
    fireEvent.click(within(explorer()).getByRole('button', { name: /Respostas curtas/ }));
    expect(within(origin()).getByRole('button', { name: 'Corrigir' })).toBeInTheDocument();
    fireEvent.keyDown(node('O que está construindo'), { key: 'Enter' });
    expect(node('O que está construindo')).toHaveAttribute('aria-pressed', 'true');
    expect(within(origin()).getByText('Você participa desta visão.')).toBeInTheDocument();
    fireEvent.keyDown(node('Seus interesses'), { key: ' ' });
    expect(node('Seus interesses')).toHaveAttribute('aria-pressed', 'true');
    expect(within(explorer()).getByText('Ainda não há registros nesta área. Você pode compartilhar uma preferência ou criar uma trilha.')).toBeInTheDocument();
    fireEvent.keyDown(node('O que está construindo'), { key: 'Enter' });

    fireEvent.click(within(explorer()).getByRole('button', { name: /Exercícios de Cálculo/ }));
    expect(within(origin()).getByRole('heading', { name: 'Evidência de exercícios' })).toBeInTheDocument();
    expect(within(origin()).getByText('14 de dezembro')).toBeInTheDocument();
    expect(within(origin()).getByText(/^9 acertos em 12 observações\./)).toBeInTheDocument();
    expect(within(origin()).getByRole('link', { name: 'Abrir estudos' })).toHaveAttribute('href', '#/study');
    expect(within(origin()).queryByRole('button', { name: 'Corrigir' })).toBeNull();
  });

  test('"Esquecer" asks first, then deletes the memory and reloads', async () => {
    fakeApi.answer('getProfileMap', makeProfileMap({ evidence: [makeEvidence({ id: 'p1', text: 'Gato Fubá', memory_id: 'mem 1' })] }));
    render(<ProfileMapView />);
    await settle();
    fireEvent.click(within(explorer()).getByRole('button', { name: /Gato Fubá/ }));
    fireEvent.click(within(origin()).getByRole('button', { name: 'Esquecer' }));
    const confirm = screen.getByRole('alertdialog');
    expect(within(confirm).getByText('Esta memória deixará de ser usada no seu mapa e nas próximas respostas.')).toBeInTheDocument();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Esquecer' }));
    await settle();
    expect(fakeApi.callsOf('deleteMemory')).toEqual([['mem 1']]);
    expect(fakeApi.callsOf('getProfileMap')).toHaveLength(2);
  });

  test('the automatic refresh is saved; a failure keeps the box as the map has it', async () => {
    fakeApi.answer('getProfileMap', makeProfileMap({ automatic: null }));
    render(<ProfileMapView />);
    await settle();
    const box = screen.getByRole('checkbox', { name: /Atualizar com meus estudos/ });
    expect(box).toBeChecked();
    fireEvent.click(box);
    await settle();
    expect(fakeApi.callsOf('configureProfileRefresh')).toEqual([[false]]);
    expect(box).not.toBeChecked();
    fakeApi.fail('configureProfileRefresh', 500, 'Não salvou');
    fireEvent.click(box);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Não salvou');
    expect(box).not.toBeChecked();
  });

  test('claims list their evidence, with "Registro alterado" for one the map lacks', async () => {
    fakeApi.answer(
      'getProfileMap',
      makeProfileMap({ evidence: [makeEvidence({ id: 'a', text: 'Estuda à noite' })], summary: { claims: [{ title: 'Noites', detail: 'Rende à noite', evidence_ids: ['a', 'gone'] }] } }),
    );
    render(<ProfileMapView />);
    await settle();
    const claim = screen.getByRole('article', { name: 'Noites' });
    expect(within(claim).getAllByRole('listitem').map((li) => li.textContent)).toEqual(['Estuda à noite', 'Registro alterado']);
  });
});

describe('the review dialog', () => {
  const withClaim = () =>
    fakeApi.answer(
      'getProfileMap',
      makeProfileMap({
        evidence: [makeEvidence({ id: 'p1', text: 'Prefere vídeos', memory_id: 'mem-7' })],
        summary: { claims: [{ title: 'Aprende vendo', detail: 'Você aprende com vídeos.', evidence_ids: ['p1'] }] },
      }),
    );
  const dialog = () => screen.getByRole('dialog', { name: 'Revisar registro' });
  const field = () => within(dialog()).getByRole('textbox', { name: 'Sua preferência ou correção' });
  const confirmButton = () => within(dialog()).getByRole('button', { name: 'Confirmar registro' });

  test('a claim sends confirmProfile with the untrimmed text once it has 3 characters', async () => {
    withClaim();
    render(<ProfileMapView />);
    await settle();
    fireEvent.click(within(screen.getByRole('article', { name: 'Aprende vendo' })).getByRole('button', { name: 'Revisar e confirmar' }));
    expect(field()).toHaveValue('Você aprende com vídeos.');
    fireEvent.change(field(), { target: { value: '  ab  ' } });
    expect(confirmButton()).toBeDisabled();
    fireEvent.change(field(), { target: { value: ' abc ' } });
    fireEvent.click(confirmButton());
    await settle();
    expect(fakeApi.callsOf('confirmProfile')).toEqual([[{ text: ' abc ' }]]);
    expect(fakeApi.callsOf('updateMemory')).toEqual([]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(fakeApi.callsOf('getProfileMap')).toHaveLength(2);
  });

  test('"Corrigir" on an item with a memory sends the memory update; a failure keeps the dialog with the message', async () => {
    withClaim();
    fakeApi.failOnce('updateMemory', 500, 'Não gravou');
    render(<ProfileMapView />);
    await settle();
    fireEvent.click(within(explorer()).getByRole('button', { name: /Prefere vídeos/ }));
    fireEvent.click(within(origin()).getByRole('button', { name: 'Corrigir' }));
    fireEvent.change(field(), { target: { value: 'Prefere textos curtos ' } });
    fireEvent.click(confirmButton());
    await settle();
    expect(within(dialog()).getByRole('alert')).toHaveTextContent('Não gravou');
    fireEvent.click(confirmButton());
    await settle();
    expect(fakeApi.callsOf('updateMemory')).toEqual([
      ['mem-7', { data: 'Prefere textos curtos ', metadata: { user_confirmed: true } }],
      ['mem-7', { data: 'Prefere textos curtos ', metadata: { user_confirmed: true } }],
    ]);
    expect(fakeApi.callsOf('confirmProfile')).toEqual([]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  test('"Compartilhar uma preferência" opens it empty; the close button and Escape drop it', async () => {
    render(<ProfileMapView />);
    await settle();
    fireEvent.click(within(origin()).getByRole('button', { name: 'Compartilhar uma preferência' }));
    expect(field()).toHaveValue('');
    expect(confirmButton()).toBeDisabled();
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Fechar revisão' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(within(origin()).getByRole('button', { name: 'Compartilhar uma preferência' }));
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('the journey', () => {
  test('lists journey items and tracks; "Ver evidência" of a past summary opens the area of its record', async () => {
    fakeApi.answer(
      'getProfileMap',
      makeProfileMap({
        evidence: [
          makeEvidence({ id: 'p1', group: 'preferences' }),
          makeEvidence({ id: 'j1', group: 'journey', kind: 'card_completion', text: 'Fechou a sequência', created_at: '2026-12-14' }),
          makeEvidence({ id: 't1', group: 'learning', kind: 'study_track', text: 'Trilha Cálculo', created_at: '2026-12-15' }),
        ],
        history: [{ id: 'h1', created_at: '2026-12-01', claims: [{ title: 'Começo', detail: 'Primeiros passos', evidence_ids: ['j1'] }, { title: 'Sem registro', evidence_ids: ['x'] }] }],
      }),
    );
    render(<ProfileMapView />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Trajetória' }));
    expect(screen.getByText('1 de dezembro · 2 interpretações')).toBeInTheDocument();
    const timeline = screen.getByRole('list', { name: 'Sua trajetória' });
    expect(within(timeline).getAllByRole('listitem').map((li) => li.textContent)).toEqual([
      '15 de dezembroTrilha CálculoTrilha de estudo',
      '14 de dezembroFechou a sequênciaTarefa concluída',
    ]);
    const [, nothing] = screen.getAllByRole('button', { name: 'Ver evidência' });
    fireEvent.click(nothing);
    expect(screen.getByRole('list', { name: 'Sua trajetória' })).toBeInTheDocument();
    fireEvent.click(screen.getAllByRole('button', { name: 'Ver evidência' })[0]);
    expect(node('Seus interesses')).toHaveAttribute('aria-pressed', 'true');
    expect(within(origin()).getByText('Fechou a sequência')).toBeInTheDocument();
  });

  test('an empty journey says how it fills', async () => {
    render(<ProfileMapView />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Trajetória' }));
    expect(screen.getByText('Seu caminho aparece aqui conforme você estudar e concluir tarefas.')).toBeInTheDocument();
  });
});
