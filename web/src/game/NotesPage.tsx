import { FolderOpen, MagnifyingGlass, Plus, PushPin, Tag, Trash, X } from '@phosphor-icons/react';
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { api } from '../core/api';
import { cachedRead } from '../core/cachedRead';
import { EmptyState } from '../core/EmptyState';
import { ErrorState } from '../core/ErrorState';
import { hasKeptWork, useKeptWork } from '../core/keptWork';
import { LoadingState } from '../core/LoadingState';
import { StaleBanner } from '../core/StaleBanner';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useModalLayer } from '../core/useModalLayer';
import {
  buildFields,
  cardContent,
  cardDate,
  CATEGORY_OPTIONS,
  categoryOf,
  chooseCategory,
  chooseTag,
  DEFAULT_CATEGORY,
  editorDate,
  isTypingTarget,
  listParams,
  NO_FILTER,
  NOTE_CATEGORIES,
  notesCacheKey,
  pinnedFirst,
  type Note,
  type NoteFields,
  type NoteFilter,
  type NoteTag,
} from './notes';

const NOTE_EVENTS = ['NOTE'];

function messageOf(failure: unknown, fallback: string): string {
  if (failure instanceof Error && failure.message) return failure.message;
  return typeof failure === 'string' && failure ? failure : fallback;
}

interface Draft {
  title: string;
  content: string;
  tags: string;
  category: string;
  pinned: boolean;
}

const NOTE_COMPOSER_WORK = 'note-composer';

const EMPTY_DRAFT: Draft = { title: '', content: '', tags: '', category: DEFAULT_CATEGORY, pinned: false };

// A draft a forced sign-out kept, as stored: every field of the right type, or nothing.
function keptDraft(kept: unknown): Draft | null {
  if (typeof kept !== 'object' || kept === null) return null;
  const { title, content, tags, category, pinned } = kept as Record<string, unknown>;
  if (typeof title !== 'string' || typeof content !== 'string' || typeof tags !== 'string') return null;
  if (typeof category !== 'string' || typeof pinned !== 'boolean') return null;
  return { title, content, tags, category, pinned };
}

function draftOf(note: Note): Draft {
  return {
    title: note.title ?? '',
    content: note.content ?? '',
    tags: (note.tags ?? []).join(', '),
    category: note.category || DEFAULT_CATEGORY,
    pinned: note.pinned === true,
  };
}

function PinToggle({ pinned, onToggle }: { pinned: boolean; onToggle: () => void }) {
  const label = pinned ? 'Desafixar' : 'Fixar';
  return (
    <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 30, padding: '0 8px' }} title={label} aria-label={label} aria-pressed={pinned} onClick={onToggle}>
      <PushPin size={15} weight={pinned ? 'fill' : 'regular'} aria-hidden="true" />
    </button>
  );
}

function TagsAndCategory({ draft, set }: { draft: Draft; set: (patch: Partial<Draft>) => void }) {
  return (
    <div className="flex flex-wrap items-center gap-2">
      <Tag size={14} aria-hidden="true" style={{ color: 'var(--color-neutral-500)' }} />
      <input
        className="n-input min-w-0 flex-1"
        placeholder="Tags (separadas por vírgula)"
        aria-label="Tags"
        value={draft.tags}
        onChange={(event) => set({ tags: event.target.value })}
      />
      <FolderOpen size={14} aria-hidden="true" style={{ color: 'var(--color-neutral-500)' }} />
      <select className="n-input" aria-label="Categoria" value={draft.category} onChange={(event) => set({ category: event.target.value })}>
        {CATEGORY_OPTIONS.map((option) => (
          <option key={option.key} value={option.key}>
            {option.label}
          </option>
        ))}
      </select>
    </div>
  );
}

export interface NoteComposerProps {
  /** Answers whether the note was kept: the composer empties and folds only then. */
  onSubmit: (fields: NoteFields) => Promise<boolean> | boolean;
  initialExpanded?: boolean;
  /** Told whether the composer holds text that is not kept yet. */
  onHoldingChange?: (holding: boolean) => void;
}

