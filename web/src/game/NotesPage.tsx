import { MagnifyingGlass, Plus, X } from '@phosphor-icons/react';
import { memo, useEffect, useMemo, useRef } from 'react';
import { cachedRead } from '../core/cachedRead';
import { EmptyState } from '../core/EmptyState';
import { ErrorState } from '../core/ErrorState';
import { hasDraft } from '../core/draftStore';
import { LoadingState } from '../core/LoadingState';
import { StaleBanner } from '../core/StaleBanner';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useOwnedStore } from '../core/useOwnedStore';
import { useListWindow } from '../core/useListWindow';
import { useStore } from '../core/useStore';
import { gameApi } from './gameApi';
import { NoteCard } from './NoteCard';
import { NoteComposer } from './NoteComposer';
import { NoteEditorModal } from './NoteEditorModal';
import { chooseCategory, chooseTag, isTypingTarget, NOTE_CATEGORIES, NOTE_COMPOSER_WORK, pinnedFirst, type Note } from './notes';
import { NotesController } from './notesController';

const NOTE_EVENTS = ['NOTE'];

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

const noteKey = (note: Note) => String(note.id);

function chipStyle(chosen: boolean) {
  return chosen
    ? { border: '1px solid var(--color-accent)', background: 'color-mix(in srgb, var(--color-accent) 14%, transparent)', color: 'var(--color-accent-200)' }
    : { border: '1px solid var(--color-divider)', color: 'var(--color-neutral-300)' };
}

// The notes wall: search, one filter, a composer, an editor, pins and deletes, and the last list
// kept by the read cache for an outage.
export default function NotesPage() {
  const controller = useOwnedStore(() => new NotesController({ api: gameApi, read: cachedRead, composing: hasDraft(NOTE_COMPOSER_WORK) }));
  const { notes, shownKey, tags, loading, error, staleAt, search, filter, editing, editorError, composing } = useStore(controller);
  const searchField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    void controller.loadList();
    void controller.loadTags();
  }, [controller]);

  useAutoRefresh(controller.refresh, NOTE_EVENTS);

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

  const searching = search !== '' || filter.type !== 'none';
  const ordered = useMemo(() => pinnedFirst(notes), [notes]);
  const wall = useListWindow(ordered, { keyOf: noteKey, resetKey: shownKey });
  const wallActions = useMemo<WallActions>(
    () => ({
      open: controller.openEditor,
      togglePin: (note) => void controller.update(note.id, { pinned: !note.pinned }),
      remove: (note) => void controller.remove(note.id),
    }),
    [controller],
  );

  const content = () => {
    if (loading) return <LoadingState message="Quillmark vasculha as anotações da sua conta…" />;
    if (error && notes.length === 0) return <ErrorState detail={error} onRetry={() => void controller.loadList()} />;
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
      <div key={shownKey} className="flex flex-col gap-3" onFocus={wall.onFocus} onBlur={wall.onBlur}>
        <div className="notes-grid">
          {wall.shown.map((note) => (
            <WallCard key={note.id} note={note} actions={wallActions} />
          ))}
        </div>
        {wall.end}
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
            onChange={(event) => controller.setSearch(event.target.value)}
          />
          {search ? (
            <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 28, padding: '0 6px' }} aria-label="Limpar busca" onClick={() => controller.setSearch('')}>
              <X size={13} aria-hidden="true" />
            </button>
          ) : null}
        </div>
        <button type="button" className="n-btn n-btn-outline" onClick={controller.toggleComposer}>
          <Plus size={14} aria-hidden="true" />
          Nova nota
        </button>
      </div>

      <div role="group" aria-label="Categorias" className="flex flex-wrap gap-1.5" style={{ fontSize: 12 }}>
        <button type="button" className="n-chip min-h-[30px] cursor-pointer" aria-pressed={filter.type === 'none'} style={chipStyle(filter.type === 'none')} onClick={() => controller.setFilter(chooseCategory(filter, null))}>
          <span aria-hidden="true" className="inline-block h-1.5 w-1.5 rounded-full" style={{ background: 'var(--color-neutral-400)' }} />
          Todas
        </button>
        {NOTE_CATEGORIES.map((category) => {
          const chosen = filter.type === 'category' && filter.value === category.key;
          return (
            <button key={category.key} type="button" className="n-chip min-h-[30px] cursor-pointer" aria-pressed={chosen} style={chipStyle(chosen)} onClick={() => controller.setFilter(chooseCategory(filter, category.key))}>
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
              <button key={tag.name} type="button" className="n-chip min-h-[30px] cursor-pointer" aria-pressed={chosen} style={chipStyle(chosen)} onClick={() => controller.setFilter(chooseTag(filter, tag.name))}>
                #{tag.name} <span style={{ opacity: 0.6 }}>{tag.count}</span>
              </button>
            );
          })}
        </div>
      ) : null}

      {composing ? <NoteComposer onSubmit={controller.create} initialExpanded onHoldingChange={controller.composerHolding} /> : null}

      {staleAt !== null ? <StaleBanner since={staleAt} onRetry={() => void controller.loadList()} /> : error && notes.length > 0 ? <StaleBanner onRetry={() => void controller.loadList()} /> : null}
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
          onClose={() => controller.openEditor(null)}
          onSave={(fields) => controller.update(editing.id, fields, true)}
          onDelete={() => void controller.remove(editing.id, true)}
        />
      ) : null}
    </section>
  );
}
