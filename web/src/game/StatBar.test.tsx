import { render, screen } from '@testing-library/react';
import { StatBar } from './StatBar';

const fill = (label: string) => screen.getByRole('meter', { name: label }).firstElementChild as HTMLElement;

describe('StatBar', () => {
  it.each([
    [19, 100, '19%', '19/100'],
    [50, 100, '50%', '50/100'],
    [150, 100, '100%', '150/100'],
    [1, 3, '33%', '1/3'],
    [2, 3, '67%', '2/3'],
    [5, 0, '0%', '5/0'],
    [0, 60, '0%', '0/60'],
  ])('%s of %s fills %s and reads %s', (current, max, width, figures) => {
    render(<StatBar label="ENERGIA" current={current} max={max} color="var(--ok)" />);
    expect(fill('ENERGIA')).toHaveStyle({ width });
    expect(fill('ENERGIA').style.background).toBe('var(--ok)');
    expect(screen.getByText(figures)).toBeInTheDocument();
  });

  it.each([
    [undefined, 60],
    [35, null],
    [null, null],
  ])('reads "indisponível" in the danger text colour when %s of %s', (current, max) => {
    render(<StatBar label="RESERVA" current={current} max={max} color="var(--mp)" />);
    expect(screen.queryByRole('meter')).not.toBeInTheDocument();
    expect(screen.getByText('indisponível')).toHaveStyle({ color: 'var(--bad-text)' });
  });
});
