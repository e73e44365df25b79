// The profile map as the service answers it, and the pure rules of its page: the four areas, the
// labels of the evidence kinds, the day of a record, which area opens first, the journey, the
// evidence a past interpretation points at, the name in the hub, the counts and one step of
// following a consolidation job.
import { BrainIcon, CompassIcon, PathIcon, SparkleIcon, type Icon } from '@phosphor-icons/react';
import { isApiError, SESSION_CHANGED_STATUS } from '../core/apiClient';
import type { TeachingJob } from '../study/kit/teaching';
import { memoryFailure } from './memoryRecords';

type RecordId = string | number;

export type ProfileAreaKey = 'preferences' | 'goals' | 'learning' | 'interests';

export interface ProfileEvidence {
  id: RecordId;
  /** "preferences", "goals", "learning", "interests" or "journey". */
  group?: string | null;
  kind?: string | null;
  text?: string | null;
  created_at?: string | null;
  updated_at?: string | null;
  confirmed?: boolean | null;
  memory_id?: RecordId | null;
  track_id?: RecordId | null;
  correct?: number | null;
  opportunities?: number | null;
}

export interface ProfileClaim {
  title?: string | null;
  detail?: string | null;
  evidence_ids?: RecordId[] | null;
}

export interface ProfileSummary {
  introduction?: string | null;
  claims?: ProfileClaim[] | null;
  generated_at?: string | null;
}

export interface ProfileHistoryEntry {
  id: RecordId;
  created_at?: string | null;
  claims?: ProfileClaim[] | null;
}

export interface ProfileMap {
  name?: string | null;
  summary?: ProfileSummary | null;
  /** "outdated" once the evidence changed since the last consolidation. */
  summary_status?: string | null;
  evidence: ProfileEvidence[];
  history?: ProfileHistoryEntry[] | null;
  /** Anything but false counts as on. */
  automatic?: boolean | null;
  memory_available?: boolean | null;
  pending_job?: { id?: RecordId | null } | null;
}

export interface ProfileArea {
  key: ProfileAreaKey;
  label: string;
  icon: Icon;
  /** The node's centre in the drawing's 600 × 420 view box. */
  x: number;
  y: number;
}

export const PROFILE_AREAS: readonly ProfileArea[] = [
  { key: 'preferences', label: 'Seu jeito de aprender', icon: SparkleIcon, x: 130, y: 100 },
  { key: 'goals', label: 'Para onde você vai', icon: CompassIcon, x: 470, y: 100 },
  { key: 'learning', label: 'O que está construindo', icon: BrainIcon, x: 470, y: 310 },
  { key: 'interests', label: 'Seus interesses', icon: PathIcon, x: 130, y: 310 },
];

export const EVIDENCE_KIND_LABELS: Readonly<Record<string, string>> = {
  conversation: 'Memória de conversa',
  preference: 'Preferência registrada',
  directive: 'Orientação sua',
  study_track: 'Trilha de estudo',
  observed_learning: 'Evidência de exercícios',
  study_doubt: 'Dúvida registrada',
  reflection: 'Interpretação anterior',
  daily_review: 'Revisão do dia',
  card_completion: 'Tarefa concluída',
};

/** The label of an evidence kind, or null for a kind off the table. */
export function evidenceKindLabel(kind: string | null | undefined): string | null {
  return typeof kind === 'string' && Object.hasOwn(EVIDENCE_KIND_LABELS, kind) ? EVIDENCE_KIND_LABELS[kind] : null;
}

export const NO_DATE_TEXT = 'Registro sem data';
const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * "14 de dezembro" for a date text. A date without a time keeps its calendar day (parsing it as UTC
 * midnight would show the day before west of Greenwich); no date or an unreadable one reads
 * "Registro sem data".
 */
export function fmtProfileDay(text: string | null | undefined): string {
  if (typeof text !== 'string' || text.trim() === '') return NO_DATE_TEXT;
  const dateOnly = DATE_ONLY.exec(text.trim());
  const at = dateOnly ? new Date(Number(dateOnly[1]), Number(dateOnly[2]) - 1, Number(dateOnly[3])) : new Date(text);
  // A formatter per call follows the zone the machine is in now.
  return Number.isNaN(at.getTime()) ? NO_DATE_TEXT : at.toLocaleDateString('pt-BR', { day: 'numeric', month: 'long' });
}

/** The map's evidence, whatever the answer holds there. */
export function evidenceOf(map: ProfileMap | null | undefined): ProfileEvidence[] {
  const list = map?.evidence;
  return Array.isArray(list) ? list.filter((e): e is ProfileEvidence => typeof e === 'object' && e !== null) : [];
}

export function claimsOf(holder: { claims?: ProfileClaim[] | null } | null | undefined): ProfileClaim[] {
  const list = holder?.claims;
  return Array.isArray(list) ? list.filter((c): c is ProfileClaim => typeof c === 'object' && c !== null) : [];
}

export function historyOf(map: ProfileMap | null | undefined): ProfileHistoryEntry[] {
  const list = map?.history;
  return Array.isArray(list) ? list.filter((h): h is ProfileHistoryEntry => typeof h === 'object' && h !== null) : [];
}

/** The area a first load opens: the first, in the areas' order, that has evidence; else preferences. */
export function firstArea(evidence: readonly ProfileEvidence[]): ProfileAreaKey {
  return PROFILE_AREAS.find((area) => evidence.some((item) => item.group === area.key))?.key ?? 'preferences';
}

/** The area that shows an item: its own group, or interests for the journey and any other group. */
export function areaOfEvidence(item: ProfileEvidence): ProfileAreaKey {
  return PROFILE_AREAS.find((area) => area.key === item.group)?.key ?? 'interests';
}