export function NoteComposer({ onSubmit, initialExpanded = false, onHoldingChange }: NoteComposerProps) {
  const [open, setOpen] = useState(initialExpanded);
  const [draft, setDraft] = useState<Draft>(EMPTY_DRAFT);
  const box = useRef<HTMLFormElement>(null);
  const sending = useRef(false);
  // The draft whose create failed: an outside press sends it again only once it changed, since
  // the failed create may have been stored with only its answer lost.
  const failed = useRef<Draft | null>(null);
  const draftRef = useRef(draft);
  draftRef.current = draft;
  const set = (patch: Partial<Draft>) => setDraft((prev) => ({ ...prev, ...patch }));
  useKeptWork(
    NOTE_COMPOSER_WORK,
    () => (draftRef.current.title.trim() || draftRef.current.content.trim() ? draftRef.current : null),
    (kept) => {
      const draft = keptDraft(kept);
      if (draft === null) return;
      setDraft(draft);
      setOpen(true);
    },
  );

  const holding = buildFields(draft) !== null;
  useEffect(() => {
    onHoldingChange?.(holding);
  }, [holding, onHoldingChange]);
  useEffect(() => () => onHoldingChange?.(false), [onHoldingChange]);

  const submit = useCallback(
    async (outside = false) => {
      const sent = draftRef.current;
      if (sending.current || (outside && sent === failed.current)) return;
      const fields = buildFields(sent);
      if (fields === null) {
        setOpen(false);
        return;
      }
      sending.current = true;
      const kept = await onSubmit(fields);
      sending.current = false;
      failed.current = kept ? null : sent;
      if (kept) {
        setDraft(EMPTY_DRAFT);
        setOpen(false);
      }
    },
    [onSubmit],
  );

  // A mouse press anywhere outside the open composer submits it (or folds it when empty).
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (box.current && event.target instanceof Node && !box.current.contains(event.target)) void submit(true);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open, submit]);

  if (!open) {
    return (
      <button type="button" className="n-card flex w-full items-center gap-2 px-4 py-3 text-left" style={{ color: 'var(--color-neutral-400)' }} onClick={() => setOpen(true)}>
        <Plus size={15} aria-hidden="true" />
        Criar uma nota…
      </button>
    );
  }
  return (
    <form
      ref={box}
      aria-label="Nova nota"
      className="n-card flex flex-col gap-2 p-3"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
      onKeyDown={(event) => {
        if (event.key === 'Escape') {
          event.preventDefault();
          void submit();
        }
      }}
    >
      <div className="flex items-center gap-2">
        <input autoFocus className="n-input min-w-0 flex-1" placeholder="Título" aria-label="Título" value={draft.title} onChange={(event) => set({ title: event.target.value })} />
        <PinToggle pinned={draft.pinned} onToggle={() => set({ pinned: !draft.pinned })} />
      </div>
      <textarea className="n-input" rows={3} placeholder="Conteúdo da nota…" aria-label="Conteúdo" value={draft.content} onChange={(event) => set({ content: event.target.value })} />
      <div className="flex flex-wrap items-center gap-2">
        <div className="min-w-0 flex-1">
          <TagsAndCategory draft={draft} set={set} />
        </div>
        <button type="submit" className="n-btn n-btn-outline">
          Salvar
        </button>
      </div>
    </form>
  );
}

export interface NoteEditorModalProps {
  note: Note;
  /** Closes without saving (used by the page after a delete). */
  onClose: () => void;
  /** Answers whether the save went through; the page closes the editor then. */
  onSave: (fields: NoteFields) => Promise<boolean> | boolean;
  onDelete: () => void;
  /** The failure of this editor's own save or delete, shown inside the dialog (the page's own
   * box lies under it). */
  error?: string | null;
}

