import { FolderOpen, Tag } from '@phosphor-icons/react';
import { CATEGORY_OPTIONS, type NoteDraft } from './notes';

export function NoteTagsAndCategory({ draft, set }: { draft: NoteDraft; set: (patch: Partial<NoteDraft>) => void }) {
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
