// Notes as the page reads and sends them, and the page's pure rules. No React.
import { lazyDateFormat } from '../core/lazyFormat';

export interface Note {
  id: string | number;
  title: string;
  content: string;
  tags: string[];
  category: string;
  pinned: boolean;
  created_at: string;
  updated_at: string;
}

export interface NoteTag {
  name: string;
  count: number;
}

/** What the composer and the editor send. */
export interface NoteFields {
  title: string;
  content: string;
  tags: string[];
  category: string;
  pinned: boolean;
}

export const NOTE_CATEGORIES = [
  { key: 'ideia', label: 'Ideias', colour: 'var(--gold)' },
  { key: 'lembrete', label: 'Lembretes', colour: 'oklch(0.8 0.13 55)' },
  { key: 'reuniao', label: 'Reuniões', colour: 'var(--info)' },
  { key: 'reflexao', label: 'Reflexões', colour: 'var(--color-accent-400)' },
  { key: 'referencia', label: 'Referências', colour: 'var(--ok)' },
  { key: 'diario', label: 'Diário', colour: 'oklch(0.8 0.12 165)' },
  { key: 'geral', label: 'Geral', colour: 'var(--color-neutral-500)' },
] as const;

export const CATEGORY_OPTIONS = [
  { key: 'ideia', label: '💡 Ideia' },
  { key: 'reflexao', label: '🪞 Reflexão' },
  { key: 'lembrete', label: '⏰ Lembrete' },
  { key: 'reuniao', label: '👥 Reunião' },
  { key: 'referencia', label: '📚 Referência' },
  { key: 'diario', label: '📓 Diário' },
  { key: 'geral', label: '📝 Geral' },
] as const;

export const DEFAULT_CATEGORY = 'geral';

/** What the composer and the editor hold while the user types. */
export interface NoteDraft {
  title: string;
  content: string;
  tags: string;
  category: string;
  pinned: boolean;
}

export const EMPTY_DRAFT: NoteDraft = { title: '', content: '', tags: '', category: DEFAULT_CATEGORY, pinned: false };

/** The note composer's draft. */
export const NOTE_COMPOSER_WORK = 'note-composer';

/** The note editor's draft of one note. */
export function noteEditorWork(noteId: string | number): string {
  return `note-editor:${noteId}`;
}

export function sameDraft(a: NoteDraft, b: NoteDraft): boolean {
  return a.title === b.title && a.content === b.content && a.tags === b.tags && a.category === b.category && a.pinned === b.pinned;
}

// A draft a forced sign-out kept, as stored: every field of the right type, or nothing.
export function keptDraft(kept: unknown): NoteDraft | null {
  if (typeof kept !== 'object' || kept === null) return null;
  const { title, content, tags, category, pinned } = kept as Record<string, unknown>;
  if (typeof title !== 'string' || typeof content !== 'string' || typeof tags !== 'string') return null;
  if (typeof category !== 'string' || typeof pinned !== 'boolean') return null;
  return { title, content, tags, category, pinned };
}

export function draftOf(note: Note): NoteDraft {
  return {
    title: note.title ?? '',
    content: note.content ?? '',
    tags: (note.tags ?? []).join(', '),
    category: note.category || DEFAULT_CATEGORY,
    pinned: note.pinned === true,
  };
}
export const CARD_CONTENT_LIMIT = 240;

export function categoryOf(key: string | null | undefined) {
  return NOTE_CATEGORIES.find((category) => category.key === key) ?? NOTE_CATEGORIES[NOTE_CATEGORIES.length - 1];
}

export type NoteFilter = { type: 'none' } | { type: 'tag' | 'category'; value: string };
export const NO_FILTER: NoteFilter = { type: 'none' };

/** The read cache's view key of one list read. */
export function notesCacheKey(search: string, filter: NoteFilter): string {
  const tag = filter.type === 'tag' ? filter.value : '';
  const category = filter.type === 'category' ? filter.value : '';
  return `notes:${search}|${tag}|${category}`;
}

/** The `listNotes` filter: the search when not empty, and the tag or the category. */
export function listParams(search: string, filter: NoteFilter): { q?: string; tag?: string; category?: string } {
  return {
    ...(search !== '' ? { q: search } : {}),
    ...(filter.type === 'tag' ? { tag: filter.value } : {}),
    ...(filter.type === 'category' ? { category: filter.value } : {}),
  };
}

/** Choosing a category sets it (again: keeps it); choosing the chosen tag again clears it. */
export function chooseCategory(_current: NoteFilter, key: string | null): NoteFilter {
  return key === null ? NO_FILTER : { type: 'category', value: key };
}

export function chooseTag(current: NoteFilter, name: string): NoteFilter {
  return current.type === 'tag' && current.value === name ? NO_FILTER : { type: 'tag', value: name };
}

/** Pinned notes first, each group in the service's order. */
export function pinnedFirst(notes: readonly Note[]): Note[] {
  return [...notes.filter((note) => note.pinned), ...notes.filter((note) => !note.pinned)];
}

/** The fields to send, or null when title and content are both empty (nothing to keep). */
export function buildFields(draft: { title: string; content: string; tags: string; category: string; pinned: boolean }): NoteFields | null {
  const title = draft.title.trim();
  const content = draft.content.trim();
  if (title === '' && content === '') return null;
  return {
    title: title || 'Sem título',
    content,
    tags: draft.tags
      .split(',')
      .map((tag) => tag.trim())
      .filter((tag) => tag !== ''),
    category: draft.category,
    pinned: draft.pinned,
  };
}

export function cardContent(content: string): string {
  return content.length > CARD_CONTENT_LIMIT ? `${content.slice(0, CARD_CONTENT_LIMIT)}…` : content;
}

const dayMonth = lazyDateFormat('pt-BR', { day: '2-digit', month: 'short' });
const fullDate = lazyDateFormat('pt-BR');

function format(formatter: Pick<Intl.DateTimeFormat, 'format'>, iso: string | null | undefined): string {
  const at = iso ? Date.parse(iso) : Number.NaN;
  return Number.isNaN(at) ? '' : formatter.format(at);
}

export const cardDate = (iso: string | null | undefined) => format(dayMonth, iso);
export const editorDate = (iso: string | null | undefined) => format(fullDate, iso);

/** True when a key press lands in a field, so "/" must be typed rather than move the focus. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  const tag = target.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || target.isContentEditable;
}
