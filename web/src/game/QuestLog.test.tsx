import { fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { fakeApi } from '../test/fakeApi';
import { makeQuest, makeRecurring, makeSuggestion } from '../test/gameRecords';
import { settle } from '../test/settle';
import { QuestCard, QuestLog } from './QuestLog';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const DAY = 86_400_000;
const daysFromNow = (d: number) => new Date(Date.now() + d * DAY).toISOString();

beforeEach(() => fakeApi.reset());

async function renderLog() {
  render(<QuestLog />);
  expect(screen.getByText('Quillmark consulta o registro de missões da sua conta…')).toBeInTheDocument();
  await settle();
}

const subTab = (name: RegExp) => screen.getByRole('tab', { name });

describe('QuestLog', () => {
  it('a failed read stays empty and silent; the footer sums what arrived', async () => {
    fakeApi.answer('getGameQuests', ([status]: unknown[]) =>
      status === 'ACTIVE'
        ? [makeQuest({ id: 'q1', reward_exp: 40 }), makeQuest({ id: 'q2', reward_exp: 120, quest_type: 'BOSS', title: 'Chefe do mês' })]
        : status === 'COMPLETED'
          ? Promise.reject(new Error('falhou'))
          : null,
    );
    fakeApi.answer('getRecurringQuests', [makeRecurring()]);
    await renderLog();
    expect(fakeApi.callsOf('getGameQuests')).toEqual([['ACTIVE'], ['COMPLETED'], ['FAILED']]);
    expect(screen.getByText('2 ativas · 1 recorrentes · 0 concluídas · 0 falhadas · 160 pontos em jogo')).toBeInTheDocument();
    expect(subTab(/Ativas/)).toHaveTextContent('Ativas2');
    expect(screen.getByText('Chefe do mês')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(subTab(/Concluídas/));
    expect(screen.getByText('Nenhuma meta concluída ainda.')).toBeInTheDocument();
    fireEvent.click(subTab(/Falhadas/));
    expect(screen.getByText('Mantenha assim.')).toBeInTheDocument();
  });
});

describe('QuestCard', () => {
  it.each([
    ['ACTIVE', 'Venceu', true],
    ['COMPLETED', 'Prazo', false],
  ])('a %s quest past its deadline reads %s', (status, word, overdue) => {
    const deadline = daysFromNow(-2);
    const { container } = render(<QuestCard quest={makeQuest({ status, deadline })} expanded={false} onToggle={() => undefined} />);
    const date = new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: '2-digit', year: '2-digit' }).format(Date.parse(deadline));
    expect(screen.getByText(new RegExp(`^${word} ${date.replace(/\//g, '\\/')}$`))).toBeInTheDocument();
    expect(container.querySelector('[data-overdue]') !== null).toBe(overdue);
  });

  it('expanded, shows the objective only when it differs, the extras, the penalty and a short id', () => {
    const quest = makeQuest({
      id: 'abcdefghijkl',
      description: 'Revisar 20 cartões',
      objective: 'Revisar 20 cartões',
      reward_extra: { silver: 5 },
      penalty: { exp: 30 },
      progress_current: 3,
      progress_total: 4,
    });
    const { rerender } = render(<QuestCard quest={quest} expanded onToggle={() => undefined} />);
    expect(screen.queryByText('Objetivo')).toBeNull();
    expect(screen.getByText('silver: 5')).toBeInTheDocument();
    expect(screen.getByText('exp: 30')).toBeInTheDocument();
    expect(screen.getByText('ID: abcdefgh')).toBeInTheDocument();
    expect(screen.getByLabelText('Progresso 75%')).toBeInTheDocument();
    rerender(<QuestCard quest={{ ...quest, objective: 'Outro alvo' }} expanded onToggle={() => undefined} />);
    expect(screen.getByText('Objetivo')).toBeInTheDocument();
  });
});

