import { PushPin, Trash } from '@phosphor-icons/react';
import { ShownText, ShownTitle } from '../core/ShownText';
import { cardContent, cardDate, categoryOf, type Note } from './notes';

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
      data-row-key={String(note.id)}
      aria-label={note.title || 'Nota'}
      className="n-card group relative flex cursor-pointer flex-col gap-2 p-4 hover:shadow-[0_0_0_1px_var(--color-accent-700)]"
      onClick={onClick}
    >
      <div className="flex items-center gap-1.5" style={{ fontSize: 10.5, letterSpacing: '0.08em', color: 'var(--color-neutral-400)' }}>
        <span aria-hidden="true" className="inline-block h-1.5 w-1.5 rounded-full" style={{ background: category.colour }} />
        <span style={{ textTransform: 'uppercase' }}>{category.label}</span>
        {note.pinned ? <PushPin size={12} weight="fill" aria-label="Fixada" style={{ color: 'var(--color-accent-300)' }} /> : null}
      </div>
      {note.title ? <h3 className="text-sm" style={{ fontWeight: 600 }}><ShownTitle text={note.title} /></h3> : null}
      {note.content ? (
        <p className="whitespace-pre-line" style={{ fontSize: 13, color: 'var(--color-neutral-300)' }}>
          <ShownText text={cardContent(note.content)} />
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
