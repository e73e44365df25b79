import { useEffect, useId, useRef } from 'react';
import { Warning, X } from '@phosphor-icons/react';
import type { DialogState } from './useDialog';
import { useModalLayer } from './useModalLayer';
import { useLatest } from './useLatest';

export interface ConfirmDialogProps {
  dialog: DialogState | null;
  onConfirm: () => void;
  onCancel: () => void;
}

// Renders the alert or confirmation of `useDialog`. Escape cancels; Enter confirms an alert only;
// the backdrop and the close button confirm an alert and cancel a confirmation. Focus starts on
// "Cancelar" of a confirmation (a stray Enter never confirms) and on the button of an alert.
export function ConfirmDialog({ dialog, onConfirm, onCancel }: ConfirmDialogProps) {
  const titleId = useId();
  const messageId = useId();
  const layerRef = useRef<HTMLDivElement>(null);
  const confirmRef = useRef<HTMLButtonElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);
  const actions = useLatest({ onConfirm, onCancel });

  const isAlert = dialog?.type === 'alert';

  useModalLayer(layerRef, {
    open: dialog !== null,
    onEscape: () => actions().onCancel(),
    initialFocus: () => (isAlert ? confirmRef.current : cancelRef.current),
  });

  useEffect(() => {
    if (dialog?.type !== 'alert') return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      event.stopPropagation();
      actions().onConfirm();
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [dialog, actions]);

  if (!dialog) return null;

  const dismiss = () => (isAlert ? onConfirm() : onCancel());
  const danger = isAlert || dialog.destructive === true;
  const title = dialog.title ?? (isAlert ? 'Erro' : 'Confirmar');
  const confirmLabel = dialog.confirmLabel ?? (isAlert ? 'OK' : 'Confirmar');
  const cancelLabel = dialog.cancelLabel ?? 'Cancelar';

  return (
    <div ref={layerRef} className="fixed inset-0 flex items-center justify-center p-4" style={{ zIndex: 200 }}>
      <div
        data-dialog-backdrop=""
        aria-hidden="true"
        className="absolute inset-0"
        style={{
          background: 'color-mix(in srgb, var(--color-neutral-900) 70%, transparent)',
          backdropFilter: 'blur(4px)',
          WebkitBackdropFilter: 'blur(4px)',
        }}
        onClick={dismiss}
      />
      <div
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={messageId}
        className="relative w-full max-w-sm p-5"
        style={{
          borderRadius: 'var(--radius-lg)',
          background: 'var(--color-surface)',
          boxShadow:
            '0 0 0 1px var(--color-accent-600), 0 24px 64px color-mix(in srgb, black 65%, transparent)',
        }}
      >
        <span
          aria-hidden="true"
          className="pointer-events-none absolute top-0 left-0"
          style={{
            width: 16,
            height: 16,
            borderTop: '2px solid var(--color-accent-300)',
            borderLeft: '2px solid var(--color-accent-300)',
            borderTopLeftRadius: 'var(--radius-lg)',
          }}
        />
        <button
          type="button"
          aria-label="Fechar"
          title="Fechar"
          className="absolute top-3 right-3 flex min-h-0 cursor-pointer items-center justify-center rounded-full"
          style={{ width: 28, height: 28, color: 'var(--color-neutral-400)' }}
          onClick={dismiss}
        >
          <X size={14} aria-hidden="true" />
        </button>
        <div className="flex items-start gap-3 pr-8">
          <Warning
            size={20}
            weight="fill"
            aria-hidden="true"
            data-tone={danger ? 'bad' : 'warn'}
            style={{ color: danger ? 'var(--bad-text)' : 'var(--warn-text)', flexShrink: 0 }}
          />
          <div className="min-w-0">
            <h2 id={titleId} className="text-sm font-semibold" style={{ color: 'var(--color-text)' }}>
              {title}
            </h2>
            <p
              id={messageId}
              className="mt-1 break-words whitespace-pre-line"
              style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}
            >
              {dialog.message}
            </p>
          </div>
        </div>
        <div className="mt-5 flex justify-end gap-2">
          {isAlert ? null : (
            <button ref={cancelRef} type="button" className="n-btn n-btn-ghost min-h-8 text-xs" onClick={onCancel}>
              {cancelLabel}
            </button>
          )}
          <button
            ref={confirmRef}
            type="button"
            className={`n-btn ${dialog.destructive ? 'n-btn-danger' : 'n-btn-primary'} min-h-8 text-xs`}
            onClick={onConfirm}
          >
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