export const JOURNEY_LIMIT = 40;
export const AREA_LIST_LIMIT = 30;

const dateText = (value: string | null | undefined) => (typeof value === 'string' ? value : '');

/** The journey: journey items and study tracks, newest first by their date text (none last), 40 at most. */
export function journeyItems(evidence: readonly ProfileEvidence[]): ProfileEvidence[] {
  return evidence
    .filter((item) => item.group === 'journey' || item.kind === 'study_track')
    .sort((a, b) => {
      const x = dateText(a.created_at);
      const y = dateText(b.created_at);
      return x < y ? 1 : x > y ? -1 : 0;
    })
    .slice(0, JOURNEY_LIMIT);
}

/** The first 30 items of an area's group. */
export function areaItems(evidence: readonly ProfileEvidence[], area: ProfileAreaKey): ProfileEvidence[] {
  return evidence.filter((item) => item.group === area).slice(0, AREA_LIST_LIMIT);
}

/** Whether a record names an id (a memory, a track): present and not empty. */
export function hasId(id: RecordId | null | undefined): id is RecordId {
  return id !== null && id !== undefined && id !== '';
}

const sameId = (a: RecordId | null | undefined, b: RecordId | null | undefined) => hasId(a) && hasId(b) && String(a) === String(b);

export function findEvidence(evidence: readonly ProfileEvidence[], id: RecordId | null | undefined): ProfileEvidence | null {
  return evidence.find((item) => sameId(item.id, id)) ?? null;
}

/** What "Ver evidência" opens: the first item, in the evidence's order, that the claim cites; null for none. */
export function claimEvidence(claim: ProfileClaim, evidence: readonly ProfileEvidence[]): { item: ProfileEvidence; area: ProfileAreaKey } | null {
  const ids = Array.isArray(claim.evidence_ids) ? claim.evidence_ids : [];
  const item = evidence.find((candidate) => ids.some((id) => sameId(candidate.id, id)));
  return item ? { item, area: areaOfEvidence(item) } : null;
}

export const HUB_NAME_LIMIT = 14;
export const NAMELESS = 'Você';

/** The first word of the user's name, or "Você". */
export function firstName(name: string | null | undefined): string {
  const word = typeof name === 'string' ? name.trim().split(/\s+/)[0] : '';
  return word || NAMELESS;
}

/** The name in the drawing's hub: the first word cut to 14 characters. */
export function hubName(name: string | null | undefined): string {
  return Array.from(firstName(name)).slice(0, HUB_NAME_LIMIT).join('');
}

export function areaCounts(evidence: readonly ProfileEvidence[]): Record<ProfileAreaKey, number> {
  const counts: Record<ProfileAreaKey, number> = { preferences: 0, goals: 0, learning: 0, interests: 0 };
  for (const item of evidence) {
    if (item.group === 'preferences' || item.group === 'goals' || item.group === 'learning' || item.group === 'interests') counts[item.group] += 1;
  }
  return counts;
}

/** The hero's line: "n registros disponíveis · t trilhas" and, once consolidated, its day. */
export function mapCountsLine(map: ProfileMap): string {
  const evidence = evidenceOf(map);
  const tracks = evidence.filter((item) => item.kind === 'study_track').length;
  const line = `${evidence.length} registros disponíveis · ${tracks} trilhas`;
  const generated = map.summary?.generated_at;
  return generated ? `${line} · Visão consolidada em ${fmtProfileDay(generated)}` : line;
}

export const JOB_STOPPED_TEXT = 'A consolidação foi interrompida.';
export const JOB_RUNNING_DELAY_MS = 1500;
export const JOB_RETRY_DELAY_MS = 5000;
// A job the service no longer knows, or that this account may not read, is abandoned.
const ABANDONED_STATUSES = new Set([401, 403, 404, 410]);

/**
 * What one poll of a consolidation job leads to: whether to forget the job (state and storage), to
 * reload the map, the error to show (undefined keeps the shown one) and the delay of the next poll
 * (null: the polling ends). A session that ended or changed ends it without a word.
 */
export interface JobStep {
  forget: boolean;
  reload: boolean;
  error?: string;
  next: number | null;
}

export type JobPoll = { job: TeachingJob | null | undefined } | { failure: unknown };

export function profileJobStep(poll: JobPoll): JobStep {
  if ('failure' in poll) {
    const status = isApiError(poll.failure) ? poll.failure.status : 0;
    if (status === 401 || status === SESSION_CHANGED_STATUS) return { forget: true, reload: false, next: null };
    const error = memoryFailure(poll.failure);
    return ABANDONED_STATUSES.has(status) ? { forget: true, reload: false, error, next: null } : { forget: false, reload: false, error, next: JOB_RETRY_DELAY_MS };
  }
  const status = poll.job?.status;
  if (status === 'READY') return { forget: true, reload: true, next: null };
  if (status === 'ERROR' || status === 'CANCELLED') {
    const message = poll.job?.error?.message;
    return { forget: true, reload: false, error: typeof message === 'string' && message !== '' ? message : JOB_STOPPED_TEXT, next: null };
  }
  return { forget: false, reload: false, next: JOB_RUNNING_DELAY_MS };
}

export const PROFILE_JOB_KEY_PREFIX = 'qm:profile-job:';

/** The storage key of the running job, per account; null while no account is known. */
export function profileJobKey(userId: string | null | undefined): string | null {
  return userId ? `${PROFILE_JOB_KEY_PREFIX}${userId}` : null;
}
