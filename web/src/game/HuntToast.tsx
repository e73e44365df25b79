export interface HuntToastProps {
  text: string;
  onClose: () => void;
}

// The focus session's short notice, at the bottom right above the mobile bar.
export function HuntToast({ text, onClose }: HuntToastProps) {
  return (
    <div
      role="status"
      className="n-card fixed flex items-start gap-3 p-3"
      style={{
        right: 16,
        bottom: 'calc(76px + env(safe-area-inset-bottom))',
        width: 'min(320px, calc(100vw - 32px))',
        zIndex: 100,
        boxShadow: 'var(--shadow-md)',
      }}
    >
      <span aria-hidden="true" style={{ color: 'var(--color-accent-300)' }}>
        ◆
      </span>
      <div className="min-w-0 flex-1">
        <p className="n-kicker" style={{ fontSize: 10 }}>
          QUILLMARK
        </p>
        <p className="mt-1 text-sm break-words" style={{ color: 'var(--color-text)' }}>
          {text}
        </p>
      </div>
      <button type="button" className="n-btn n-btn-ghost min-h-0 px-2 py-1" aria-label="Fechar aviso" onClick={onClose}>
        <span aria-hidden="true">✕</span>
      </button>
    </div>
  );
}
