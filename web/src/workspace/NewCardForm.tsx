import { LightningIcon, PlusIcon } from '@phosphor-icons/react';
import { useState } from 'react';
import { Spinner } from '../core/Spinner';
import { DIFFICULTY_SCALE, energyCost } from './boardRecords';

interface NewCardFormProps {
  list: string;
  stamina: number | null;
  /** Resolves true when the card was created; the form then empties and closes. */
  onCreate: (list: string, title: string, difficulty: number) => Promise<boolean>;
}

/** The "Card" button of a column, opening into a title field, the difficulty and its energy cost. */
export function NewCardForm({ list, stamina, onCreate }: NewCardFormProps) {
  const [open, setOpen] = useState(false);
  const [title, setTitle] = useState('');
  const [difficulty, setDifficulty] = useState(2);
  const [creating, setCreating] = useState(false);

  if (!open) {
    return (
      <button
        type="button"
        onClick={() => setOpen(true)}
        className="flex w-full items-center justify-center gap-1"
        style={{ height: 34, border: '1px dashed var(--color-divider)', borderRadius: 'var(--radius-md)', fontSize: 12, color: 'var(--color-neutral-400)', background: 'transparent' }}
      >
        <PlusIcon size={12} aria-hidden="true" />
        Card <span style={{ opacity: 0.6 }}>· custa energia</span>
      </button>
    );
  }

  const cost = energyCost(difficulty);
  const short = stamina !== null && stamina < cost;
  const blank = title.trim() === '';
  const submit = async () => {
    if (blank || creating) return;
    setCreating(true);
    const created = await onCreate(list, title.trim(), difficulty);
    setCreating(false);
    if (created) {
      setTitle('');
      setOpen(false);
    }
  };

  return (
    <div className="n-card flex flex-col gap-2" style={{ padding: 10 }}>
      <input
        autoFocus
        className="n-input"
        aria-label={`Nova tarefa em ${list}`}
        placeholder="Título da tarefa…"
        value={title}
        onChange={(e) => setTitle(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.nativeEvent.isComposing) {
            e.preventDefault();
            void submit();
          } else if (e.key === 'Escape') {
            // The editor's Escape must not see it.
            e.preventDefault();
            e.stopPropagation();
            setOpen(false);
          }
        }}
      />
      <div role="group" aria-label="Dificuldade" className="flex flex-wrap gap-1">
        {DIFFICULTY_SCALE.map((value) => (
          <button
            key={value}
            type="button"
            aria-pressed={value === difficulty}
            onClick={() => setDifficulty(value)}
            className="n-btn"
            style={{
              height: 24,
              minWidth: 28,
              padding: '0 6px',
              fontSize: 11,
              ...(value === difficulty
                ? { background: 'color-mix(in srgb, var(--color-accent) 16%, transparent)', boxShadow: '0 0 0 1px color-mix(in srgb, var(--color-accent) 35%, transparent)', color: 'var(--color-accent-200)' }
                : {}),
            }}
          >
            {value}
          </button>
        ))}
      </div>
      <p className="flex items-center gap-1" style={{ fontSize: 11, color: short ? 'var(--bad-text)' : 'var(--color-neutral-500)' }}>
        <LightningIcon size={12} aria-hidden="true" />
        {` custo ${cost}`}
        {stamina !== null && ` / ${stamina}`}
      </p>
      <div className="flex justify-end gap-2">
        <button type="button" className="n-btn n-btn-ghost" onClick={() => setOpen(false)}>
          Esc
        </button>
        <button type="button" className="n-btn n-btn-primary flex items-center gap-1" disabled={blank || creating} onClick={() => void submit()}>
          {creating && <Spinner size={12} tone="current" />}
          Criar
        </button>
      </div>
    </div>
  );
}
