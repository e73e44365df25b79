import { Plus } from '@phosphor-icons/react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useDraft } from '../core/draftStore';
import { useLatest } from '../core/useLatest';
import { NotePinToggle } from './NotePinToggle';
import { buildFields, EMPTY_DRAFT, keptDraft, NOTE_COMPOSER_WORK, type NoteDraft, type NoteFields } from './notes';
import { NoteTagsAndCategory } from './NoteTagsAndCategory';

export interface NoteComposerProps {
  /** Answers whether the note was kept: the composer empties and folds only then. */
  onSubmit: (fields: NoteFields) => Promise<boolean> | boolean;
  initialExpanded?: boolean;
  /** Told whether the composer holds text that is not kept yet. */
  onHoldingChange?: (holding: boolean) => void;
}

export function NoteComposer({ onSubmit, initialExpanded = false, onHoldingChange }: NoteComposerProps) {
  const { value: draft, set: setDraft, restored, settle } = useDraft<NoteDraft>(NOTE_COMPOSER_WORK, EMPTY_DRAFT, {
    parse: keptDraft,
    keep: (value) => (value.title.trim() !== '' || value.content.trim() !== '' ? value : null),
  });
  const [open, setOpen] = useState(initialExpanded || restored);
  const box = useRef<HTMLFormElement>(null);
  const sending = useRef(false);
  // The draft whose create failed: an outside press sends it again only once it changed, since
  // the failed create may have been stored with only its answer lost.
  const failed = useRef<NoteDraft | null>(null);
  const latestDraft = useLatest(draft);
  const set = (patch: Partial<NoteDraft>) => setDraft((prev) => ({ ...prev, ...patch }));

  const holding = buildFields(draft) !== null;
  useEffect(() => {
    onHoldingChange?.(holding);
  }, [holding, onHoldingChange]);
  useEffect(() => () => onHoldingChange?.(false), [onHoldingChange]);

  const submit = useCallback(
    async (outside = false) => {
      const sent = latestDraft();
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
        settle(EMPTY_DRAFT);
        setOpen(false);
      }
    },
    [onSubmit, settle, latestDraft],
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
        <NotePinToggle pinned={draft.pinned} onToggle={() => set({ pinned: !draft.pinned })} />
      </div>
      <textarea className="n-input" rows={3} placeholder="Conteúdo da nota…" aria-label="Conteúdo" value={draft.content} onChange={(event) => set({ content: event.target.value })} />
      <div className="flex flex-wrap items-center gap-2">
        <div className="min-w-0 flex-1">
          <NoteTagsAndCategory draft={draft} set={set} />
        </div>
        <button type="submit" className="n-btn n-btn-outline">
          Salvar
        </button>
      </div>
    </form>
  );
}
