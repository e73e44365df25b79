import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { fakeApi } from '../test/fakeApi';
import { makeMission, makeShadow } from '../test/gameRecords';
import { settle } from '../test/settle';
import { AutomationsPanel } from './AutomationsPanel';
import type { Mission, Shadow } from './gameRecords';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const minutesFromNow = (m: number) => new Date(Date.now() + m * 60_000).toISOString();

const idleA = makeShadow({ id: 'a', name: 'Ana' });
const idleB = makeShadow({ id: 'b', name: 'Bia' });
const away = makeShadow({ id: 'c', name: 'Caio' });
const back = makeShadow({ id: 'd', name: 'Duda', rank: 'B' });
const army = [idleA, idleB, away, back];
const missions = () => [
  makeMission({ shadow_id: 'c', completes_at: minutesFromNow(90) }),
  // Past its return time but still reported as running: ready to collect.
  makeMission({ shadow_id: 'd', completes_at: minutesFromNow(-5), mission_type: 'DEFENSE', duration_hours: 6, difficulty: 4 }),
];

function renderPanel(shadows: Shadow[] = army, list: Mission[] = missions()) {
  const onRefresh = vi.fn();
  const view = render(<AutomationsPanel shadows={shadows} missions={list} onRefresh={onRefresh} />);
  return { ...view, onRefresh, rerenderWith: (s: Shadow[], m: Mission[]) => view.rerender(<AutomationsPanel shadows={s} missions={m} onRefresh={onRefresh} />) };
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
// An automation's card: its name's button acts on it, its own buttons sit beside that one.
const card = (name: string) => screen.getByRole('group', { name });

beforeEach(() => fakeApi.reset());

describe('AutomationsPanel', () => {
  it('counts every state, shows a returned mission as ready and disables empty filters', () => {
    renderPanel([idleA, back], [missions()[1]]);
    expect(screen.getByText('SUAS AUTOMAÇÕES · 2')).toBeInTheDocument();
    const duda = card('Duda');
    expect(within(duda).getByText('Pronta')).toBeInTheDocument();
    expect(within(duda).getByText('Defesa concluída · aguardando coleta')).toBeInTheDocument();
    expect(within(duda).getByRole('button', { name: 'Recolher' })).toBeInTheDocument();
    expect(button('Coletar (1)')).toBeEnabled();
    expect(button('Todas (2)')).toBeEnabled();
    expect(button('Prontas (1)')).toBeEnabled();
    expect(button('Em missão')).toBeDisabled();
  });

  it('a filter emptied by a reload shows that none are left', () => {
    const { rerenderWith } = renderPanel();
    fireEvent.click(button('Prontas (1)'));
    expect(screen.queryByRole('button', { name: 'Ana' })).toBeNull();
    rerenderWith(army, [missions()[0]]);
    expect(screen.getByText('Você ainda não tem automações.')).toBeInTheDocument();
    expect(button('Prontas')).toBeDisabled();
  });

  it('answers its buttons in a development build (strict mode)', () => {
    render(
      <StrictMode>
        <AutomationsPanel shadows={army} missions={missions()} onRefresh={vi.fn()} />
      </StrictMode>,
    );
    fireEvent.click(button('Ações em massa'));
    expect(button('Sair do modo massa')).toBeInTheDocument();
  });

  it('without automations the army waits', () => {
    renderPanel([], []);
    expect(screen.getByText('O exército aguarda.')).toBeInTheDocument();
    expect(screen.queryByRole('group', { name: 'Filtrar automações' })).toBeNull();
  });

  it.each([
    [['Ana'], '[ ENVIAR EM MISSÃO ]', 'Ana'],
    [['Ana', 'Bia'], '[ MISSÃO EM MASSA ]', '2 automações selecionadas'],
  ])('the chooser of a selection of %j reads %s', (names, kicker, title) => {
    renderPanel();
    fireEvent.click(button('Ações em massa'));
    for (const name of names) fireEvent.click(button(name));
    expect(screen.getByText(`${names.length} selecionada(s)`)).toBeInTheDocument();
    fireEvent.click(button(`Missão (${names.length})`));
    const dialog = screen.getByRole('dialog', { name: title });
    expect(within(dialog).getByText(kicker)).toBeInTheDocument();
  });

  it('a failed send shows inside the chooser, where it stays', async () => {
    vi.useFakeTimers();
    try {
      renderPanel();
      fireEvent.click(within(card('Ana')).getByRole('button', { name: 'Enviar' }));
      fakeApi.failOnce('deployMission', 409, 'Ana já está em missão.');
      fireEvent.click(within(screen.getByRole('dialog', { name: 'Ana' })).getByRole('button', { name: /Coleta/ }));
      await settle();
      await act(async () => {
        await vi.advanceTimersByTimeAsync(5000);
      });
      expect(within(screen.getByRole('dialog', { name: 'Ana' })).getByRole('alert')).toHaveTextContent('Falha ao enviar: Ana já está em missão.');
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' })],
    ['a click on its layer', () => fireEvent.click(document.querySelector('[data-focus-overlay]')!)],
  ])('the chooser closes on %s while a send runs, and the send reports once in the panel', async (_how, close) => {
    renderPanel();
    fireEvent.click(within(card('Ana')).getByRole('button', { name: 'Enviar' }));
    const held = fakeApi.hold('deployMission');
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Ana' })).getByRole('button', { name: /Coleta/ }));
    close();
    expect(screen.queryByRole('dialog')).toBeNull();
    held.reject(new Error('fora do ar'));
    await settle();
    expect(screen.getAllByRole('alert').map((alert) => alert.textContent)).toEqual(['Falha ao enviar: fora do ar']);
    expect(fakeApi.callsOf('deployMission')).toHaveLength(1);
  });

  it('a card expands to its abilities and activates', async () => {
    const { onRefresh } = renderPanel();
    fireEvent.click(button('Ana'));
    expect(screen.getByText('• Gera lista de revisão')).toBeInTheDocument();
    expect(screen.getByText('Invocada 11x')).toBeInTheDocument();
    fireEvent.click(screen.getByTitle('Flavor RPG: incrementa contador e lealdade'));
    await settle();
    expect(fakeApi.callsOf('invokeShadow')).toEqual([['a']]);
    expect(screen.getByRole('status')).toHaveTextContent('Ana ativada.');
    expect(onRefresh).toHaveBeenCalled();
  });

  it('the collection keeps its rows while the reload no longer reports them ready', async () => {
    fakeApi.answer('resolveMissions', {
      resolved_count: 1,
      outcomes: [{ shadow_id: 'd', success: false, rewards: { shadow_xp: 5, item_chance: 0.3 } }],
    });
    const { onRefresh, rerenderWith } = renderPanel();
    fireEvent.click(button('Coletar (1)'));
    const pending = screen.getByRole('dialog', { name: '1 missão aguarda coleta' });
    expect(within(pending).getByText('Defesa · 6h · Dif 4')).toBeInTheDocument();
    fireEvent.click(within(pending).getByRole('button', { name: 'Coletar Recompensas' }));
    await settle();
    expect(onRefresh).toHaveBeenCalled();
    rerenderWith(army, [missions()[0]]);
    const done = screen.getByRole('dialog', { name: 'As automações retornaram.' });
    expect(within(done).getByText('0 sucessos, 1 falha. Recompensas distribuídas.')).toBeInTheDocument();
    expect(within(done).getByText('falhou em defesa')).toBeInTheDocument();
    expect(within(done).getByText('+5 XP')).toBeInTheDocument();
    fireEvent.click(within(done).getByRole('button', { name: 'Fechar' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  // The keyboard's way through a collection: each step's control goes away with its step.
  it('the focus follows the collection: to what came back, then to the panel once nothing is ready', async () => {
    fakeApi.answer('resolveMissions', { resolved_count: 1, outcomes: [{ shadow_id: 'd', success: true, rewards: { shadow_xp: 5 } }] });
    const { rerenderWith } = renderPanel();
    const press = (name: string) => {
      const target = button(name);
      target.focus();
      fireEvent.click(target);
    };
    press('Coletar (1)');
    press('Coletar Recompensas');
    await settle();
    expect(screen.getByRole('heading', { name: 'As automações retornaram.' })).toHaveFocus();
    // The reload reports nothing ready: "Coletar (1)", which opened the dialog, is gone.
    rerenderWith(army, [missions()[0]]);
    press('Fechar');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('heading', { name: /SUAS AUTOMAÇÕES/ })).toHaveFocus();
  });

  it('"Depois" gives the focus back to "Coletar", which is still there', () => {
    renderPanel();
    const collect = button('Coletar (1)');
    collect.focus();
    fireEvent.click(collect);
    fireEvent.click(button('Depois'));
    expect(collect).toHaveFocus();
  });

  it('renders service text as text', () => {
    renderPanel([makeShadow({ id: 'x', name: '<b>Eva</b>', source_card_name: '<img src=x onerror=alert(1)>' })], []);
    expect(screen.getByText('<b>Eva</b>')).toBeInTheDocument();
    expect(screen.getByText('Nascida de “<img src=x onerror=alert(1)>”')).toBeInTheDocument();
    expect(document.querySelector('img')).toBeNull();
  });
});
