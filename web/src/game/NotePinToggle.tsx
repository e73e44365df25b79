import { PushPin } from '@phosphor-icons/react';

export function NotePinToggle({ pinned, onToggle }: { pinned: boolean; onToggle: () => void }) {
  const label = pinned ? 'Desafixar' : 'Fixar';
  return (
    <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 30, padding: '0 8px' }} title={label} aria-label={label} aria-pressed={pinned} onClick={onToggle}>
      <PushPin size={15} weight={pinned ? 'fill' : 'regular'} aria-hidden="true" />
    </button>
  );
}
