// The staff console's records, request paths and the pure rules of its views: which sections an
// account may open, paging, the trace summary and timeline, and following a service job.
import { ClockCounterClockwiseIcon, PulseIcon, SlidersIcon, UsersIcon, type Icon } from '@phosphor-icons/react';
import { seg } from '../core/apiClient';
import { failureText } from '../core/failureText';

export type SectionKey = 'customers' | 'traces' | 'configs' | 'audit';

export interface ConsoleSection {
  key: SectionKey;
  label: string;
  icon: Icon;
  capability: string;
}

export const CONSOLE_SECTIONS: readonly ConsoleSection[] = [
  { key: 'customers', label: 'Clientes', icon: UsersIcon, capability: 'customers:read' },
  { key: 'traces', label: 'Tracings', icon: PulseIcon, capability: 'traces:read' },
  { key: 'configs', label: 'Agentes', icon: SlidersIcon, capability: 'config:read' },
  { key: 'audit', label: 'Auditoria', icon: ClockCounterClockwiseIcon, capability: 'audit:read' },
];

export const CAPABILITIES = {
  customersWrite: 'customers:write',
  traceContent: 'traces:content',
  configWrite: 'config:write',
  supportRead: 'support:read',
} as const;

export const PAGE_SIZE = 30;

export interface AdminCustomer {
  user_id: string;
  name?: string | null;
  email: string;
  status: 'active' | 'suspended' | string;
  created_at?: string | null;
}

export interface CustomerList {
  total?: number;
  results?: AdminCustomer[];
}

export interface AdminOperation {
  id: string;
  kind: string;
  status: string;
  created_at?: string | null;
  error?: { message?: string | null } | null;
}

export interface CustomerDetail {
  user: { id: string; name?: string | null; email: string; status: string };
  tracks?: Array<{ id: string; title: string; level?: number | string | null; status?: string | null }>;
  operations?: AdminOperation[];
}

export interface AdminJob {
  id: string;
  kind?: string;
  status: string;
  error?: { message?: string | null } | null;
}

/** A job as the console follows it: the answer that started it, then the job record read back. */
export interface FollowedJob {
  id: string | number;
  status?: string | null;
  error?: { message?: string | null } | null;
}

export interface TraceRow {
  id: string;
  name?: string | null;
  timestamp?: string | null;
  latency?: number | null;
  totalCost?: number | null;
}

export interface TraceStep {
  id: string;
  name?: string | null;
  type?: string | null;
  model?: string | null;
  level?: string | null;
  startTime?: string | null;
  endTime?: string | null;
  latency?: number | null;
  timeToFirstToken?: number | null;
  inputCost?: number | null;
  outputCost?: number | null;
  inputUsage?: number | null;
  outputUsage?: number | null;
  usage?: { input?: number | null; output?: number | null } | null;
  input?: unknown;
  output?: unknown;
}

export interface TraceDetail {
  id: string;
  name?: string | null;
  totalCost?: number | null;
  userId?: string | null;
  steps?: TraceStep[];
}

export interface AuditEntry {
  id: string;
  action: string;
  reason?: string | null;
  created_at?: string | null;
  actor_id?: string | null;
  subject_id?: string | null;
}

export interface AgentConfig {
  name: string;
  title?: string | null;
  model?: string | null;
  version?: number | string | null;
  layer?: string | null;
  editable?: boolean;
  instructions?: string | null;
  voice_id?: string | null;
}

export interface ConfigVersion {
  version: number | string;
  config?: { model?: string | null } | null;
  evaluation?: { passed?: boolean } | null;
}

export const TRACE_STAGES = [
  'study-router',
  'study-simple',
  'study-deep',
  'study-material',
  'study-generator',
  'study-verifier',
  'study-narration',
  'transcription',
  'speech',
  'profile-summary',
] as const;

export const TRACE_PERIODS: ReadonlyArray<{ days: number; label: string }> = [
  { days: 1, label: 'Últimas 24 horas' },
  { days: 7, label: 'Últimos 7 dias' },
  { days: 30, label: 'Últimos 30 dias' },
  { days: 90, label: 'Últimos 90 dias' },
];