export function NoteEditorModal({ note, onSave, onDelete, error }: NoteEditorModalProps) {
  const [draft, setDraft] = useState<Draft>(() => draftOf(note));
  const saving = useRef(false);
  const set = (patch: Partial<Draft>) => setDraft((prev) => ({ ...prev, ...patch }));

  // Every way out saves; while one save is on its way, the others send nothing more.
  const save = async () => {
    if (saving.current) return;
    saving.current = true;
    const fields = buildFields(draft) ?? { ...(buildFields({ ...draft, title: 'Sem título' }) as NoteFields) };
    try {
      await onSave(fields);
    } finally {
      saving.current = false;
    }
  };

  const layerRef = useRef<HTMLDivElement>(null);
  useModalLayer(layerRef, { onEscape: () => void save() });

  return (
    <div
      ref={layerRef}
      className="fixed inset-0 z-[100] flex items-center justify-center p-4"
      style={{ background: 'color-mix(in srgb, var(--color-neutral-900) 70%, transparent)', backdropFilter: 'blur(4px)' }}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) void save();
      }}
    >
      <div role="dialog" aria-modal="true" aria-label="Editar nota" className="n-card n-corners relative flex w-full max-w-[576px] flex-col gap-3 p-5" style={{ boxShadow: '0 0 0 1px var(--color-accent)' }}>
        <div className="flex items-center gap-2">
          <input
            autoFocus
            className="n-input min-w-0 flex-1"
            style={{ fontSize: 18, fontWeight: 600 }}
            placeholder="Título"
            aria-label="Título"
            value={draft.title}
            onChange={(event) => set({ title: event.target.value })}
          />
          <PinToggle pinned={draft.pinned} onToggle={() => set({ pinned: !draft.pinned })} />
          <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 30, padding: '0 8px' }} title="Salvar e fechar" aria-label="Salvar e fechar" onClick={() => void save()}>
            <X size={15} aria-hidden="true" />
          </button>
        </div>
        <textarea className="n-input" rows={8} placeholder="Conteúdo da nota…" aria-label="Conteúdo" value={draft.content} onChange={(event) => set({ content: event.target.value })} />
        <TagsAndCategory draft={draft} set={set} />
        {error ? (
          <p role="alert" style={{ fontSize: 12, color: 'var(--bad-text)' }}>
            {error}
          </p>
        ) : null}
        <div className="flex flex-wrap items-center gap-2">
          <span className="flex-1" style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>
            Criado: {editorDate(note.created_at)} · Editado: {editorDate(note.updated_at)}
          </span>
          <button type="button" className="n-btn n-btn-danger" onClick={onDelete}>
            <Trash size={14} aria-hidden="true" />
            Excluir
          </button>
          <button type="button" className="n-btn n-btn-primary" onClick={() => void save()}>
            Salvar
          </button>
        </div>
      </div>
    </div>
  );
}

export interface NoteCardProps {
  note: Note;
  onClick: () => void;
  onTogglePin: () => void;
  onDelete: () => void;
}

