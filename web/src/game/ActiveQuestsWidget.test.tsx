import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { ActiveQuestsWidget } from './ActiveQuestsWidget';
import type { Quest } from './gameRecords';

const quest = (over: Partial<Quest>): Quest => ({ id: over.title ?? 'q', title: 'Meta', quest_type: 'DAILY', ...over });
const deadline = new Date(2026, 2, 5, 18).toISOString();

describe('ActiveQuestsWidget', () => {
  it('says when there are no active quests', () => {
    render(<ActiveQuestsWidget quests={[]} onShowAll={() => undefined} />);
    expect(screen.getByText('Nenhuma meta ativa no momento.')).toHaveClass('italic');
    expect(screen.queryByRole('button', { name: 'ver todas' })).not.toBeInTheDocument();
  });

  it('shows the first three quests and offers all of them', async () => {
    const onShowAll = vi.fn();
    render(<ActiveQuestsWidget quests={['A', 'B', 'C', 'D'].map((title) => quest({ title }))} onShowAll={onShowAll} />);
    expect(screen.getAllByRole('listitem').map((li) => within(li).getByText(/^[A-D]$/).textContent)).toEqual(['A', 'B', 'C']);
    await userEvent.click(screen.getByRole('button', { name: 'ver todas' }));
    expect(onShowAll).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ expired: true, days_overdue: 3, deadline }, 'venceu há 3d', 'var(--bad-text)'],
    [{ expired: true, days_overdue: 0, deadline }, '05/03', 'var(--bad-text)'],
    [{ expired: false, deadline }, '05/03', 'var(--color-neutral-500)'],
  ])('due text of %j is %s', (over, text, colour) => {
    render(<ActiveQuestsWidget quests={[quest(over)]} />);
    expect(screen.getByText(text)).toHaveStyle({ color: colour });
  });

  it.each([[{ deadline: '' }], [{ deadline: 'semana que vem' }], [{}]])('shows no due text for %j', (over) => {
    render(<ActiveQuestsWidget quests={[quest(over)]} />);
    expect(screen.getByRole('listitem').querySelectorAll('.tabular-nums')).toHaveLength(0);
  });

  it('shows the type chip, unknown types as DAILY', () => {
    render(<ActiveQuestsWidget quests={[quest({ title: 'x', quest_type: 'BOSS' }), quest({ title: 'y', quest_type: 'SIDE' })]} />);
    expect(screen.getByText('CHEFE')).toHaveClass('n-chip-accent');
    expect(screen.getByText('DIÁRIA')).toHaveClass('n-chip-ok');
  });

  it('shows progress and reward only when there are some', () => {
    render(
      <ActiveQuestsWidget
        quests={[quest({ title: 'com', progress_current: 12, progress_total: 20, reward_exp: 40 }), quest({ title: 'sem', progress_total: 0, reward_exp: 0 })]}
      />,
    );
    const [withBoth, without] = screen.getAllByRole('listitem');
    expect((withBoth.querySelector('.bar-fill') as HTMLElement).style.width).toBe('60%');
    expect(within(withBoth).getByText('+40 pontos')).toBeInTheDocument();
    expect(without.querySelector('.bar-fill')).toBeNull();
    expect(within(without).queryByText(/pontos/)).not.toBeInTheDocument();
  });
});
