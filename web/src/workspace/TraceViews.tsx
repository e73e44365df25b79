// The console's traces: the page of runs with its cost summary, one run as a timeline of its steps,
// and the audit log. Service text (names, contents, reasons) is rendered as text only.
import { ShownTitle } from '../core/ShownText';
import {
  contentText,
  formatDateTime,
  formatSeconds,
  formatUsd,
  orderedSteps,
  stepTokens,
  timelineBar,
  timelineLabel,
  traceSummary,
  TRACE_PERIODS,
  TRACE_STAGES,
  type AuditEntry,
  type TraceDetail,
  type TraceRow,
  type TraceStep,
} from './adminRecords';

const MUTED = { color: 'var(--color-text-muted)' };

export function TraceTimeline({ step, steps }: { step: TraceStep; steps: readonly TraceStep[] }) {
  const bar = timelineBar(step, steps);
  if (!bar) return null;
  return (
    <div role="img" aria-label={timelineLabel(step)} className="relative h-2 w-full overflow-hidden rounded-full" style={{ background: 'var(--color-bg)' }}>
      <div
        className="absolute inset-y-0 rounded-full"
        style={{ left: `${bar.left}%`, width: `${bar.width}%`, background: step.level === 'ERROR' ? 'var(--bad)' : 'var(--color-accent-400)' }}
      />
    </div>
  );
}

export interface TraceFiltersProps {
  period: number;
  stage: string;
  onPeriod: (days: number) => void;
  onStage: (stage: string) => void;
}

export function TraceFilters({ period, stage, onPeriod, onStage }: TraceFiltersProps) {
  return (
    <div className="flex flex-wrap gap-3">
      <label className="flex flex-col gap-1 text-sm">
        Período
        <select className="n-input" value={period} onChange={(e) => onPeriod(Number(e.target.value))}>
          {TRACE_PERIODS.map((p) => (
            <option key={p.days} value={p.days}>
              {p.label}
            </option>
          ))}
        </select>
      </label>
      <label className="flex flex-col gap-1 text-sm">
        Etapa
        <select className="n-input" value={stage} onChange={(e) => onStage(e.target.value)}>
          <option value="">Todas</option>
          {TRACE_STAGES.map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
        </select>
      </label>
    </div>
  );
}

export function TraceList({ rows, onOpen }: { rows: readonly TraceRow[]; onOpen: (id: string) => void }) {
  const summary = traceSummary(rows);
  return (
    <>
      <section className="n-card p-3 text-sm" aria-label="Resumo da página">
        Nesta página: {summary.runs} execuções · custos conhecidos: {formatUsd(summary.knownCost)} · {summary.uncosted} sem custo informado
      </section>
      <div className="grid gap-2 md:grid-cols-4">
        {rows.map((row) => (
          <button key={row.id} type="button" className="n-card flex flex-col items-start gap-1 p-3 text-left text-sm" onClick={() => onOpen(row.id)}>
            <strong style={{ overflowWrap: 'anywhere' }}>{row.name || 'Operação'}</strong>
            <span style={MUTED}>{formatDateTime(row.timestamp)}</span>
            <span>{formatSeconds(row.latency, 'Tempo não informado')}</span>
            <span>{formatUsd(row.totalCost)}</span>
          </button>
        ))}
      </div>
    </>
  );
}

function StepCard({ step, steps }: { step: TraceStep; steps: readonly TraceStep[] }) {
  return (
    <li className="n-card flex flex-col gap-1 p-3 text-sm">
      <TraceTimeline step={step} steps={steps} />
      <strong style={{ overflowWrap: 'anywhere' }}><ShownTitle text={step.name} /></strong>
      <span className="text-xs" style={MUTED}>
        {step.type} · {step.model || 'Sem modelo'} · {formatDateTime(step.startTime)}
      </span>
      <span className="flex flex-wrap gap-x-3">
        <span>Entrada: {formatUsd(step.inputCost)}</span>
        <span>Saída: {formatUsd(step.outputCost)}</span>
        <span>Tempo: {formatSeconds(step.latency)}</span>
        <span>Primeiro texto: {formatSeconds(step.timeToFirstToken)}</span>
        <span>Tokens: {stepTokens(step)}</span>
      </span>
      {step.input !== undefined && (
        <details>
          <summary className="cursor-pointer">Entrada e saída</summary>
          <p className="mt-2 text-xs font-semibold">Entrada</p>
          <pre className="whitespace-pre-wrap text-xs" style={{ overflowWrap: 'anywhere' }}>
            {contentText(step.input)}
          </pre>
          <p className="mt-2 text-xs font-semibold">Saída</p>
          <pre className="whitespace-pre-wrap text-xs" style={{ overflowWrap: 'anywhere' }}>
            {contentText(step.output)}
          </pre>
        </details>
      )}
    </li>
  );
}

export interface TraceViewProps {
  trace: TraceDetail;
  canSeeContent: boolean;
  busy: boolean;
  onShowContent: () => void;
}

export function TraceView({ trace, canSeeContent, busy, onShowContent }: TraceViewProps) {
  const steps = orderedSteps(trace.steps);
  return (
    <section className="n-card flex flex-col gap-3 p-4" aria-label={trace.name || 'Operação'}>
      <h3 className="text-lg font-semibold" style={{ overflowWrap: 'anywhere' }}>
        {trace.name || 'Operação'}
      </h3>
      <p className="text-sm">Custo total: {formatUsd(trace.totalCost)}</p>
      <p className="text-sm" style={{ overflowWrap: 'anywhere' }}>
        Usuário: {trace.userId || 'Não associado'}
      </p>
      {canSeeContent && (
        <button type="button" className="n-btn self-start" disabled={busy} onClick={onShowContent}>
          Ver conteúdo (auditado)
        </button>
      )}
      <ol className="flex flex-col gap-2">
        {steps.map((step) => (
          <StepCard key={step.id} step={step} steps={steps} />
        ))}
      </ol>
    </section>
  );
}

export function AuditList({ entries }: { entries: readonly AuditEntry[] }) {
  return (
    <ul className="flex flex-col gap-2">
      {entries.map((entry) => (
        <li key={entry.id} className="n-card flex flex-col gap-1 p-3 text-sm">
          <strong style={{ overflowWrap: 'anywhere' }}>{entry.action}</strong>
          <span style={{ overflowWrap: 'anywhere' }}>{entry.reason}</span>
          <span className="text-xs" style={{ ...MUTED, overflowWrap: 'anywhere' }}>
            {formatDateTime(entry.created_at)} · responsável {entry.actor_id}
            {entry.subject_id ? ` · cliente ${entry.subject_id}` : ''}
          </span>
        </li>
      ))}
    </ul>
  );
}
