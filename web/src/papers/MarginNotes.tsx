// The notes beside the page: the lecturer's (P1, P2, …) and the user's (N1, …), by their height on
// the page. The user's notes can be removed here whatever the tool.
import { memo } from 'react';
import { PaperText } from './PaperText';
import type { MarginEntry } from './stageGeometry';

export const MarginNotes = memo(function MarginNotes({ entries, onRemove }: { entries: readonly MarginEntry[]; onRemove: (id: string) => void }) {
  return (
    <aside className="flex w-[230px] shrink-0 flex-col gap-2" aria-label="Notas na margem">
      <p className="n-kicker">Notas na Margem ({entries.length})</p>
      {entries.map((entry) => (
        <div
          key={entry.key}
          className="rounded-[var(--radius-sm)] px-2 py-1.5 text-xs"
          style={{
            borderLeft: `3px solid ${entry.color}`,
            background: entry.userId === null ? 'color-mix(in srgb, var(--color-accent) 10%, transparent)' : 'var(--color-surface)',
          }}
        >
          <div className="flex items-start gap-1">
            <span className="flex-1 font-semibold" style={{ color: entry.color }}>
              {entry.number} · {entry.label}
            </span>
            {entry.userId !== null ? (
              <button
                type="button"
                className="n-btn n-btn-ghost h-5 min-h-0 w-5 p-0 leading-none"
                title="Excluir nota"
                aria-label="Excluir nota"
                onClick={() => onRemove(entry.userId as string)}
              >
                ×
              </button>
            ) : null}
          </div>
          <p className="mt-0.5 whitespace-pre-wrap break-words text-[var(--color-neutral-200)]">
            <PaperText>{entry.text}</PaperText>
          </p>
        </div>
      ))}
    </aside>
  );
});