const OPERATION_KINDS: Record<string, string> = {
  ANSWER: 'Atendimento',
  PROFILE: 'Perfil',
  CONFIG_EVAL: 'Prova de configuração',
  ACCOUNT_DELETE: 'Remoção de conta',
};

const OPERATION_STATUSES: Record<string, string> = {
  QUEUED: 'Na fila',
  RUNNING: 'Em andamento',
  READY: 'Concluída',
  ERROR: 'Falhou',
  CANCELLED: 'Cancelada',
};

export const operationKindLabel = (kind: string): string => OPERATION_KINDS[kind] ?? kind;
export const operationStatusLabel = (status: string): string => OPERATION_STATUSES[status] ?? status;

export const NOT_INFORMED = 'Não informado';

export function formatDateTime(time: string | null | undefined): string {
  if (time === null || time === undefined || time === '') return NOT_INFORMED;
  const date = new Date(time);
  return Number.isNaN(date.getTime()) ? NOT_INFORMED : date.toLocaleString('pt-BR');
}

const USD = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'USD', maximumFractionDigits: 6 });

export function formatUsd(amount: number | null | undefined): string {
  return typeof amount === 'number' && Number.isFinite(amount) ? USD.format(amount) : NOT_INFORMED;
}

/** Seconds with two decimals and " s", or the fallback when absent. */
export function formatSeconds(seconds: number | null | undefined, fallback = NOT_INFORMED): string {
  return typeof seconds === 'number' && Number.isFinite(seconds) ? `${seconds.toFixed(2)} s` : fallback;
}

export function capabilitiesOf(answer: unknown): string[] {
  const list = (answer as { capabilities?: unknown } | null)?.capabilities;
  return Array.isArray(list) ? list.map(String) : [];
}

export function visibleSections(capabilities: readonly string[]): ConsoleSection[] {
  return CONSOLE_SECTIONS.filter((section) => capabilities.includes(section.capability));
}

/** The first section the account may open; "customers" when it may open none. */
export function firstSection(capabilities: readonly string[]): SectionKey {
  return visibleSections(capabilities)[0]?.key ?? 'customers';
}

export function customersPath(query: string, page: number): string {
  return `customers?q=${encodeURIComponent(query)}&offset=${(page - 1) * PAGE_SIZE}&limit=${PAGE_SIZE}`;
}

export function tracesPath(page: number, days: number, stage: string, userId: string): string {
  let path = `traces?page=${page}&days=${days}`;
  if (stage !== '') path += `&name=${encodeURIComponent(stage)}`;
  if (userId !== '') path += `&user_id=${encodeURIComponent(userId)}`;
  return path;
}

export const traceDetailPath = (id: string, content: boolean): string => `traces/${seg(id)}?content=${content}`;

export const auditPath = (page: number): string => `audit?offset=${(page - 1) * PAGE_SIZE}&limit=${PAGE_SIZE}`;

export const customerPath = (id: string, rest = ''): string => `customers/${seg(id)}${rest}`;

export interface PagerRule {
  section: SectionKey;
  page: number;
  loading: boolean;
  /** How many results the current page brought. */
  count: number;
  total?: number;
}

export function nextPageDisabled({ section, page, loading, count, total }: PagerRule): boolean {
  if (loading || count === 0) return true;
  return section === 'customers' && typeof total === 'number' && page * PAGE_SIZE >= total;
}

export interface TraceSummary {
  runs: number;
  knownCost: number;
  uncosted: number;
}

export function traceSummary(rows: readonly TraceRow[]): TraceSummary {
  let knownCost = 0;
  let uncosted = 0;
  for (const row of rows) {
    if (typeof row.totalCost === 'number' && Number.isFinite(row.totalCost)) knownCost += row.totalCost;
    else uncosted += 1;
  }
  return { runs: rows.length, knownCost, uncosted };
}

/** The steps in the order of their start time as text; a step without one comes first. */
export function orderedSteps(steps: readonly TraceStep[] | null | undefined): TraceStep[] {
  const key = (step: TraceStep) => step.startTime ?? '';
  return [...(steps ?? [])].sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
}

const parsed = (time: string | null | undefined): number => (time ? Date.parse(time) : Number.NaN);
const endOf = (step: TraceStep): number => {
  const end = parsed(step.endTime);
  return Number.isFinite(end) ? end : parsed(step.startTime);
};

