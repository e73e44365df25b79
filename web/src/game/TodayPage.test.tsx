import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { ApiError } from '../core/apiClient';
import { CACHE_PREFIX } from '../core/cachedRead';
import type { LiveEvent } from '../core/eventStream';
import { fakeApi } from '../test/fakeApi';
import { makeHuntCard, makeProfile, makeQuest } from '../test/gameRecords';
import { liveStream } from '../test/liveStream';
import { settle as settleTree } from '../test/settle';
import type { GameProfile } from '../core/gameProfile';
import TodayPage from './TodayPage';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

vi.mock('../core/apiClient', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/apiClient')>()),
  getAuthToken: () => liveStream.token,
  cacheUserId: () => 'u-ana',
}));

const hunts = vi.hoisted(() => ({ openPicker: vi.fn() }));
vi.mock('./HuntProvider', () => ({ useHunts: () => hunts }));

const native = vi.hoisted(() => ({ sendSystemNotification: vi.fn() }));
vi.mock('../core/native', () => native);

const NOW = new Date(2026, 2, 10, 9, 0, 0);
const HOUR = 3_600_000;

const profile = makeProfile({ gold: 0 });
const doingCard = makeHuntCard();
const emergency = makeQuest({ id: 'q-9', quest_type: 'EMERGENCY', title: 'Entregar o relatório', objective: 'Enviar o PDF', reward_exp: 150, penalty: { exp: 60 } });

// One day of the service: each operation answers its value, or fails with an error given instead.
function day(over: Record<string, unknown> = {}) {
  const answers: Record<string, unknown> = {
    getGameProfile: profile,
    getGamePenalties: [],
    getDailySurvival: { target_met: true, cards_completed: 2 },
    getGameSkills: [],
    getGameShadows: [],
    getGameMissions: [],
    getGameQuests: [],
    getGameExpLog: [],
    getRecurringQuests: [],
    getActiveHuntCards: { doing: [doingCard], to_do: [] },
    triggerSync: { status: 'ok' },
    ...over,
  };
  for (const [name, answer] of Object.entries(answers)) serve(name, answer);
}

function serve(name: string, answer: unknown) {
  if (answer instanceof Error) fakeApi.fail(name, answer);
  else fakeApi.answer(name, answer);
}

const calls = (name: string) => fakeApi.callsOf(name).length;
const outage = () => new ApiError('Service Unavailable', 503);

// Moves the fake clock on, then lets the page finish what that started.
async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
  await settleTree();
}

async function mount() {
  const view = render(<TodayPage />);
  await settle();
  return view;
}

function cacheProfile(data: GameProfile, ageMs: number) {
  localStorage.setItem(`${CACHE_PREFIX}u-ana:game:profile`, JSON.stringify({ at: Date.now() - ageMs, data }));
}

let visibility: DocumentVisibilityState;

function push(event: Partial<LiveEvent> & { event_type: string }) {
  act(() => liveStream.push(event));
}

const recent = () => within(screen.getByRole('region', { name: 'Atividade recente' }));
const incompleteRow = () => screen.queryByRole('alert');

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  visibility = 'visible';
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
  liveStream.install();
  localStorage.clear();
  fakeApi.reset();
  hunts.openPicker.mockClear();
  native.sendSystemNotification.mockClear();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  day();
});

afterEach(() => {
  liveStream.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
  window.location.hash = '';
});

