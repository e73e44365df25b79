import { screen } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import ExpTimeline from './ExpTimeline';

describe('ExpTimeline', () => {
  it('entries of one day are listed without a chart, signed and with their attributes', () => {
    const { container } = renderStrict(
      <ExpTimeline
        logs={[
          { id: 1, amount: 10, created_at: '2026-12-01T08:00:00Z', source_detail: 'Tarefa concluída', attributes_affected: { FOR: 2, INT: 1 } },
          { id: 2, amount: -15, created_at: '2026-12-01T09:00:00Z', source: 'PENALTY' },
          { id: 3, amount: 0, created_at: '2026-12-01T10:00:00Z' },
        ]}
      />,
    );
    expect(container.querySelector('.recharts-responsive-container')).toBeNull();
    expect(screen.getByText('+10')).toBeInTheDocument();
    expect(screen.getByText('-15')).toBeInTheDocument();
    expect(screen.getByText('+0')).toBeInTheDocument();
    expect(screen.getByText('FOR+2, INT+1')).toBeInTheDocument();
    expect(screen.getByText('PENALTY')).toBeInTheDocument();
    expect(screen.getByText('?')).toBeInTheDocument();
  });

  it('without entries, says so', () => {
    renderStrict(<ExpTimeline logs={[]} />);
    expect(screen.getByText('Nenhum registro de pontos. Conclua tarefas para acompanhar seu progresso.')).toBeInTheDocument();
  });
});
