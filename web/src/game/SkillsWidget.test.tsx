import { render, screen } from '@testing-library/react';
import { SkillsWidget, skillTooltip } from './SkillsWidget';

describe('SkillsWidget', () => {
  it('says skills come with completed tasks when there are none', () => {
    render(<SkillsWidget skills={[]} />);
    expect(screen.getByText('Habilidades serão desbloqueadas ao concluir tarefas.')).toBeInTheDocument();
  });

  it('lists each skill with level, progress and tooltip', () => {
    render(
      <SkillsWidget
        skills={[
          { id: 1, skill_name: 'Leitura Ativa', skill_level: 4, exp: 130, exp_to_next: 200, times_used: 23, passive_effect: '+5% pontos', description: 'Resumir' },
          { id: 2, skill_name: 'Foco', skill_level: 1, exp: 10, exp_to_next: 0, times_used: 1 },
        ]}
      />,
    );
    expect(screen.getByText('2 skills')).toBeInTheDocument();
    expect(screen.getByText('Lv.4')).toBeInTheDocument();
    const [first, second] = screen.getAllByRole('listitem');
    expect(first).toHaveAttribute('title', '130/200 pontos · usado 23x · passiva: +5% pontos · Resumir');
    expect((first.querySelector('.bar-fill') as HTMLElement).style.width).toBe('65%');
    expect((second.querySelector('.bar-fill') as HTMLElement).style.width).toBe('0%');
  });

  it('leaves empty passive and description out of the tooltip', () => {
    expect(skillTooltip({ id: 1, skill_name: 'x', exp: 1, exp_to_next: 2, times_used: 0, passive_effect: '', description: '' })).toBe('1/2 pontos · usado 0x');
  });
});