export function NoteCard({ note, onClick, onTogglePin, onDelete }: NoteCardProps) {
  const category = categoryOf(note.category);
  const pinLabel = note.pinned ? 'Desafixar' : 'Fixar';
  return (
    <article
      aria-label={note.title || 'Nota'}
      className="n-card group relative flex cursor-pointer flex-col gap-2 p-4 hover:shadow-[0_0_0_1px_var(--color-accent-700)]"
      onClick={onClick}
    >
      <div className="flex items-center gap-1.5" style={{ fontSize: 10.5, letterSpacing: '0.08em', color: 'var(--color-neutral-400)' }}>
        <span aria-hidden="true" className="inline-block h-1.5 w-1.5 rounded-full" style={{ background: category.colour }} />
        <span style={{ textTransform: 'uppercase' }}>{category.label}</span>
        {note.pinned ? <PushPin size={12} weight="fill" aria-label="Fixada" style={{ color: 'var(--color-accent-300)' }} /> : null}
      </div>
      {note.title ? <h3 className="text-sm" style={{ fontWeight: 600 }}>{note.title}</h3> : null}
      {note.content ? (
        <p className="whitespace-pre-line" style={{ fontSize: 13, color: 'var(--color-neutral-300)' }}>
          {cardContent(note.content)}
        </p>
      ) : null}
      <div className="flex flex-wrap items-center gap-1.5" style={{ fontSize: 11, color: 'var(--color-accent-300)' }}>
        {(note.tags ?? []).map((tag) => (
          <span key={tag}>#{tag}</span>
        ))}
        <span className="ml-auto" style={{ color: 'var(--color-neutral-500)' }}>
          {cardDate(note.updated_at)}
        </span>
      </div>
      <div className="absolute right-2 top-2 flex gap-1 opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
        <button
          type="button"
          className="n-btn n-btn-ghost"
          style={{ minHeight: 26, padding: '0 6px' }}
          title={pinLabel}
          aria-label={pinLabel}
          onClick={(event) => {
            event.stopPropagation();
            onTogglePin();
          }}
        >
          <PushPin size={13} weight={note.pinned ? 'fill' : 'regular'} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="n-btn n-btn-ghost"
          style={{ minHeight: 26, padding: '0 6px' }}
          title="Excluir"
          aria-label="Excluir"
          onClick={(event) => {
            event.stopPropagation();
            onDelete();
          }}
        >
          <Trash size={13} aria-hidden="true" />
        </button>
      </div>
    </article>
  );
}

interface WallActions {
  open: (note: Note) => void;
  togglePin: (note: Note) => void;
  remove: (note: Note) => void;
}

// One card of the wall. Memoised with stable actions, so that what the page redraws on its own (a
// keystroke in the search, the composer, an error) does not draw every card again.
const WallCard = memo(function WallCard({ note, actions }: { note: Note; actions: WallActions }) {
  return <NoteCard note={note} onClick={() => actions.open(note)} onTogglePin={() => actions.togglePin(note)} onDelete={() => actions.remove(note)} />;
});

function chipStyle(chosen: boolean) {
  return chosen
    ? { border: '1px solid var(--color-accent)', background: 'color-mix(in srgb, var(--color-accent) 14%, transparent)', color: 'var(--color-accent-200)' }
    : { border: '1px solid var(--color-divider)', color: 'var(--color-neutral-300)' };
}