export interface TimelineBar {
  /** Percent of the track before the bar. */
  left: number;
  /** Percent of the track the bar covers. */
  width: number;
}

// A bar never leaves the track: it starts at 99 % at the latest and keeps at least 1 % of width,
// so a step at the latest instant stays visible.
export function timelineBar(step: TraceStep, steps: readonly TraceStep[]): TimelineBar | null {
  const starts = steps.map((s) => parsed(s.startTime)).filter(Number.isFinite);
  const ends = steps.map(endOf).filter(Number.isFinite);
  if (starts.length === 0 || ends.length === 0) return null;
  const t0 = Math.min(...starts);
  const span = Math.max(1, Math.max(...ends) - t0);
  const start = parsed(step.startTime);
  const left = Math.max(0, (100 * (start - t0)) / span);
  const width = Math.max(1, (100 * (endOf(step) - start)) / span);
  if (!Number.isFinite(left) || !Number.isFinite(width)) return null;
  const shownLeft = Math.min(99, left);
  return { left: shownLeft, width: Math.min(100 - shownLeft, width) };
}

export function timelineLabel(step: TraceStep): string {
  const duration =
    typeof step.latency === 'number' && Number.isFinite(step.latency) ? `${step.latency.toFixed(2)} segundos` : 'duração não informada';
  return `Etapa ${step.name ?? ''}, ${duration}`;
}

export function stepTokens(step: TraceStep): string {
  const input = step.inputUsage ?? step.usage?.input ?? '…';
  const output = step.outputUsage ?? step.usage?.output ?? '…';
  return `${input} / ${output}`;
}

/** A step's content as text: text as it is, anything else as indented JSON. */
export function contentText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === undefined || value === null) return '';
  try {
    return JSON.stringify(value, null, 2) ?? String(value);
  } catch {
    return String(value);
  }
}

export function exportFileName(customerId: string): string {
  return `quillmark-${customerId.replace(/[^A-Za-z0-9._-]/g, '')}.zip`;
}

export function versionVerdict(version: ConfigVersion): 'aprovado' | 'reprovado' | 'pendente' {
  const evaluation = version.evaluation;
  if (!evaluation) return 'pendente';
  return evaluation.passed === true ? 'aprovado' : 'reprovado';
}

export const JOB_POLL_MS = 1500;
export const JOB_INTERVAL_STATUSES = ['QUEUED', 'RUNNING'];

/** Waits `ms`, or rejects with an AbortError as soon as the signal aborts. */
export function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    if (signal.aborted) return reject(new DOMException('Aborted', 'AbortError'));
    const timer = setTimeout(() => {
      signal.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    const onAbort = () => {
      clearTimeout(timer);
      reject(new DOMException('Aborted', 'AbortError'));
    };
    signal.addEventListener('abort', onAbort, { once: true });
  });
}

/**
 * Follows a job until it leaves "QUEUED" and "RUNNING", reading it every 1.5 seconds; fails with its
 * error message (else `fallback`) unless it ends "READY".
 */
export async function followJob(
  job: FollowedJob,
  read: (id: string) => Promise<FollowedJob>,
  fallback: string,
  signal: AbortSignal,
): Promise<FollowedJob> {
  let current = job;
  while (JOB_INTERVAL_STATUSES.includes(current.status ?? '')) {
    await pause(JOB_POLL_MS, signal);
    current = await read(String(current.id));
    if (signal.aborted) throw new DOMException('Aborted', 'AbortError');
  }
  if (current.status !== 'READY') {
    const message = current.error?.message;
    throw new Error(typeof message === 'string' && message.trim() !== '' ? message : fallback);
  }
  return current;
}

/** Failures that end a request without a word: a page gone, a session ended or changed. */
export function isSilentFailure(error: unknown): boolean {
  if (error instanceof DOMException && error.name === 'AbortError') return true;
  const status = (error as { status?: unknown } | null)?.status;
  return status === 401 || status === 499;
}

export function adminFailure(error: unknown, fallback = 'Falha na operação.'): string {
  return failureText(error, fallback);
}
