import { ArchiveIcon } from '@phosphor-icons/react';
import { Spinner } from '../core/Spinner';
import type { BoardLabel, BulkCardRequest } from './boardRecords';
import { bulkTexts } from './bulkSelection';

/** The action member of a bulk request: the request without its `card_ids`. */
export type BulkMember = BulkCardRequest extends infer R ? (R extends unknown ? Omit<R, 'card_ids'> : never) : never;

interface BulkBarProps {
  count: number;
  columnNames: readonly string[];
  labels: readonly BoardLabel[];
  due: string;
  onDue: (due: string) => void;
  busy: boolean;
  onAction: (member: BulkMember, confirmText?: string) => void;
  onClear: () => void;
}

// Choosing a label runs the action; the selector itself always shows its placeholder again.
function LabelSelect({ placeholder, labels, disabled, onPick }: { placeholder: string; labels: readonly BoardLabel[]; disabled: boolean; onPick: (name: string) => void }) {
  return (
    <select
      aria-label={placeholder}
      className="n-input"
      style={{ maxWidth: 120, height: 28, fontSize: 12, padding: '0 6px' }}
      value=""
      disabled={disabled}
      onChange={(e) => {
        if (e.target.value !== '') onPick(e.target.value);
      }}
    >
      <option value="">{placeholder}</option>
      {labels.map((label) => (
        <option key={label.id} value={label.name}>
          {label.name}
        </option>
      ))}
    </select>
  );
}

/** The bar of bulk mode, at the bottom centre of the window while cards are selected. */
export function BulkBar({ count, columnNames, labels, due, onDue, busy, onAction, onClear }: BulkBarProps) {
  const small = { height: 28, minHeight: 28, fontSize: 12, padding: '0 10px' } as const;
  return (
    <div
      role="toolbar"
      aria-label="Ações em massa"
      className="fixed flex flex-wrap items-center gap-2 bottom-[16px] max-[799px]:bottom-[calc(76px+env(safe-area-inset-bottom))]"
      style={{
        left: '50%',
        transform: 'translateX(-50%)',
        maxWidth: '95vw',
        width: 'max-content',
        padding: '8px 12px',
        zIndex: 50,
        borderRadius: 'var(--radius-lg)',
        background: 'var(--color-surface)',
        boxShadow: '0 0 0 1px var(--color-accent-600), 0 12px 32px rgba(0, 0, 0, 0.45)',
      }}
    >
      <span style={{ fontSize: 12, fontWeight: 600, color: 'var(--color-accent-200)' }}>{bulkTexts.selected(count)}</span>
      <span style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>Mover:</span>
      {columnNames.map((name) => (
        <button key={name} type="button" className="n-btn n-btn-outline" style={small} disabled={busy} onClick={() => onAction({ move_to: name })}>
          {name}
        </button>
      ))}
      <LabelSelect placeholder={bulkTexts.addLabel} labels={labels} disabled={busy} onPick={(name) => onAction({ add_label: name })} />
      <LabelSelect placeholder={bulkTexts.removeLabel} labels={labels} disabled={busy} onPick={(name) => onAction({ remove_label: name })} />
      <input
        type="date"
        aria-label="Data do prazo"
        className="n-input"
        style={{ height: 28, fontSize: 12, padding: '0 6px', colorScheme: 'dark', width: 'auto' }}
        value={due}
        disabled={busy}
        onChange={(e) => onDue(e.target.value)}
      />
      <button type="button" className="n-btn n-btn-outline" style={small} disabled={busy || due === ''} onClick={() => onAction({ due })}>
        Prazo
      </button>
      <button type="button" className="n-btn n-btn-ghost" style={small} title="Remover prazo dos selecionados" disabled={busy} onClick={() => onAction({ clear_due: true })}>
        sem prazo
      </button>
      <button
        type="button"
        className="n-btn n-btn-danger flex items-center gap-1"
        style={small}
        disabled={busy}
        onClick={() => onAction({ archive: true }, bulkTexts.archiveQuestion(count))}
      >
        <ArchiveIcon size={12} aria-hidden="true" />
        Arquivar
      </button>
      {busy && <span aria-label="Aplicando" className="inline-flex">
          <Spinner size={14} tone="current" />
        </span>}
      <button type="button" className="underline" style={{ fontSize: 12, border: 0, background: 'transparent', color: 'var(--color-neutral-400)', minHeight: 24 }} onClick={onClear}>
        limpar
      </button>
    </div>
  );
}
