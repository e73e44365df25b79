import { render, screen } from '@testing-library/react';
import { LevelRing } from './LevelRing';

describe('LevelRing', () => {
  it('fills with the share of the level and says so', () => {
    render(<LevelRing level={7} rank="D" exp={460} expToNext={800} playerClass="HUNTER_D" />);
    const ring = screen.getByRole('img', { name: 'Nível 7, rank D, 58% do pontos para o próximo nível' });
    expect(ring.style.background).toContain('var(--color-accent-400) 0 57.5%');
    expect(screen.getByText('RANK D')).toHaveStyle({ color: 'var(--info)' });
  });

  it.each([
    [120, 0],
    [120, -5],
  ])('is empty when the level needs %s of %s points', (exp, expToNext) => {
    render(<LevelRing level={3} rank="E" exp={exp} expToNext={expToNext} />);
    const ring = screen.getByRole('img', { name: 'Nível 3, rank E, 0% do pontos para o próximo nível' });
    expect(ring.style.background).toContain('var(--color-accent-400) 0 0%');
  });

  it('caps at a full ring', () => {
    render(<LevelRing level={3} rank="E" exp={900} expToNext={800} />);
    expect(screen.getByRole('img', { name: /100% do pontos/ })).toBeInTheDocument();
  });

  it('shows MONARCH for the top class', () => {
    render(<LevelRing level={40} rank="S" exp={0} expToNext={1000} playerClass="SHADOW_MONARCH" />);
    expect(screen.getByText('RANK MONARCH')).toHaveStyle({ color: 'var(--bad)' });
  });
});