describe('RecurringQuestManager', () => {
  async function openRecurring(list = [makeRecurring()]) {
    fakeApi.answer('getRecurringQuests', list);
    await renderLog();
    fireEvent.click(subTab(/Recorrentes/));
  }

  it('shows what it generates in a development build (strict mode)', async () => {
    fakeApi.answer('getRecurringQuests', [makeRecurring()]);
    render(
      <StrictMode>
        <QuestLog />
      </StrictMode>,
    );
    await settle();
    fireEvent.click(subTab(/Recorrentes/));
    fireEvent.click(screen.getByRole('button', { name: 'Nova' }));
    fireEvent.click(screen.getByRole('button', { name: 'Gerar' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Digite um objetivo');
  });

  it('moves between its status tabs with the arrow keys, Home and End', async () => {
    await renderLog();
    const first = subTab(/Ativas/);
    expect(first).toHaveAttribute('tabindex', '0');
    fireEvent.keyDown(first, { key: 'End' });
    expect(subTab(/Falhadas/)).toHaveAttribute('aria-selected', 'true');
    expect(subTab(/Falhadas/)).toHaveFocus();
    fireEvent.keyDown(subTab(/Falhadas/), { key: 'ArrowRight' });
    expect(subTab(/Ativas/)).toHaveAttribute('aria-selected', 'true');
  });

  it('filters by status; an empty status reads its code in lower case', async () => {
    await openRecurring([makeRecurring({ progress_total: 0, progress_current: 0 })]);
    expect(screen.getByText('Progresso 0/0 dias · 0%')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'PAUSADO' }));
    expect(screen.getByText('Nenhuma meta paused')).toBeInTheDocument();
  });

  it('generates, refines every suggestion shown, and approving the last empties the block', async () => {
    await openRecurring();
    fireEvent.click(screen.getByRole('button', { name: 'Nova' }));
    fireEvent.click(screen.getByRole('button', { name: 'Gerar' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Digite um objetivo');

    const first = [makeSuggestion({ title: 'Python leve' }), makeSuggestion({ title: 'Python intenso' })];
    fakeApi.answer('suggestRecurringQuests', { suggestions: first });
    fireEvent.change(screen.getByLabelText('Objetivo'), { target: { value: 'Estudar Python' } });
    fireEvent.change(screen.getByLabelText('Duração'), { target: { value: '30' } });
    fireEvent.click(screen.getByRole('button', { name: 'Gerar' }));
    await settle();
    expect(fakeApi.callsOf('suggestRecurringQuests')).toEqual([['Estudar Python', '', 30]]);
    expect(screen.getByText('SUGESTÕES (2)')).toBeInTheDocument();
    expect(screen.queryByRole('form', { name: 'Nova meta recorrente' })).toBeNull();

    const refined = makeSuggestion({ title: 'Python 15 min' });
    fakeApi.answer('refineRecurringQuests', { suggestions: [refined] });
    fireEvent.click(within(screen.getByRole('article', { name: 'Python intenso' })).getByRole('button', { name: 'Dar feedback' }));
    const dialog = screen.getByRole('dialog', { name: 'Python intenso' });
    expect(within(dialog).getByRole('button', { name: 'Refinar' })).toBeDisabled();
    fireEvent.change(within(dialog).getByLabelText('Feedback'), { target: { value: 'mais curto' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Refinar' }));
    await settle();
    expect(fakeApi.callsOf('refineRecurringQuests')).toEqual([['Estudar Python', '', 30, first, 'mais curto']]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByText('SUGESTÕES (1)')).toBeInTheDocument();

    fakeApi.answer('listRecurringQuests', [makeRecurring(), makeRecurring({ id: 'rq-2', title: 'Python 15 min' })]);
    fireEvent.click(screen.getByRole('button', { name: 'Aprovar e criar' }));
    await settle();
    expect(fakeApi.callsOf('createRecurringQuest')).toEqual([[refined]]);
    expect(screen.queryByText(/SUGESTÕES/)).toBeNull();
    expect(screen.getByRole('article', { name: 'Python 15 min' })).toBeInTheDocument();
  });

  it('a failed refinement shows inside the open refine dialog, then in the manager', async () => {
    await openRecurring();
    fakeApi.answer('suggestRecurringQuests', { suggestions: [makeSuggestion({ title: 'Python leve' })] });
    fireEvent.click(screen.getByRole('button', { name: 'Nova' }));
    fireEvent.change(screen.getByLabelText('Objetivo'), { target: { value: 'Estudar Python' } });
    fireEvent.click(screen.getByRole('button', { name: 'Gerar' }));
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Dar feedback' }));
    const dialog = screen.getByRole('dialog', { name: 'Python leve' });
    fireEvent.change(within(dialog).getByLabelText('Feedback'), { target: { value: 'mais curto' } });
    fakeApi.failOnce('refineRecurringQuests', 503, 'Modelo indisponível');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Refinar' }));
    await settle();
    expect(within(dialog).getByRole('alert')).toHaveTextContent('Modelo indisponível');
    expect(screen.getAllByRole('alert')).toHaveLength(1);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancelar' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Modelo indisponível');
  });

  it('pauses a quest and asks before deleting', async () => {
    await openRecurring();
    fakeApi.answer('listRecurringQuests', [makeRecurring({ status: 'PAUSED' })]);
    fireEvent.click(screen.getByRole('button', { name: 'Pausar' }));
    await settle();
    expect(fakeApi.callsOf('updateRecurringQuest')).toEqual([['rq-1', { status: 'PAUSED' }]]);
    expect(screen.getByText('Nenhuma meta active')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'PAUSADO' }));
    fireEvent.click(screen.getByRole('button', { name: 'Deletar' }));
    const question = screen.getByRole('alertdialog');
    expect(question).toHaveTextContent('Deletar esta meta recorrente?');
    fireEvent.click(within(question).getByRole('button', { name: 'Deletar' }));
    await settle();
    expect(fakeApi.callsOf('deleteRecurringQuest')).toEqual([['rq-1']]);
  });
});
