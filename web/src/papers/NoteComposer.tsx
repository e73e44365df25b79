// The bar under the toolbar where a note for the margin is written. Enter pins it, Escape cancels.
import { useState } from 'react';

export interface NoteComposerProps {
  colour: string;
  onSave: (text: string) => void;
  onCancel: () => void;
}

export function NoteComposer({ colour, onSave, onCancel }: NoteComposerProps) {
  const [text, setText] = useState('');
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
          if (event.key === 'Enter') {
            event.preventDefault();
            onSave(text);
          } else if (event.key === 'Escape') {
            event.preventDefault();
            onCancel();
          }
        }}
      />
      <button type="button" className="n-btn n-btn-primary" onClick={() => onSave(text)}>
        Fixar na margem
      </button>
      <button type="button" className="n-btn n-btn-ghost" onClick={onCancel}>
        Cancelar
      </button>
    </div>
  );
}
