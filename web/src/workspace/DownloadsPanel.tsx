import { ArrowsClockwise } from '@phosphor-icons/react';
import { useEffect, useState } from 'react';
import { workspaceApi } from './workspaceApi';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import {
  DEFAULT_PERIOD,
  DOWNLOAD_CHANNEL_LABELS,
  DOWNLOAD_PERIODS,
  DOWNLOAD_PLATFORM_LABELS,
  DownloadsController,
  dayText,
  downloadFigures,
  grouped,
} from './downloadsController';

const dateTime = new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit' });
const timeOnly = new Intl.DateTimeFormat('pt-BR', { hour: '2-digit', minute: '2-digit' });

// An absent or unreadable start time shows nothing.
function trackingText(at: string | null | undefined): string {
  const time = at ? Date.parse(at) : NaN;
  return Number.isNaN(time) ? '' : dateTime.format(time);
}

// How often the desktop apps were downloaded and updated; hidden for accounts the service refuses.
export function DownloadsPanel() {
  const reader = useOwnedStore(() => new DownloadsController({ read: (days) => workspaceApi.getDownloadMetrics(days) }));
  const [period, setPeriod] = useState<number>(DEFAULT_PERIOD);
  const [reloads, setReloads] = useState(0);
  useEffect(() => reader.start(period), [reader, period, reloads]);
  const state = useStore(reader);

  if (state.hidden) return null;
  const figures = state.metrics ? downloadFigures(state.metrics) : null;
  const counters = figures
    ? [
        ['Acessos à página', figures.pageViews],
        ['Downloads iniciados', figures.started],
        ['Envios completos', figures.completed],
        ['Atualizações iniciadas', figures.updatesStarted],
      ]
    : [];

  return (
    <section aria-label="Downloads dos apps" className="flex flex-col gap-3">
      <div className="n-section">
        <h2 className="n-kicker">Downloads dos apps</h2>
        <span />
      </div>
      <div className="n-card flex flex-col gap-4 p-4">
        <div className="flex flex-wrap items-start gap-3">
          <div className="min-w-0 flex-1">
            <h3 className="text-base font-semibold">Apps para computador</h3>
            <p style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>Downloads antes do cadastro, separados das atualizações.</p>
          </div>
          <div className="flex items-center gap-2">
            <select className="n-input" style={{ width: 'auto', minHeight: 34, fontSize: 13 }} aria-label="Período dos downloads" value={period} onChange={(event) => setPeriod(Number(event.target.value))}>
              {DOWNLOAD_PERIODS.map((p) => (
                <option key={p.days} value={p.days}>
                  {p.label}
                </option>
              ))}
            </select>
            <button type="button" className="n-btn" style={{ minHeight: 34 }} disabled={state.loading} onClick={() => setReloads((n) => n + 1)}>
              <ArrowsClockwise size={15} aria-hidden="true" className={state.loading ? 'animate-spin' : undefined} />
              Atualizar downloads
            </button>
          </div>
        </div>

        {state.error ? (
          <p role="alert" className="rounded-md px-3 py-2" style={{ fontSize: 12.5, color: 'var(--bad-text)', background: 'color-mix(in srgb, var(--bad) 10%, transparent)' }}>
            {state.metrics ? `Exibindo a última leitura. ${state.error}` : state.error}
          </p>
        ) : null}
        {state.loading && !state.metrics ? (
          <p role="status" style={{ fontSize: 12.5, color: 'var(--color-neutral-400)' }}>
            Carregando downloads...
          </p>
        ) : null}

        {figures && state.metrics ? (
          <>
            <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
              {counters.map(([label, value]) => (
                <div key={label} className="n-card-flat p-3">
                  <p className="n-kicker n-kicker-muted" style={{ fontSize: 10 }}>
                    {label}
                  </p>
                  <p className="mt-1 text-2xl font-medium tabular-nums">{grouped(value as number)}</p>
                </div>
              ))}
            </div>
            <p style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
              {grouped(figures.partial)} com envio parcial ou pendente · {grouped(figures.extraRequests)} requisições adicionais, incluindo retomadas ·{' '}
              {grouped(figures.updatesCompleted)} atualizações com envio completo.
            </p>
            {figures.groups.length > 0 ? (
              <div className="overflow-x-auto">
                <table className="w-full text-left" style={{ minWidth: 560, fontSize: 12.5 }}>
                  <caption className="pb-2 text-left" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
                    Por plataforma, versão e origem
                  </caption>
                  <thead>
                    <tr style={{ color: 'var(--color-neutral-500)' }}>
                      <th className="py-1 font-normal">Plataforma</th>
                      <th className="py-1 font-normal">Versão</th>
                      <th className="py-1 font-normal">Origem</th>
                      <th className="py-1 text-right font-normal">Iniciados</th>
                      <th className="py-1 text-right font-normal">Completos</th>
                    </tr>
                  </thead>
                  <tbody>
                    {figures.groups.map((g) => (
                      <tr key={`${g.platform}/${g.version}/${g.channel}`} style={{ borderTop: '1px solid var(--color-divider)' }}>
                        <td className="py-1.5">{DOWNLOAD_PLATFORM_LABELS[g.platform] ?? g.platform}</td>
                        <td className="py-1.5 tabular-nums">{g.version}</td>
                        <td className="py-1.5">{DOWNLOAD_CHANNEL_LABELS[g.channel] ?? g.channel}</td>
                        <td className="py-1.5 text-right tabular-nums">{grouped(g.started)}</td>
                        <td className="py-1.5 text-right tabular-nums">{grouped(g.completed)}</td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            ) : (
              <p style={{ fontSize: 12.5, color: 'var(--color-neutral-400)' }}>Nenhum download de visitante registrado neste período.</p>
            )}
            {figures.days.length > 0 ? (
              <details>
                <summary className="cursor-pointer" style={{ fontSize: 12.5, color: 'var(--color-accent-300)' }}>
                  Ver downloads por dia
                </summary>
                <table className="mt-2 w-full text-left" style={{ fontSize: 12.5 }}>
                  <thead>
                    <tr style={{ color: 'var(--color-neutral-500)' }}>
                      <th className="py-1 font-normal">Dia</th>
                      <th className="py-1 text-right font-normal">Iniciados</th>
                      <th className="py-1 text-right font-normal">Completos</th>
                    </tr>
                  </thead>
                  <tbody>
                    {figures.days.map((d) => (
                      <tr key={d.day} style={{ borderTop: '1px solid var(--color-divider)' }}>
                        <td className="py-1 tabular-nums">{dayText(d.day)}</td>
                        <td className="py-1 text-right tabular-nums">{grouped(d.started)}</td>
                        <td className="py-1 text-right tabular-nums">{grouped(d.completed)}</td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </details>
            ) : null}
            <p style={{ fontSize: 11.5, color: 'var(--color-neutral-500)' }}>
              “Completo” significa que o servidor enviou todo o arquivo. Não confirma instalação nem identifica pessoas únicas. Retomadas com o mesmo identificador contam como um
              download. Repetir o download pode contar novamente.
            </p>
            <p style={{ fontSize: 11.5, color: 'var(--color-neutral-500)' }}>
              Coleta desde {trackingText(state.metrics.tracking_started_at)} · Dias no horário de São Paulo · {grouped(figures.automatedStarted)} transferências de clientes
              automatizados conhecidas, fora dos totais acima.
              {state.lastRead !== null ? ` · Leitura às ${timeOnly.format(state.lastRead)}` : ''}
            </p>
          </>
        ) : null}
      </div>
    </section>
  );
}
