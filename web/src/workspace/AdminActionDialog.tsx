// The modal that asks a reason (and, to delete an account, the customer's e-mail) before a staff
// action: the focus stays inside it while open and returns where it was when it closes.
import { XIcon } from '@phosphor-icons/react';
import { useEffect, useRef, type FormEvent } from 'react';

export type AccountAction = 'status' | 'revoke' | 'export' | 'delete';

export const ACTION_TITLES: Record<AccountAction, string> = {
  status: 'Alterar status',
  revoke: 'Revogar sessões',
  export: 'Exportar dados',
  delete: 'Remover conta',
};

export const DELETE_WARNING =
  'A conta será suspensa e seus dados, memórias e materiais privados serão removidos. Esta ação não pode ser desfeita.';
export const REASON_MIN = 3;
export const REASON_MAX = 1000;

const FOCUSABLE = 'button:not([disabled]), input:not([disabled]), textarea:not([disabled]), select:not([disabled]), [tabindex="0"]';

export function actionReady(action: AccountAction, reason: string, email: string): boolean {
  if (reason.trim().length < REASON_MIN) return false;
  return action !== 'delete' || email.trim() !== '';
}

export interface AdminActionDialogProps {
  action: AccountAction;
  customerName: string;
  reason: string;
  email: string;
  busy: boolean;
  onReason: (reason: string) => void;
  onEmail: (email: string) => void;
  onConfirm: () => void;
  onClose: () => void;
}

export function AdminActionDialog({ action, customerName, reason, email, busy, onReason, onEmail, onConfirm, onClose }: AdminActionDialogProps) {
  const formRef = useRef<HTMLFormElement>(null);

  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    // The reason field first: it is what the dialog asks for.
    const form = formRef.current;
    (form?.querySelector<HTMLElement>('textarea') ?? form?.querySelector<HTMLElement>('input') ?? form?.querySelector<HTMLElement>('button'))?.focus();
    return () => {
      if (before?.isConnected) before.focus();
    };
  }, []);

  // On the document, not the form: after a click on the backdrop the focus is outside the form,
  // and Escape and the Tab cycle must still hold.
  const onKeyDown = (event: globalThis.KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      if (!busy) onClose();
      return;
    }
    if (event.key !== 'Tab' || !formRef.current) return;
    const items = [...formRef.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    if (items.length === 0) return;
    const first = items[0];
    const last = items[items.length - 1];
    const inside = formRef.current.contains(document.activeElement);
    if (!inside) {
      event.preventDefault();
      (event.shiftKey ? last : first).focus();
    } else if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };
  const latestKeyDown = useRef(onKeyDown);
  latestKeyDown.current = onKeyDown;
  useEffect(() => {
    const listener = (event: globalThis.KeyboardEvent) => latestKeyDown.current(event);
    document.addEventListener('keydown', listener);
    return () => document.removeEventListener('keydown', listener);
  }, []);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!busy && actionReady(action, reason, email)) onConfirm();
  };

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center p-4" style={{ background: 'color-mix(in srgb, var(--color-bg) 85%, transparent)' }}>
      <form
        ref={formRef}
        role="dialog"
        aria-modal="true"
        aria-label="Confirmar ação administrativa"
        className="n-card flex w-full max-w-lg flex-col gap-3 overflow-y-auto p-5"
        style={{ maxHeight: 'calc(100vh - 2rem)' }}
        onSubmit={submit}
      >
        <div className="flex items-center justify-between gap-2">
          <h3 className="text-lg font-semibold">{ACTION_TITLES[action]}</h3>
          <button type="button" className="n-btn n-btn-ghost" aria-label="Fechar" disabled={busy} onClick={onClose}>
            <XIcon aria-hidden />
          </button>
        </div>
        <p className="text-sm" style={{ overflowWrap: 'anywhere' }}>
          {customerName}
        </p>
        <label className="flex flex-col gap-1 text-sm">
          Motivo
          <textarea
            className="n-input"
            rows={3}
            required
            minLength={REASON_MIN}
            maxLength={REASON_MAX}
            value={reason}
            onChange={(e) => onReason(e.target.value)}
          />
        </label>
        {action === 'delete' && (
          <>
            <p className="text-sm" style={{ color: 'var(--warn-text)' }}>
              {DELETE_WARNING}
            </p>
            <label className="flex flex-col gap-1 text-sm">
              Digite o e-mail do cliente
              <input className="n-input" type="email" required autoComplete="off" value={email} onChange={(e) => onEmail(e.target.value)} />
            </label>
          </>
        )}
        <div className="flex justify-end gap-2">
          <button type="submit" className={action === 'delete' ? 'n-btn n-btn-danger' : 'n-btn n-btn-primary'} disabled={busy || !actionReady(action, reason, email)}>
            Confirmar
          </button>
        </div>
      </form>
    </div>
  );
}
