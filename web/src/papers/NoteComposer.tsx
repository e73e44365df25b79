// The bar under the toolbar where a note for the margin is written. Enter pins it, Escape cancels.
// What is typed is kept as the paper's draft, and offered back when a note is begun on it again.
import { useDraft } from '../core/draftStore';
import type { PaperId } from './paperRecords';

export interface NoteComposerProps {
  paperId: PaperId;
  colour: string;
  onSave: (text: string) => void;
  onCancel: () => void;
}

export function marginNoteWork(paperId: PaperId): string {
  return `paper-note:${paperId}`;
}

export function NoteComposer({ paperId, colour, onSave, onCancel }: NoteComposerProps) {
  const { value: text, set: setText, settle } = useDraft(marginNoteWork(paperId), '', {
    parse: (stored) => (typeof stored === 'string' ? stored : null),
    keep: (value) => (value.trim() !== '' ? value : null),
  });
  const save = () => {
    settle('');
    onSave(text);
  };
  const cancel = () => {
    settle('');
    onCancel();
  };
  return (
    <div
      className="flex flex-wrap items-center gap-2 rounded-[var(--radius-md)] bg-[var(--color-surface)] px-3 py-2"
      style={{ borderBottom: `2px solid ${colour}` }}
    >
      <input
        className="n-input min-w-0 flex-1"
        autoFocus
        aria-label="Nota para a margem"
        placeholder="Escreva sua nota para a margem do PDF..."
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          // Enter or Escape that ends an input-method composition (an accent typed with a dead
          // key) belongs to the composition.
          if (event.nativeEvent.isComposing || event.keyCode === 229) return;
          if (event.key === 'Enter') {
            event.preventDefault();
            save();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            cancel();
          }
        }}
      />
      <button type="button" className="n-btn n-btn-primary" onClick={save}>
        Fixar na margem
      </button>
      <button type="button" className="n-btn n-btn-ghost" onClick={cancel}>
        Cancelar
      </button>
    </div>
  );
}
