import { BellRinging, X } from '@phosphor-icons/react';
import { ShownText } from '../core/ShownText';

export interface GameNoticeProps {
  text: string;
  mobile: boolean;
  onClose: () => void;
}

// A short notice at the bottom right, above the bottom bar on mobile.
export function GameNotice({ text, mobile, onClose }: GameNoticeProps) {
  return (
    <div
      role="status"
      className="fixed z-[80] flex items-start gap-3 px-4 py-3"
      style={{
        right: 16,
        bottom: mobile ? 'calc(76px + env(safe-area-inset-bottom))' : 16,
        width: 'min(320px, calc(100vw - 32px))',
        borderRadius: 'var(--radius-md)',
        background: 'var(--color-surface)',
        boxShadow: 'var(--shadow-lg)',
      }}
    >
      <BellRinging size={18} weight="fill" aria-hidden="true" style={{ color: 'var(--color-accent-300)', flexShrink: 0, marginTop: 2 }} />
      <div className="min-w-0 flex-1">
        <p className="n-kicker">QUILLMARK</p>
        <p className="mt-1 text-sm break-words"><ShownText text={text} /></p>
      </div>
      <button
        type="button"
        aria-label="Fechar aviso"
        className="n-btn n-btn-ghost shrink-0"
        style={{ minHeight: 28, minWidth: 28, padding: 0 }}
        onClick={onClose}
      >
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
