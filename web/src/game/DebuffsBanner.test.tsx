import { render, screen } from '@testing-library/react';
import { DebuffsBanner, hoursLeft } from './DebuffsBanner';

const NOW = Date.parse('2026-03-10T12:00:00Z');

describe('DebuffsBanner', () => {
  it('shows nothing without penalties', () => {
    const { container } = render(<DebuffsBanner penalties={[]} />);
    expect(container).toBeEmptyDOMElement();
  });

  it('shows each penalty with its severity, effects and cause', () => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
    render(
      <DebuffsBanner
        penalties={[
          { id: 1, penalty_type: 'FADIGA', severity: 'LEVE', expires_at: '2026-03-10T17:00:00Z', effects: { regen: '-20%', foco: -1 }, triggered_by: 'Sessão abandonada' },
          { id: 2, penalty_type: 'DISTRAÇÃO', severity: 2, expires_at: '', effects: {}, triggered_by: '' },
        ]}
      />,
    );
    vi.useRealTimers();
    expect(screen.getByText('DEBUFFS ATIVOS')).toBeInTheDocument();
    expect(screen.getByText('Sev. LEVE')).toHaveClass('n-chip-bad');
    expect(screen.getByText('expira em 5h')).toBeInTheDocument();
    expect(screen.getByText('regen: -20% · foco: -1')).toBeInTheDocument();
    expect(screen.getByText('Causa: Sessão abandonada')).toBeInTheDocument();
    expect(screen.getByText('Sev. 2')).toBeInTheDocument();
    expect(screen.getAllByText(/^expira em/)).toHaveLength(1);
    expect(screen.getAllByText(/^Causa:/)).toHaveLength(1);
  });

  it.each([
    ['2026-03-10T14:29:00Z', 2],
    ['2026-03-10T14:31:00Z', 3],
    ['2026-03-10T11:00:00Z', 0],
    ['', null],
    ['nunca', null],
  ])('hours left until %s: %s', (expiresAt, hours) => {
    expect(hoursLeft(expiresAt, NOW)).toBe(hours);
  });
});
