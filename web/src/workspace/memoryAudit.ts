// The memory policy's audit report and the simulator's decision, read defensively, and the pure
// rules of the audit view: the day rows, the type chips and the simulator's request body.
import { MEMORY_TYPE_LABELS } from './memoryRecords';

export interface AuditTotals {
  WRITTEN: number;
  BLOCKED_TRIVIAL: number;
  BLOCKED_SENSITIVE: number;
}

export interface AuditDay {
  written: number;
  blocked_trivial: number;
  blocked_sensitive: number;
}

export interface AuditEvent {
  id: string;
  event: string;
  metadata?: { memory_type?: string | null; reason?: string | null } | null;
  created_at?: string;
}

export interface MemoryAuditReport {
  totals: AuditTotals;
  by_day: Record<string, AuditDay>;
  by_type: Record<string, number>;
  recent: AuditEvent[];
}

export interface PolicyDecision {
  persist: boolean;
  reason: string;
  sensitive_match: string | null;
  context_pack_preview: string;
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);
const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** A report with every member present: missing totals are 0, missing lists and maps empty. */
export function readAuditReport(answer: unknown): MemoryAuditReport {
  const raw = isRecord(answer) ? answer : {};
  const totals = isRecord(raw.totals) ? raw.totals : {};
  const byDay = isRecord(raw.by_day) ? raw.by_day : {};
  const byType = isRecord(raw.by_type) ? raw.by_type : {};
  return {
    totals: { WRITTEN: count(totals.WRITTEN), BLOCKED_TRIVIAL: count(totals.BLOCKED_TRIVIAL), BLOCKED_SENSITIVE: count(totals.BLOCKED_SENSITIVE) },
    by_day: Object.fromEntries(
      Object.entries(byDay).map(([day, v]) => {
        const d = isRecord(v) ? v : {};
        return [day, { written: count(d.written), blocked_trivial: count(d.blocked_trivial), blocked_sensitive: count(d.blocked_sensitive) }];
      }),
    ),
    by_type: Object.fromEntries(Object.entries(byType).map(([type, n]) => [type, count(n)])),
    recent: Array.isArray(raw.recent) ? raw.recent.filter(isRecord).map((e) => ({ ...e, id: String(e.id ?? ''), event: text(e.event) }) as AuditEvent) : [],
  };
}

export function readPolicyDecision(answer: unknown): PolicyDecision {
  const raw = isRecord(answer) ? answer : {};
  return {
    persist: raw.persist === true,
    reason: text(raw.reason),
    sensitive_match: typeof raw.sensitive_match === 'string' && raw.sensitive_match !== '' ? raw.sensitive_match : null,
    context_pack_preview: text(raw.context_pack_preview),
  };
}

export type AuditIcon = 'CheckCircle' | 'MinusCircle' | 'Warning' | 'Brain';

export interface AuditEventStyle {
  colour: string;
  icon: AuditIcon;
  label: string;
}

export const AUDIT_EVENT_STYLES: Readonly<Record<string, AuditEventStyle>> = {
  WRITTEN: { colour: 'var(--ok-text)', icon: 'CheckCircle', label: 'gravada' },
  BLOCKED_TRIVIAL: { colour: 'var(--warn-text)', icon: 'MinusCircle', label: 'bloqueada (trivial)' },
  BLOCKED_SENSITIVE: { colour: 'var(--bad-text)', icon: 'Warning', label: 'bloqueada (segredo)' },
};

export function auditEventStyle(event: string): AuditEventStyle {
  return Object.hasOwn(AUDIT_EVENT_STYLES, event) ? AUDIT_EVENT_STYLES[event] : { colour: 'var(--color-text)', icon: 'Brain', label: event };
}

export const AUDIT_PERIODS: ReadonlyArray<{ days: number; label: string }> = [
  { days: 1, label: 'último dia' },
  { days: 7, label: 'últimos 7 dias' },
  { days: 14, label: 'últimos 14 dias' },
  { days: 30, label: 'últimos 30 dias' },
];
export const DEFAULT_PERIOD = 7;

export const SIMULATOR_AUTO_TYPE = 'memory_type (auto: conversation)';
export const SIMULATOR_TYPES = ['conversation', 'preference', 'daily_review', 'card_completion', 'paper_feedback', 'reflection'] as const;

export interface DayRow {
  day: string;
  label: string;
  written: number;
  trivial: number;
  sensitive: number;
  total: number;
  /** The three segments' widths, in percent of the bar. */
  widths: [number, number, number];
}

/** The last `period` days of the report, oldest first, each scaled to the busiest of them (at least 1). */
export function dayRows(byDay: Readonly<Record<string, AuditDay>>, period: number): DayRow[] {
  const days = Object.keys(byDay).sort().slice(-Math.max(1, period));
  const rows = days.map((day) => {
    const { written, blocked_trivial: trivial, blocked_sensitive: sensitive } = byDay[day];
    return { day, label: day.slice(5), written, trivial, sensitive, total: written + trivial + sensitive };
  });
  const max = Math.max(1, ...rows.map((r) => r.total));
  const pct = (n: number) => (n / max) * 100;
  return rows.map((r) => ({ ...r, widths: [pct(r.written), pct(r.trivial), pct(r.sensitive)] }));
}

/** The written memories per type, most first; a type off the label table shows its own name. */
export function typeCounts(byType: Readonly<Record<string, number>>): Array<{ type: string; label: string; count: number }> {
  return Object.entries(byType)
    .sort((a, b) => b[1] - a[1])
    .map(([type, n]) => ({ type, label: Object.hasOwn(MEMORY_TYPE_LABELS, type) ? MEMORY_TYPE_LABELS[type] : type, count: n }));
}

/** The simulator's request: the trimmed text, and the type only when one was chosen. */
export function decisionRequest(textValue: string, memoryType: string): { messages: undefined; text: string; metadata: { memory_type: string } | undefined } {
  return { messages: undefined, text: textValue.trim(), metadata: memoryType ? { memory_type: memoryType } : undefined };
}

const dateTime = new Intl.DateTimeFormat('pt-BR', { dateStyle: 'short', timeStyle: 'short' });

/** An event's time as pt-BR date and time; "" when it is not a date. */
export function eventTime(value: string | undefined): string {
  const at = value ? Date.parse(value) : NaN;
  return Number.isNaN(at) ? '' : dateTime.format(at);
}
