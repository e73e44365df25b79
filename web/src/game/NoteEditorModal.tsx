import { Trash, X } from '@phosphor-icons/react';
import { useRef } from 'react';
import { useDraft } from '../core/draftStore';
import { useModalLayer } from '../core/useModalLayer';
import { NotePinToggle } from './NotePinToggle';
import { buildFields, draftOf, editorDate, keptDraft, noteEditorWork, sameDraft, type Note, type NoteDraft, type NoteFields } from './notes';
import { NoteTagsAndCategory } from './NoteTagsAndCategory';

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
  // What differs from the note is kept as typed, and offered back when this note opens again.
  const { value: draft, set: setDraft, settle } = useDraft<NoteDraft>(noteEditorWork(note.id), () => draftOf(note), {
    parse: keptDraft,
    keep: (value) => (sameDraft(value, draftOf(note)) ? null : value),
  });
  const saving = useRef(false);
  const set = (patch: Partial<NoteDraft>) => setDraft((prev) => ({ ...prev, ...patch }));

  // Every way out saves; while one save is on its way, the others send nothing more.
  const save = async () => {
    if (saving.current) return;
    saving.current = true;
    const fields = buildFields(draft) ?? { ...(buildFields({ ...draft, title: 'Sem título' }) as NoteFields) };
    try {
      if (await onSave(fields)) settle(draft);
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
          <NotePinToggle pinned={draft.pinned} onToggle={() => set({ pinned: !draft.pinned })} />
          <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 30, padding: '0 8px' }} title="Salvar e fechar" aria-label="Salvar e fechar" onClick={() => void save()}>
            <X size={15} aria-hidden="true" />
          </button>
        </div>
        <textarea className="n-input" rows={8} placeholder="Conteúdo da nota…" aria-label="Conteúdo" value={draft.content} onChange={(event) => set({ content: event.target.value })} />
        <NoteTagsAndCategory draft={draft} set={set} />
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
