// The assistant's memories as the service stores them, and the pure rules of their list: the type
// of a record, its label, the chips of the type filter and the relative time of a row.
import { failureText } from '../core/failureText';

export interface MemoryMetadata {
  memory_type?: unknown;
  type?: unknown;
  user_confirmed?: boolean;
  [key: string]: unknown;
}

export interface MemoryRecord {
  id: string;
  memory: string;
  metadata?: MemoryMetadata | null;
  score?: number;
  created_at?: string;
  updated_at?: string;
}

/** The answer of the list and the search: {results}. */
export interface MemoryListAnswer {
  results?: MemoryRecord[] | null;
}

/** The records of a list or search answer; anything else counts as none. */
export function resultsOf(answer: unknown): MemoryRecord[] {
  const results = (answer as MemoryListAnswer | null)?.results;
  return Array.isArray(results) ? results.filter((r): r is MemoryRecord => typeof r === 'object' && r !== null) : [];
}

export const UNKNOWN_TYPE = 'unknown';

export const MEMORY_TYPE_LABELS: Readonly<Record<string, string>> = {
  conversation: 'conversa',
  daily_review: 'review diária',
  card_completion: 'tarefa completo',
  paper_feedback: 'feedback paper',
  preference: 'preferência',
  reflection: 'reflexão',
  directive: 'diretriz',
  study_doubt: 'dúvida de estudo',
  unknown: 'sem tipo',
};

/** A record's type: `memory_type`, else the older `type`, else "unknown"; in lower case. */
export function memoryTypeKey(metadata: MemoryMetadata | null | undefined): string {
  const pick = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);
  return (pick(metadata?.memory_type) ?? pick(metadata?.type) ?? UNKNOWN_TYPE).toLowerCase();
}

/** The label of a type key; a key off the table reads as unknown. */
export function memoryTypeLabel(key: string): string {
  return Object.hasOwn(MEMORY_TYPE_LABELS, key) ? MEMORY_TYPE_LABELS[key] : MEMORY_TYPE_LABELS.unknown;
}

export const ALL_TYPES = 'all';

export interface TypeChip {
  key: string;
  text: string;
}

/** "todos (n)", then one chip per type key of the full list, in key order, with its count. */
export function typeChips(memories: readonly MemoryRecord[]): TypeChip[] {
  const counts = new Map<string, number>();
  for (const record of memories) {
    const key = memoryTypeKey(record.metadata);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const keys = [...counts.keys()].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  return [
    { key: ALL_TYPES, text: `todos (${memories.length})` },
    ...keys.map((key) => ({ key, text: `${memoryTypeLabel(key)} (${counts.get(key)})` })),
  ];
}

/** What the list shows: the search results when a search is shown, else the list; then the type filter. */
export function listedMemories(memories: readonly MemoryRecord[], searchResults: readonly MemoryRecord[] | null, typeFilter: string): readonly MemoryRecord[] {
  const shown = searchResults ?? memories;
  return typeFilter === ALL_TYPES ? shown : shown.filter((record) => memoryTypeKey(record.metadata) === typeFilter);
}

const dayMonth = new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: 'short' });

/** "agora", "há 5min", "há 3h", "ontem", "há 4 dias", "há 2 sem", else the day and month; null for no date. */
export function fmtRelativeTime(text: string | null | undefined, now: number = Date.now()): string | null {
  if (!text) return null;
  const at = Date.parse(text);
  if (Number.isNaN(at)) return null;
  const minutes = Math.floor((now - at) / 60_000);
  if (minutes < 1) return 'agora';
  if (minutes < 60) return `há ${minutes}min`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `há ${hours}h`;
  const days = Math.floor(hours / 24);
  if (days === 1) return 'ontem';
  if (days < 7) return `há ${days} dias`;
  const weeks = Math.floor(days / 7);
  if (weeks < 5) return `há ${weeks} sem`;
  return dayMonth.format(at);
}

/** A failure's text for the error box. */
export function memoryFailure(error: unknown): string {
  return failureText(error, 'Não foi possível falar com o serviço.');
}
