import { X } from '@phosphor-icons/react';
import { type ReactNode } from 'react';

export function DialogHeading({ id, kicker, title, onClose }: { id: string; kicker: string; title: ReactNode; onClose: () => void }) {
  return (
    <div className="flex items-start gap-3">
      <div className="min-w-0 flex-1">
        <p className="n-kicker">{kicker}</p>
        <h2 id={id} className="mt-1 text-base font-semibold break-words">
          {title}
        </h2>
      </div>
      <button type="button" className="n-btn n-btn-ghost min-h-0 p-1.5" aria-label="Fechar" title="Fechar" onClick={onClose}>
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}