describe('TodayPage loads', () => {
  it('shows the loading state, then the day', async () => {
    render(<TodayPage />);
    expect(screen.getByText('Carregando seus dados…')).toBeInTheDocument();
    await settle();
    expect(screen.getByRole('heading', { name: 'Bom dia.' })).toBeInTheDocument();
    expect(screen.getByText('Nível 7 · 340 pontos para o nível 8')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Estudante Persistente' })).toBeInTheDocument();
    expect(screen.getByText('Atividade diária cumprida · 2 tarefas concluídas hoje.')).toBeInTheDocument();
    expect(incompleteRow()).not.toBeInTheDocument();
    expect(screen.queryByText(/Conexão instável/)).not.toBeInTheDocument();
  });

  it('asks for the local date of the day, the active quests and 15 history lines', async () => {
    await mount();
    expect(fakeApi.callsOf('getDailySurvival')[0]).toEqual(['2026-03-10']);
    expect(fakeApi.callsOf('getGameQuests')[0]).toEqual(['ACTIVE']);
    expect(fakeApi.callsOf('getGameExpLog')[0]).toEqual([15]);
  });

  it('stores the answered profile for the next outage', async () => {
    await mount();
    const stored = JSON.parse(localStorage.getItem(`${CACHE_PREFIX}u-ana:game:profile`) ?? 'null');
    expect(stored).toEqual({ at: NOW.getTime(), data: profile });
  });

  it('shows a cached profile of 3 hours ago under the stale banner when the profile read fails', async () => {
    cacheProfile({ ...profile, title: 'Do cache' }, 3 * HOUR);
    day({ getGameProfile: outage() });
    await mount();
    expect(screen.getByRole('heading', { name: 'Do cache' })).toBeInTheDocument();
    expect(screen.getByText('Conexão instável: exibindo os últimos dados disponíveis (06:00). Tentando reconectar.')).toBeInTheDocument();
    expect(incompleteRow()).not.toBeInTheDocument();
  });

  it('lists the profile as missing when the cached one is older than 24 hours', async () => {
    cacheProfile({ ...profile, title: 'Velho demais' }, 25 * HOUR);
    day({ getGameProfile: outage() });
    await mount();
    expect(screen.getByText('Quillmark não encontrou o registro da sua conta. Verifique o data-layer.')).toBeInTheDocument();
    expect(screen.queryByText('Velho demais')).not.toBeInTheDocument();
    expect(incompleteRow()).toHaveTextContent('Registros incompletos: profile. Quillmark segue tentando.');
    expect(screen.queryByText(/Conexão instável/)).not.toBeInTheDocument();
  });

  it('does not fall back to the cached profile when the read is forbidden', async () => {
    cacheProfile(profile, HOUR);
    day({ getGameProfile: new ApiError('Forbidden', 403) });
    await mount();
    expect(screen.getByText(/não encontrou o registro da sua conta/)).toBeInTheDocument();
    expect(incompleteRow()).toHaveTextContent('Registros incompletos: profile.');
  });

  it('keeps the shown profile when a later read fails without a cache entry', async () => {
    await mount();
    localStorage.clear();
    serve('getGameProfile', outage());
    fireEvent.click(screen.getByRole('button', { name: /^Sync/ }));
    await settle();
    expect(screen.getByRole('heading', { name: 'Estudante Persistente' })).toBeInTheDocument();
    expect(incompleteRow()).toHaveTextContent('Registros incompletos: profile.');
  });

  it('names every failed record and clears them on the next full reload that succeeds', async () => {
    day({ getGamePenalties: outage(), getGameSkills: outage(), getRecurringQuests: outage() });
    await mount();
    expect(incompleteRow()).toHaveTextContent('Registros incompletos: penalties, skills, recurring. Quillmark segue tentando.');

    day();
    fireEvent.click(within(incompleteRow() as HTMLElement).getByRole('button', { name: 'Tentar agora' }));
    await settle();
    expect(incompleteRow()).not.toBeInTheDocument();
  });

  it('clears a skills failure through the primary load of the next full reload', async () => {
    day({ getGameSkills: outage(), triggerSync: outage() });
    await mount();
    expect(incompleteRow()).toHaveTextContent('Registros incompletos: skills.');
    serve('getGameSkills', [{ id: 1, skill_name: 'Leitura Ativa', skill_level: 2, exp: 1, exp_to_next: 2 }]);
    act(() => window.dispatchEvent(new Event('focus')));
    await settle(350);
    expect(incompleteRow()).not.toBeInTheDocument();
    expect(screen.getByText('Leitura Ativa')).toBeInTheDocument();
  });

  it('shows the error with a retry when no user can read anything', async () => {
    const refused = new ApiError('Sessão sem usuário — entre novamente', 401);
    day({ getGameProfile: refused, getGamePenalties: refused, getDailySurvival: refused });
    await mount();
    expect(screen.getByText('Não foi possível carregar os dados.')).toBeInTheDocument();
    expect(screen.getByText('Sessão sem usuário — entre novamente')).toBeInTheDocument();
    day();
    fireEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
    await settle();
    expect(screen.getByRole('heading', { name: 'Estudante Persistente' })).toBeInTheDocument();
  });

  it('syncs the board in the background at mount, then reloads everything', async () => {
    await mount();
    expect(fakeApi.callsOf('triggerSync')).toEqual([[]]);
    expect(calls('getGameProfile')).toBe(2);
  });

  it('stays quiet when the background sync fails', async () => {
    day({ triggerSync: outage() });
    await mount();
    expect(calls('getGameProfile')).toBe(1);
    expect(incompleteRow()).not.toBeInTheDocument();
  });

  it('forces a sync with the button and shows the time of the last load', async () => {
    await mount();
    const button = screen.getByRole('button', { name: 'Sync 09:00' });
    expect(button).toHaveAttribute('title', 'Sincronizado às 09:00');
    vi.setSystemTime(new Date(2026, 2, 10, 9, 12));
    fireEvent.click(button);
    await settle();
    expect(fakeApi.callsOf('triggerSync').at(-1)).toEqual([true]);
    expect(screen.getByRole('button', { name: 'Sync 09:12' })).toHaveAttribute('title', 'Sincronizado às 09:12');
  });

  it('names a failed sync in the tooltip until a sync works again', async () => {
    await mount();
    serve('triggerSync', outage());
    vi.setSystemTime(new Date(2026, 2, 10, 9, 12));
    fireEvent.click(screen.getByRole('button', { name: /^Sync/ }));
    await settle();
    expect(screen.getByRole('button', { name: /^Sync/ })).toHaveAttribute('title', 'Falha ao sincronizar às 09:12');

    serve('triggerSync', { status: 'ok' });
    vi.setSystemTime(new Date(2026, 2, 10, 9, 15));
    fireEvent.click(screen.getByRole('button', { name: /^Sync/ }));
    await settle();
    expect(screen.getByRole('button', { name: 'Sync 09:15' })).toHaveAttribute('title', 'Sincronizado às 09:15');
  });

  it('names a failed background sync in the tooltip', async () => {
    day({ triggerSync: outage() });
    await mount();
    expect(screen.getByRole('button', { name: 'Sync 09:00' })).toHaveAttribute('title', 'Falha ao sincronizar às 09:00');
  });

  it('says the daily record is unavailable when the service is down, instead of syncing forever', async () => {
    day({ getDailySurvival: outage() });
    await mount();
    expect(screen.getByText('Atividade diária indisponível')).toBeInTheDocument();
    expect(screen.queryByText('Atividade diária: sincronizando…')).not.toBeInTheDocument();
    serve('getDailySurvival', { target_met: false, cards_completed: 0 });
    act(() => window.dispatchEvent(new Event('focus')));
    await settle(350);
    expect(screen.getByText('Atividade diária pendente')).toBeInTheDocument();
  });

  it('counts the hours left on a debuff from the clock at each refresh', async () => {
    day({ getGamePenalties: [{ id: 1, penalty_type: 'FADIGA', severity: 1, expires_at: new Date(NOW.getTime() + 5 * HOUR).toISOString() }] });
    await mount();
    expect(screen.getByText('expira em 5h')).toBeInTheDocument();
    vi.setSystemTime(NOW.getTime() + 2 * HOUR);
    act(() => window.dispatchEvent(new Event('focus')));
    await settle(350);
    expect(screen.getByText('expira em 3h')).toBeInTheDocument();
  });

  it('reloads after a failed forced sync too', async () => {
    await mount();
    const before = calls('getGameProfile');
    serve('triggerSync', outage());
    fireEvent.click(screen.getByRole('button', { name: /^Sync/ }));
    await settle();
    expect(calls('getGameProfile')).toBe(before + 1);
  });
});

describe('TodayPage after midnight', () => {
  it('runs the mount sequence again for the new date on the next refresh', async () => {
    vi.setSystemTime(new Date(2026, 2, 10, 23, 59, 40));
    await mount();
    expect(fakeApi.callsOf('getDailySurvival').map((c) => c[0])).toEqual(['2026-03-10', '2026-03-10']);
    const syncs = calls('triggerSync');

    await settle(30_000 + 350);
    expect(fakeApi.callsOf('getDailySurvival').at(-1)).toEqual(['2026-03-11']);
    expect(calls('triggerSync')).toBe(syncs + 1);
  });

  it('reloads when the host resumes, also while hidden', async () => {
    await mount();
    visibility = 'hidden';
    const loads = calls('getGameProfile');
    act(() => window.dispatchEvent(new Event('native:resume')));
    await settle(350);
    expect(calls('getGameProfile')).toBe(loads + 1);
  });

  it('refreshes without a new sync on the same day', async () => {
    await mount();
    const syncs = calls('triggerSync');
    const loads = calls('getGameProfile');
    await settle(30_000 + 350);
    expect(calls('getGameProfile')).toBe(loads + 1);
    expect(calls('triggerSync')).toBe(syncs);
  });
});

describe('TodayPage next step', () => {
  it('proposes the doing card and starts its focus session on it', async () => {
    await mount();
    const step = within(screen.getByRole('region', { name: 'Próximo passo' }));
    expect(step.getByText('EM DOING')).toHaveClass('n-chip-info');
    expect(step.getByText('Dificuldade 5')).toBeInTheDocument();
    expect(step.getByText('Lista de exercícios de física')).toBeInTheDocument();
    expect(step.getByText('Em Doing · 25min já investidos.')).toBeInTheDocument();
    fireEvent.click(step.getByRole('button', { name: 'Iniciar Sessão de foco' }));
    expect(hunts.openPicker).toHaveBeenCalledWith(doingCard);
  });

  it('puts an emergency quest first and fetches no cards while it exists', async () => {
    day({ getGameQuests: [{ id: 'q-1', quest_type: 'DAILY', title: 'Revisar cartões' }, emergency] });
    await mount();
    const step = within(screen.getByRole('region', { name: 'Próximo passo' }));
    expect(step.getByText('EMERGÊNCIA')).toHaveClass('n-chip-bad');
    expect(step.getByText('Entregar o relatório')).toBeInTheDocument();
    expect(step.getByText('Enviar o PDF')).toBeInTheDocument();
    expect(step.getByText('+150 pontos')).toBeInTheDocument();
    expect(step.getByText('falha: 60 pontos')).toBeInTheDocument();
    expect(screen.getByText('Nível 7 · 340 pontos para o nível 8, e uma meta urgente exige atenção.')).toBeInTheDocument();
    await settle(30_000 + 350);
    expect(calls('getActiveHuntCards')).toBe(0);

    fireEvent.click(step.getByRole('button', { name: 'Iniciar Sessão de foco' }));
    expect(hunts.openPicker).toHaveBeenCalledWith(null);
  });

  it('fetches the cards again after each load', async () => {
    await mount();
    const fetched = calls('getActiveHuntCards');
    expect(fetched).toBeGreaterThan(0);
    await settle(30_000 + 350);
    expect(calls('getActiveHuntCards')).toBe(fetched + 1);
  });

  it('has no next step when the card fetch fails', async () => {
    day({ getActiveHuntCards: outage() });
    await mount();
    expect(screen.queryByRole('region', { name: 'Próximo passo' })).not.toBeInTheDocument();
    expect(incompleteRow()).not.toBeInTheDocument();
  });

  it('hands the question to the assistant', async () => {
    await mount();
    fireEvent.click(screen.getByRole('button', { name: 'Perguntar ao Assistente' }));
    expect(window.location.hash).toBe('#/architect');
  });
});

describe('TodayPage live events', () => {
  async function mountLive() {
    await mount();
    act(() => liveStream.open());
    await settle(350);
  }

  it('keeps the newest six events in the feed and at most eight recent rows', async () => {
    day({ getGameExpLog: Array.from({ length: 15 }, (_, i) => ({ id: `x${i}`, amount: 10, source_detail: `Linha ${i}` })) });
    await mountLive();
    expect(recent().getAllByRole('listitem')).toHaveLength(8);
    for (let i = 1; i <= 7; i += 1) push({ id: `e${i}`, event_type: 'CARD', event: 'CREATED', metadata: { name: `Tarefa ${i}` } });
    const texts = recent()
      .getAllByRole('listitem')
      .map((li) => li.textContent);
    expect(texts).toHaveLength(8);
    expect(texts.slice(0, 6).map((t) => /Tarefa (\d)/.exec(t ?? '')?.[1])).toEqual(['7', '6', '5', '4', '3', '2']);
    expect(texts[6]).toContain('Linha 0');
  });

  it('adds nothing for SYNC, which only refreshes', async () => {
    await mountLive();
    const loads = calls('getGameProfile');
    push({ event_type: 'SYNC', event: 'REQUIRED', metadata: { reason: 'connected' } });
    await settle(350);
    expect(recent().queryAllByRole('listitem')).toHaveLength(0);
    expect(calls('getGameProfile')).toBe(loads + 1);
  });

  it('reloads on the game events it follows', async () => {
    await mountLive();
    const loads = calls('getGameProfile');
    push({ event_type: 'CARD', event: 'MOVED', metadata: { name: 'Lista' } });
    await settle(350);
    expect(calls('getGameProfile')).toBe(loads + 1);
    expect(recent().getByText('Tarefa “Lista” moveu de lista')).toBeInTheDocument();
  });

  it('shows a notice for a failed mission and sends it to the desktop while hidden', async () => {
    await mountLive();
    visibility = 'hidden';
    push({ id: 'm1', event_type: 'MISSION', event: 'RESOLVED', metadata: { shadow_name: 'Revisor', success: false } });
    const notice = screen.getByText('⚠️ Revisor falhou na missão.').closest('[role="status"]') as HTMLElement;
    expect(within(notice).getByText('QUILLMARK')).toBeInTheDocument();
    expect(native.sendSystemNotification).toHaveBeenCalledWith('QUILLMARK', 'Revisor falhou na missão.');
    expect(recent().getByText('Revisor falhou na missão')).toBeInTheDocument();

    await settle(5999);
    expect(screen.getByText('⚠️ Revisor falhou na missão.')).toBeInTheDocument();
    await settle(1);
    expect(screen.queryByText('⚠️ Revisor falhou na missão.')).not.toBeInTheDocument();
  });

  it('keeps the desktop quiet while the app is shown, and closes the notice on request', async () => {
    await mountLive();
    push({ event_type: 'INVENTORY', event: 'ITEM_OBTAINED', metadata: { name: 'Caneta dourada', rarity: 'RARO' } });
    expect(native.sendSystemNotification).not.toHaveBeenCalled();
    expect(screen.getByText('🎁 Item: Caneta dourada (RARO)')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Fechar aviso' }));
    expect(screen.queryByText('🎁 Item: Caneta dourada (RARO)')).not.toBeInTheDocument();
  });

  it('replaces a shown notice with the next one, for a full six seconds', async () => {
    await mountLive();
    push({ event_type: 'SHADOW', event: 'PROMOTED', metadata: { name: 'Revisor', to_rank: 'B' } });
    await settle(4000);
    push({ event_type: 'MISSION', event: 'RESOLVED', metadata: { shadow_name: 'Revisor', success: true } });
    expect(screen.queryByText('👑 Revisor ascendeu ao rank B!')).not.toBeInTheDocument();
    await settle(4000);
    expect(screen.getByText('✅ Revisor retornou de missão.')).toBeInTheDocument();
  });
});

describe('TodayPage tabs', () => {
  it('counts active quests and active recurring quests, and automations', async () => {
    day({
      getGameQuests: [{ id: 1, title: 'a' }, { id: 2, title: 'b' }],
      getRecurringQuests: [
        { id: 1, title: 'r1', status: 'ACTIVE' },
        { id: 2, title: 'r2' },
        { id: 3, title: 'r3', status: 'PAUSED' },
      ],
      getGameShadows: [{ id: 's1', name: 'Revisor', rank: 'C' }],
    });
    await mount();
    expect(screen.getByRole('tab', { name: 'Metas 4' })).toBeInTheDocument();
    expect(screen.getByRole('tab', { name: 'Automações 1' })).toBeInTheDocument();
    expect(screen.getByRole('tab', { name: 'Visão' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('tab', { name: 'Inventário' })).toBeInTheDocument();
  });

  it('moves between tabs with the arrow keys and mounts the chosen one', async () => {
    await mount();
    const overview = screen.getByRole('tab', { name: 'Visão' });
    overview.focus();
    fireEvent.keyDown(overview, { key: 'ArrowRight' });
    expect(screen.getByRole('tab', { name: 'Metas' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('tab', { name: 'Metas' })).toHaveFocus();
    expect(screen.queryByRole('region', { name: 'Atividade recente' })).not.toBeInTheDocument();
    fireEvent.keyDown(screen.getByRole('tab', { name: 'Metas' }), { key: 'End' });
    expect(screen.getByRole('tab', { name: 'Inventário' })).toHaveAttribute('aria-selected', 'true');
    fireEvent.keyDown(screen.getByRole('tab', { name: 'Inventário' }), { key: 'ArrowRight' });
    expect(screen.getByRole('tab', { name: 'Visão' })).toHaveAttribute('aria-selected', 'true');
  });

  it('opens the quests from "ver todas" and the automations from "gerenciar"', async () => {
    day({ getGameQuests: [{ id: 1, title: 'Revisar cartões', quest_type: 'DAILY' }] });
    await mount();
    fireEvent.click(screen.getByRole('button', { name: 'ver todas' }));
    expect(screen.getByRole('tab', { name: /^Metas/ })).toHaveAttribute('aria-selected', 'true');
    fireEvent.click(screen.getByRole('tab', { name: 'Visão' }));
    fireEvent.click(screen.getByRole('button', { name: 'gerenciar' }));
    expect(screen.getByRole('tab', { name: 'Automações' })).toHaveAttribute('aria-selected', 'true');
  });

  it('summarises the three strongest automations with their missions', async () => {
    day({
      getGameShadows: [
        { id: 's1', name: 'Organizador', rank: 'D', loyalty_level: 2 },
        { id: 's2', name: 'Revisor', rank: 'C', loyalty_level: 4 },
      ],
      getGameMissions: [{ shadow_id: 's2', status: 'RUNNING', mission_type: 'RECON', completes_at: new Date(NOW.getTime() + 95 * 60_000).toISOString() }],
    });
    await mount();
    const card = within(screen.getByRole('region', { name: 'Automações' }));
    expect(card.getByText('AUTOMAÇÕES · 2 AUTOMAÇÕES')).toBeInTheDocument();
    const rows = card.getAllByRole('listitem');
    expect(rows[0]).toHaveTextContent('Revisor');
    expect(rows[0]).toHaveTextContent('Reconhecimento · retorna em 1h 35m');
    expect(within(rows[0]).getByText('Em missão')).toHaveClass('n-chip-info');
    expect(rows[1]).toHaveTextContent('Lealdade 2');
    expect(within(rows[1]).getByText('Ociosa')).toHaveClass('n-chip');
  });

  it('shows a mission as ready once its time passes, at a refresh that brings the same records', async () => {
    day({
      getGameShadows: [{ id: 's1', name: 'Revisor', rank: 'C' }],
      getGameMissions: [{ shadow_id: 's1', status: 'RUNNING', mission_type: 'RECON', completes_at: new Date(NOW.getTime() + 60_000).toISOString() }],
    });
    await mount();
    fireEvent.click(screen.getByRole('tab', { name: /^Automações/ }));
    const card = () => within(screen.getByRole('group', { name: 'Revisor' }));
    expect(card().getByText('Em missão')).toBeInTheDocument();
    expect(card().getByText('Reconhecimento · retorna em 1m')).toBeInTheDocument();
    await settle(30_000 + 350);
    await settle(30_000 + 350);
    expect(card().getByText('Pronta')).toBeInTheDocument();
    expect(card().getByRole('button', { name: 'Recolher' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Coletar (1)' })).toBeInTheDocument();
  });

  it('says how to unlock automations when there are none', async () => {
    await mount();
    expect(screen.getByText('Conclua tarefas de dificuldade 5 ou maior para liberar automações.')).toBeInTheDocument();
    expect(screen.getByText('Suas próximas atividades aparecerão aqui.')).toBeInTheDocument();
  });

  it('renders service texts as plain text', async () => {
    day({
      getGameQuests: [{ id: 1, title: '<img src=x onerror=alert(1)>', quest_type: 'DAILY' }],
      getGameExpLog: [{ id: 1, amount: 5, source_detail: '<script>alert(1)</script>' }],
    });
    await mount();
    expect(screen.getByText('<img src=x onerror=alert(1)>')).toBeInTheDocument();
    expect(screen.getByText('<script>alert(1)</script>')).toBeInTheDocument();
    expect(document.querySelector('img, script')).toBeNull();
  });
});
