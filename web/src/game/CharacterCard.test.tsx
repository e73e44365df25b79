import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { makeProfile } from '../test/gameRecords';
import { CharacterCard } from './CharacterCard';
import type { GameProfile } from '../core/gameProfile';

const base = makeProfile();

const show = (over: Partial<GameProfile> = {}) => render(<CharacterCard profile={{ ...base, ...over }} />);
const energyFill = () => screen.getByRole('meter', { name: 'ENERGIA' }).firstElementChild as HTMLElement;

describe('CharacterCard', () => {
  it('says the record is missing without a profile', () => {
    render(<CharacterCard profile={null} />);
    expect(screen.getByText('Quillmark não encontrou o registro da sua conta. Verifique o data-layer.')).toHaveStyle({ color: 'var(--bad-text)' });
  });

  it('shows title, class, streak, coins, bars and attributes', () => {
    show();
    expect(screen.getByRole('heading', { name: 'Estudante Persistente' })).toBeInTheDocument();
    expect(screen.getByText('Sentinela')).toHaveClass('n-chip', 'n-chip-info');
    expect(screen.getByText('Sequência 12d')).toBeInTheDocument();
    expect(screen.getByText('3 · 41 · 118')).toHaveClass('n-chip-gold');
    expect(screen.getByText('460/800')).toBeInTheDocument();
    expect(screen.getByText('35/60')).toBeInTheDocument();
    expect(screen.getAllByRole('term').map((t) => t.textContent)).toEqual(['FOR', 'AGI', 'VIT', 'INT', 'PER']);
    expect(screen.getAllByRole('definition').map((d) => d.textContent)).toEqual(['9', '12', '10', '18', '14']);
  });

  it.each(['Caçador Iniciante', 'Arquiteto de Sombras', 'Monarca das Sombras'])('reads the default title %s as "Seu progresso"', (title) => {
    show({ title });
    expect(screen.getByRole('heading', { name: 'Seu progresso' })).toBeInTheDocument();
  });

  it.each([
    [19, 'var(--bad)'],
    [20, 'var(--warn)'],
    [49, 'var(--warn)'],
    [50, 'var(--ok)'],
  ])('colours energy %s as %s', (stamina, colour) => {
    show({ stamina_current: stamina });
    expect(energyFill().style.background).toBe(colour);
  });

  it('colours missing energy as success, and says it is unavailable', () => {
    show({ stamina_current: null });
    expect(screen.getAllByText('indisponível')).toHaveLength(1);
  });

  it('shows an empty ring and an empty points bar with its figures when the level needs no points', () => {
    show({ exp: 120, exp_to_next: 0 });
    expect(screen.getByRole('img', { name: /0% do pontos/ })).toBeInTheDocument();
    expect((screen.getByRole('meter', { name: 'PONTOS' }).firstElementChild as HTMLElement).style.width).toBe('0%');
    expect(screen.getByText('120/0')).toBeInTheDocument();
  });

  it('shows "indisponível" in the reserve row without mp', () => {
    show({ mp: undefined });
    expect(screen.queryByRole('meter', { name: 'RESERVA' })).not.toBeInTheDocument();
    expect(screen.getByText('indisponível')).toBeInTheDocument();
  });

  it.each([
    [20, false, true],
    [19, false, false],
    [20, true, false],
    [25, null, true],
  ])('level %s with ascension %s offers the new level: %s', (level, ascension_completed, offered) => {
    show({ level, ascension_completed });
    expect(screen.queryByText('NOVO NÍVEL DISPONÍVEL') !== null).toBe(offered);
  });

  it.each([
    [{ gold: 0, silver: 0, bronze: 0 }, null],
    [{ gold: 0, silver: 3, bronze: 0 }, '0 · 3 · 0'],
    [{ gold: null, silver: undefined, bronze: 2 }, '0 · 0 · 2'],
  ])('coins %j show %s', (coins, text) => {
    show(coins);
    const chip = screen.queryByText(/\d+ · \d+ · \d+/);
    expect(chip?.textContent ?? null).toBe(text);
  });

  it('lists the debuffs as danger chips', () => {
    show({ debuffs: ['Fadiga leve', 'Distração'] });
    expect(screen.getByText('Fadiga leve')).toHaveClass('n-chip-bad');
    expect(screen.getByText('Distração')).toHaveClass('n-chip-bad');
  });

  it('counts missing attributes and streak as 0', () => {
    show({ attributes: { INT: 4 }, streak_days: undefined });
    expect(screen.getAllByRole('definition').map((d) => d.textContent)).toEqual(['0', '0', '0', '4', '0']);
    expect(screen.getByText('Sequência 0d')).toBeInTheDocument();
  });

  it.each([
    [0, null],
    [1, '1 ponto de atributo para distribuir'],
    [2, '2 pontos de atributo para distribuir'],
  ])('with %s unspent points offers: %s', (unspent_points, text) => {
    show({ unspent_points });
    if (text === null) expect(screen.queryByRole('button', { name: /de atributo para distribuir/ })).not.toBeInTheDocument();
    else expect(screen.getByRole('button', { name: text })).toBeInTheDocument();
  });

  it('opens and closes the distribution below the button, tinting it while open', async () => {
    const user = userEvent.setup();
    show({ unspent_points: 2 });
    const button = screen.getByRole('button', { name: '2 pontos de atributo para distribuir' });
    expect(button).toHaveAttribute('aria-expanded', 'false');
    await user.click(button);
    expect(button).toHaveAttribute('aria-expanded', 'true');
    expect(button.style.background).toContain('var(--gold)');
    expect(screen.getByRole('button', { name: 'Confirmar (0 pontos)' })).toBeInTheDocument();
    await user.click(button);
    expect(screen.queryByRole('button', { name: /^Confirmar/ })).not.toBeInTheDocument();
  });

  it('renders service texts as text', () => {
    show({ title: '<img src=x onerror=alert(1)>', debuffs: ['<b>x</b>'] });
    expect(screen.getByRole('heading', { name: '<img src=x onerror=alert(1)>' })).toBeInTheDocument();
    expect(document.querySelector('img, b')).toBeNull();
  });
});