// The notes wall: search, one filter, a composer, an editor, pins and deletes, and the last list
// kept by the read cache for an outage.
export default function NotesPage() {
  const [notes, setNotes] = useState<Note[]>([]);
  // The cache key of the read the shown notes answer: the wall is built anew for another read.
  const [shownKey, setShownKey] = useState('');
  const [tags, setTags] = useState<NoteTag[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [staleAt, setStaleAt] = useState<number | null>(null);
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<NoteFilter>(NO_FILTER);
  const [editing, setEditing] = useState<Note | null>(null);
  // The open editor's own failure; the page's error also comes from refreshes and the cards.
  const [editorError, setEditorError] = useState<string | null>(null);
  // A draft kept from a sign-out the service forced opens the composer with it.
  const [composing, setComposing] = useState(() => hasKeptWork(NOTE_COMPOSER_WORK));
  const composerHolds = useRef(false);
  const onComposerHolding = useCallback((holding: boolean) => {
    composerHolds.current = holding;
  }, []);
  const searchField = useRef<HTMLInputElement>(null);
  const alive = useRef(true);
  const loadSeq = useRef(0);
  const query = useRef({ search, filter });
  query.current = { search, filter };

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  // Only the latest read's answer is shown: a slower earlier one arriving later is dropped.
  const loadList = useCallback(async () => {
    const seq = ++loadSeq.current;
    const { search: q, filter: f } = query.current;
    const key = notesCacheKey(q, f);
    try {
      const result = await cachedRead(key, () => api.listNotes<Note[] | null>(listParams(q, f)));
      if (!alive.current || seq !== loadSeq.current) return;
      setNotes(Array.isArray(result.data) ? result.data : []);
      setShownKey(key);
      setStaleAt(result.stale ? result.at : null);
      setError(null);
    } catch (failure) {
      if (!alive.current || seq !== loadSeq.current) return;
      console.error('Falha ao carregar notas:', failure);
      setError(messageOf(failure, 'Falha ao carregar notas'));
    }
    if (alive.current && seq === loadSeq.current) setLoading(false);
  }, []);

  const loadTags = useCallback(async () => {
    try {
      const answer = await api.listTags<{ tags?: NoteTag[] } | null>();
      if (alive.current) setTags(Array.isArray(answer?.tags) ? answer.tags : []);
    } catch (failure) {
      console.error('Falha ao carregar as tags:', failure);
    }
  }, []);

  useEffect(() => {
    void loadList();
  }, [search, filter, loadList]);

  useEffect(() => {
    void loadTags();
  }, [loadTags]);

  useAutoRefresh(() => Promise.all([loadList(), loadTags()]), NOTE_EVENTS);

  // "/" anywhere but in a field moves the focus to the search.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== '/' || isTypingTarget(event.target)) return;
      event.preventDefault();
      searchField.current?.focus();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const afterChange = async () => {
    await loadList();
    await loadTags();
  };

  const create = async (fields: NoteFields) => {
    try {
      await api.createNote(fields);
    } catch (failure) {
      if (alive.current) setError(`Falha ao gravar a nota: ${messageOf(failure, 'erro desconhecido')}`);
      return false;
    }
    if (!alive.current) return true;
    setError(null);
    setComposing(false);
    void afterChange();
    return true;
  };

  const openEditor = (note: Note | null) => {
    setEditorError(null);
    setEditing(note);
  };

  // `fromEditor`: the failure is the open editor's own and shows inside it too.
  const failed = (text: string, fromEditor: boolean) => {
    if (!alive.current) return;
    setError(text);
    if (fromEditor) setEditorError(text);
  };

  const update = async (id: Note['id'], body: Partial<NoteFields>, fromEditor = false) => {
    try {
      await api.updateNote(id, body);
    } catch (failure) {
      failed(`Falha ao atualizar a nota: ${messageOf(failure, 'erro desconhecido')}`, fromEditor);
      return false;
    }
    if (!alive.current) return true;
    openEditor(null);
    setError(null);
    void afterChange();
    return true;
  };

  const remove = async (id: Note['id'], fromEditor = false) => {
    try {
      await api.deleteNote(id);
    } catch (failure) {
      failed(`Falha ao apagar a nota: ${messageOf(failure, 'erro desconhecido')}`, fromEditor);
      return;
    }
    if (!alive.current) return;
    openEditor(null);
    setError(null);
    void afterChange();
  };

  const searching = search !== '' || filter.type !== 'none';
  const ordered = useMemo(() => pinnedFirst(notes), [notes]);
  const latestActions = useRef<WallActions | null>(null);
  latestActions.current = {
    open: openEditor,
    togglePin: (note) => void update(note.id, { pinned: !note.pinned }),
    remove: (note) => void remove(note.id),
  };
  const wallActions = useMemo<WallActions>(
    () => ({
      open: (note) => latestActions.current?.open(note),
      togglePin: (note) => latestActions.current?.togglePin(note),
      remove: (note) => latestActions.current?.remove(note),
    }),
    [],
  );

  const content = () => {
    if (loading) return <LoadingState message="Quillmark vasculha as anotações da sua conta…" />;
    if (error && notes.length === 0) return <ErrorState detail={error} onRetry={() => void loadList()} />;
    if (notes.length === 0) {
      return searching ? (
        <EmptyState icon="📜" title="Nenhum resultado encontrado." hint="Tente outros termos ou ajuste os filtros." />
      ) : (
        <EmptyState icon="📜" title="Nenhum registro nas anotações." hint="Quillmark aguarda o primeiro registro da sua conta." />
      );
    }
    // Another search or filter replaces most of the cards: keyed by the read, the wall is built
    // anew off the page and put in at once, instead of one insertion or removal per card in a long
    // list on the page (jsdom, for one, walks the list's children at each). A refresh of
    // the same read keeps the cards.
    return (
      <div key={shownKey} className="notes-grid">
        {ordered.map((note) => (
          <WallCard key={note.id} note={note} actions={wallActions} />
        ))}
      </div>
    );
  };

  return (
    <section aria-label="Notas" className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <div className="flex min-w-[240px] flex-1 items-center gap-2 rounded-[var(--radius-md)] px-3" style={{ minHeight: 40, boxShadow: '0 0 0 1px var(--color-divider)' }}>
          <MagnifyingGlass size={15} aria-hidden="true" style={{ color: 'var(--color-neutral-500)' }} />
          <input
            ref={searchField}
            type="search"
            className="min-w-0 flex-1 bg-transparent outline-none"
            placeholder="Pesquisar notas…  /"
            aria-label="Pesquisar notas"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          {search ? (
            <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 28, padding: '0 6px' }} aria-label="Limpar busca" onClick={() => setSearch('')}>
              <X size={13} aria-hidden="true" />
            </button>
          ) : null}
        </div>
        {/* While the composer holds text, the press outside it has sent the note: the composer
            stays until that create succeeds, so a failure keeps the text. */}
        <button type="button" className="n-btn n-btn-outline" onClick={() => setComposing((shown) => (shown && composerHolds.current) || !shown)}>
          <Plus size={14} aria-hidden="true" />
          Nova nota
        </button>
      </div>

      <div role="group" aria-label="Categorias" className="flex flex-wrap gap-1.5" style={{ fontSize: 12 }}>
        <button type="button" className="n-chip min-h-[30px] cursor-pointer" aria-pressed={filter.type === 'none'} style={chipStyle(filter.type === 'none')} onClick={() => setFilter(chooseCategory(filter, null))}>
          <span aria-hidden="true" className="inline-block h-1.5 w-1.5 rounded-full" style={{ background: 'var(--color-neutral-400)' }} />
          Todas
        </button>
        {NOTE_CATEGORIES.map((category) => {
          const chosen = filter.type === 'category' && filter.value === category.key;
          return (
            <button key={category.key} type="button" className="n-chip min-h-[30px] cursor-pointer" aria-pressed={chosen} style={chipStyle(chosen)} onClick={() => setFilter(chooseCategory(filter, category.key))}>
              <span aria-hidden="true" className="inline-block h-1.5 w-1.5 rounded-full" style={{ background: category.colour }} />
              {category.label}
            </button>
          );
        })}
      </div>
      {tags.length > 0 ? (
        <div role="group" aria-label="Tags" className="flex flex-wrap gap-1.5" style={{ fontSize: 12 }}>
          {tags.map((tag) => {
            const chosen = filter.type === 'tag' && filter.value === tag.name;
            return (
              <button key={tag.name} type="button" className="n-chip min-h-[30px] cursor-pointer" aria-pressed={chosen} style={chipStyle(chosen)} onClick={() => setFilter(chooseTag(filter, tag.name))}>
                #{tag.name} <span style={{ opacity: 0.6 }}>{tag.count}</span>
              </button>
            );
          })}
        </div>
      ) : null}

      {composing ? <NoteComposer onSubmit={create} initialExpanded onHoldingChange={onComposerHolding} /> : null}

      {staleAt !== null ? <StaleBanner since={staleAt} onRetry={() => void loadList()} /> : error && notes.length > 0 ? <StaleBanner onRetry={() => void loadList()} /> : null}
      {error && notes.length > 0 && staleAt === null ? (
        <div role="alert" className="px-3 py-2" style={{ fontSize: 12, borderRadius: 'var(--radius-md)', background: 'color-mix(in srgb, var(--bad) 10%, transparent)', color: 'var(--bad-text)' }}>
          {error}
        </div>
      ) : null}

      {content()}

      {editing ? (
        <NoteEditorModal
          key={editing.id}
          note={editing}
          error={editorError}
          onClose={() => openEditor(null)}
          onSave={(fields) => update(editing.id, fields, true)}
          onDelete={() => void remove(editing.id, true)}
        />
      ) : null}
    </section>
  );
}
