import { fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { DownloadsPanel } from './DownloadsPanel';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const metrics = {
  rows: [
    { day: '2026-12-14', platform: 'windows-x86_64', version: '1.0.11', channel: 'site', started: '1200', completed: 1100, requests: 1300 },
    { day: '2026-12-15', platform: 'windows-x86_64', version: '1.0.11', channel: 'site', started: 3, completed: 3, requests: 3 },
    { day: '2026-12-15', platform: 'linux-x86_64', version: '1.0.11', channel: 'updater', started: 40, completed: 38, requests: 40 },
    { day: '2026-12-15', platform: 'linux-x86_64', version: '1.0.11', channel: 'direct', automated: true, started: 77, completed: 77, requests: 77 },
  ],
  page_views: [{ views: 5000 }],
  tracking_started_at: 'não é uma data',
};

beforeEach(() => fakeApi.reset());

describe('DownloadsPanel', () => {
  it('shows the figures, and a new period reads again behind the loading text', async () => {
    fakeApi.answer('getDownloadMetrics', metrics);
    renderStrict(<DownloadsPanel />);
    await settle();
    const panel = screen.getByRole('region', { name: 'Downloads dos apps' });
    expect(within(panel).getByText('5.000')).toBeInTheDocument();
    // Visitors only: the updater's 40 and the automated 77 stay out of the counters.
    expect(within(panel).getAllByText(/^[\d.]+$/).slice(0, 4).map((n) => n.textContent)).toEqual(['5.000', '1.203', '1.103', '40']);
    const table = within(panel).getByRole('table', { name: 'Por plataforma, versão e origem' });
    expect(within(table).getAllByRole('row').map((r) => r.textContent)).toEqual([
      'PlataformaVersãoOrigemIniciadosCompletos',
      'Windows · x641.0.11Site1.2031.103',
      'Linux · x641.0.11Atualização4038',
    ]);
    expect(within(panel).getByText('15/12/2026')).toBeInTheDocument();
    expect(within(panel).getByText(/^Coleta desde · Dias no horário de São Paulo · 77 transferências/)).toBeInTheDocument();

    const held = fakeApi.hold('getDownloadMetrics');
    fireEvent.change(within(panel).getByLabelText('Período dos downloads'), { target: { value: '7' } });
    expect(within(panel).getByRole('status')).toHaveTextContent('Carregando downloads...');
    expect(fakeApi.callsOf('getDownloadMetrics').at(-1)).toEqual([7]);
    held.resolve({ rows: [] });
    await settle();
    expect(within(panel).getByText('Nenhum download de visitante registrado neste período.')).toBeInTheDocument();
  });

  it('draws nothing for an account the service refuses', async () => {
    fakeApi.fail('getDownloadMetrics', 403, 'Sem permissão');
    const { container } = renderStrict(<DownloadsPanel />);
    await settle();
    expect(container).toBeEmptyDOMElement();
  });
});
