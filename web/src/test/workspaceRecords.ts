// Builders of board records for the workspace tests: a believable card, column and board, with
// only what a test cares about given.
import type { BoardCard, BoardColumn, BoardLabel, BoardResponse, BoardStats } from '../workspace/boardRecords';
import type { Wish, WishQuest } from '../workspace/wishRecords';
import type { McpGrant } from '../workspace/mcpAccess';
import type { ProfileEvidence, ProfileMap } from '../workspace/profileMap';

let nextId = 1;

export function makeLabel(over: Partial<BoardLabel> = {}): BoardLabel {
  const id = over.id ?? `l-${nextId++}`;
  return { id, name: `etiqueta ${id}`, color: null, ...over };
}

export function makeCard(over: Partial<BoardCard> = {}): BoardCard {
  const id = over.id ?? `c-${nextId++}`;
  return {
    id,
    title: `Tarefa ${id}`,
    desc: '',
    list: 'To Do',
    difficulty: null,
    due: null,
    due_complete: false,
    labels: [],
    minutes: 0,
    ...over,
  };
}

/** A column whose cards carry its name as their list. */
export function makeColumn(name: string, cards: Array<Partial<BoardCard>> = [], id = name.toLowerCase().replace(/\s+/g, '')): BoardColumn {
  return { id, name, cards: cards.map((card) => makeCard({ ...card, list: name })) };
}

/** The usual three lists, with the cards given for each. */
export function makeBoard(
  lists: { todo?: Array<Partial<BoardCard>>; doing?: Array<Partial<BoardCard>>; done?: Array<Partial<BoardCard>> } = {},
  over: Partial<BoardResponse> = {},
): BoardResponse & { columns: BoardColumn[] } {
  return {
    can_finalize_sprint: false,
    columns: [makeColumn('To Do', lists.todo, 'todo'), makeColumn('Doing', lists.doing, 'doing'), makeColumn('Done', lists.done, 'done')],
    ...over,
  } as BoardResponse & { columns: BoardColumn[] };
}

export function makeStats(over: Partial<BoardStats> = {}): BoardStats {
  return { sprints_finalized: 3, cards_completed_total: 42, cards_completed_week: 6, hunt_minutes_total: 95, streak_days: 4, ...over };
}

export function makeWish(over: Partial<Wish> = {}): Wish {
  const id = over.id ?? `w-${nextId++}`;
  return { id, title: `Desejo ${id}`, status: 'ACTIVE', created_at: '2026-03-05T12:00:00Z', ...over };
}

export function makeWishQuest(over: Partial<WishQuest> = {}): WishQuest {
  const id = over.id ?? `rq-${nextId++}`;
  return { id, title: `Meta ${id}`, progress_current: 0, progress_total: 10, recurrence: 'DAILY', custom_days: [], ...over };
}

export function makeGrant(over: Partial<McpGrant> = {}): McpGrant {
  const id = over.id ?? `mcp-${nextId++}`;
  return {
    id,
    name: `Agente ${id}`,
    scopes: ['study:read'],
    active: true,
    revoked_at: null,
    expires_at: '2026-06-01T12:00:00Z',
    last_used_at: null,
    token_prefix: 'qm_abc12',
    ...over,
  };
}

export function makeEvidence(over: Partial<ProfileEvidence> = {}): ProfileEvidence {
  const id = over.id ?? `ev-${nextId++}`;
  return { id, group: 'preferences', kind: 'preference', text: `Registro ${id}`, created_at: '2026-03-10T12:00:00.000Z', updated_at: '2026-03-10T12:00:00.000Z', confirmed: false, ...over };
}

/** A profile map with the evidence given (one preference by default). */
export function makeProfileMap(over: Partial<ProfileMap> = {}): ProfileMap {
  return { name: 'Ana Lima', summary_status: 'current', evidence: [makeEvidence()], history: [], automatic: true, memory_available: true, ...over };
}
