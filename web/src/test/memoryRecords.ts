// Builders of the memory records and audit reports the service answers, for the memories tests.
import type { MemoryRecord } from '../workspace/memoryRecords';

let next = 0;

export function makeMemory(over: Partial<MemoryRecord> = {}): MemoryRecord {
  next += 1;
  return {
    id: `mem-${next}`,
    memory: `Memória ${next}`,
    metadata: { memory_type: 'conversation' },
    created_at: '2026-03-10T08:00:00.000Z',
    updated_at: '2026-03-10T08:00:00.000Z',
    ...over,
  };
}

export function makeAuditReport(over: Record<string, unknown> = {}) {
  return {
    totals: { WRITTEN: 3, BLOCKED_TRIVIAL: 2, BLOCKED_SENSITIVE: 1 },
    by_day: {
      '2026-03-09': { written: 1, blocked_trivial: 2, blocked_sensitive: 0 },
      '2026-03-10': { written: 2, blocked_trivial: 0, blocked_sensitive: 1 },
    },
    by_type: { conversation: 2, preference: 1 },
    recent: [
      { id: 'e1', event: 'WRITTEN', metadata: { memory_type: 'conversation', reason: 'salient_new_fact' }, created_at: '2026-03-10T10:00:00.000Z' },
      { id: 'e2', event: 'BLOCKED_SENSITIVE', metadata: { memory_type: 'conversation', reason: 'sensitive_content' }, created_at: '2026-03-10T09:00:00.000Z' },
    ],
    ...over,
  };
}
