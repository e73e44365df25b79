import { ArrowsClockwiseIcon, BrainIcon, CalendarBlankIcon, CheckCircleIcon, MinusCircleIcon, WarningIcon, type Icon } from '@phosphor-icons/react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { workspaceApi } from './workspaceApi';
import { ErrorBox } from './MemoryList';
import { PolicySimulator } from './PolicySimulator';
import {
  AUDIT_PERIODS,
  DEFAULT_PERIOD,
  auditEventStyle,
  dayRows,
  eventTime,
  readAuditReport,
  typeCounts,
  type AuditIcon,
  type MemoryAuditReport,
} from './memoryAudit';
import { memoryFailure } from './memoryRecords';

const ICONS: Record<AuditIcon, Icon> = { CheckCircle: CheckCircleIcon, MinusCircle: MinusCircleIcon, Warning: WarningIcon, Brain: BrainIcon };
const RECENT_SHOWN = 50;
const EMPTY_REPORT = readAuditReport(null);

export function AuditStatCard({ label, value, colour }: { label: string; value: number; colour: string }) {
  return (
    <div className="n-card flex min-w-0 flex-col gap-1" style={{ padding: 16 }}>
      <span className="n-kicker n-kicker-muted" style={{ fontSize: 10 }}>{label}</span>
      <span className="tabular-nums" style={{ fontSize: 26, fontWeight: 500, color: colour }}>{value}</span>
    </div>
  );
}

const SEGMENTS = [
  { colour: 'var(--ok)', unit: ' gravadas' },
  { colour: 'var(--warn)', unit: ' triviais' },
  { colour: 'var(--bad)', unit: ' sensíveis' },
] as const;

// The tab "Auditoria": what the memory policy decided over a period, and its simulator.
export function MemoryAudit() {
  const [period, setPeriod] = useState(DEFAULT_PERIOD);
  const [report, setReport] = useState<MemoryAuditReport | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef(0);

  const load = useCallback(async (days: number) => {
    const ticket = ++latest.current;
    setLoading(true);
    setError(null);
    try {
      const answer = await workspaceApi.memoryAudit(days);
      if (ticket === latest.current) setReport(readAuditReport(answer));
    } catch (e) {
      if (ticket === latest.current) setError(memoryFailure(e));
    } finally {
      if (ticket === latest.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load(period);
  }, [load, period]);
  // A late answer after the tab closed changes nothing.
  useEffect(() => () => void (latest.current += 1), []);

  const shown = report ?? EMPTY_REPORT;
  const days = dayRows(shown.by_day, period);
  const types = typeCounts(shown.by_type);

  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center justify-between gap-2">
        <label className="flex items-center gap-2" style={{ fontSize: 13 }}>
          <CalendarBlankIcon size={16} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
          <select aria-label="Período" className="n-input" style={{ width: 'auto', minHeight: 34, padding: '4px 10px' }} value={period} onChange={(e) => setPeriod(Number(e.target.value))}>
            {AUDIT_PERIODS.map((p) => (
              <option key={p.days} value={p.days}>
                {p.label}
              </option>
            ))}
          </select>
        </label>
        <button type="button" title="Recarregar" aria-label="Recarregar" className="n-btn n-btn-ghost" disabled={loading} onClick={() => void load(period)}>
          <ArrowsClockwiseIcon size={16} aria-hidden="true" className={loading ? 'animate-spin' : undefined} />
        </button>
      </div>

      {error ? <ErrorBox message={error} /> : null}

      <div className="grid grid-cols-3 gap-2 sm:gap-3">
        <AuditStatCard label="Gravadas" value={shown.totals.WRITTEN} colour="var(--ok-text)" />
        <AuditStatCard label="Triviais bloqueadas" value={shown.totals.BLOCKED_TRIVIAL} colour="var(--warn-text)" />
        <AuditStatCard label="Sensíveis bloqueadas" value={shown.totals.BLOCKED_SENSITIVE} colour="var(--bad-text)" />
      </div>

      {days.length > 0 ? (
        <section aria-label="Por dia" className="n-card p-4 flex flex-col gap-1.5">
          <h3 className="n-kicker mb-1">Por dia</h3>
          {days.map((row) => (
            <div key={row.day} className="grid items-center gap-2" style={{ gridTemplateColumns: '44px 1fr 32px', fontSize: 11 }}>
              <span className="tabular-nums" style={{ color: 'var(--color-neutral-400)' }}>{row.label}</span>
              <div className="flex overflow-hidden" style={{ height: 16, borderRadius: 3, background: 'color-mix(in srgb, var(--color-text) 6%, transparent)' }}>
                {SEGMENTS.map((segment, i) => (
                  <span
                    key={i}
                    title={`${[row.written, row.trivial, row.sensitive][i]}${segment.unit}`}
                    style={{ width: `${row.widths[i]}%`, background: `color-mix(in srgb, ${segment.colour} 60%, transparent)` }}
                  />
                ))}
              </div>
              <span className="text-right tabular-nums">{row.total}</span>
            </div>
          ))}
        </section>
      ) : null}

      {types.length > 0 ? (
        <section aria-label="Memórias gravadas por tipo" className="n-card p-4">
          <h3 className="n-kicker mb-2">Memórias gravadas por tipo</h3>
          <div className="flex flex-wrap gap-1.5">
            {types.map((t) => (
              <span key={t.type} style={{ fontSize: 10.5, padding: '3px 8px', borderRadius: 6, background: 'var(--color-accent-900)', color: 'var(--color-accent-200)' }}>
                {t.label} <strong>{t.count}</strong>
              </span>
            ))}
          </div>
        </section>
      ) : null}

      <PolicySimulator />

      <section aria-label="Eventos recentes" className="n-card p-4">
        <h3 className="n-kicker mb-2">Eventos recentes ({shown.recent.length})</h3>
        {shown.recent.length === 0 ? (
          <p style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>Sem eventos no período</p>
        ) : (
          <ul className="flex flex-col gap-2">
            {shown.recent.slice(0, RECENT_SHOWN).map((event, i) => {
              const style = auditEventStyle(event.event);
              const EventIcon = ICONS[style.icon];
              const type = event.metadata?.memory_type;
              const reason = event.metadata?.reason;
              return (
                <li key={event.id || i} className="flex flex-col" style={{ fontSize: 12 }}>
                  <div className="flex min-w-0 items-center gap-2">
                    <span className="inline-flex shrink-0 items-center gap-1" style={{ color: style.colour }}>
                      <EventIcon size={13} aria-hidden="true" data-icon={style.icon} />
                      {style.label}
                    </span>
                    {type ? <span className="shrink-0" style={{ color: 'var(--color-neutral-500)' }}>type={type}</span> : null}
                    {reason ? (
                      <span className="min-w-0 overflow-hidden text-ellipsis whitespace-nowrap" style={{ color: 'var(--color-neutral-500)' }} title={reason}>
                        {reason}
                      </span>
                    ) : null}
                  </div>
                  <span style={{ fontSize: 10, color: 'var(--color-neutral-500)' }}>{eventTime(event.created_at)}</span>
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </div>
  );
}
