// The modal that asks a reason (and, to delete an account, the customer's e-mail) before a staff
// action: the focus stays inside it while open and returns where it was when it closes.
import { XIcon } from '@phosphor-icons/react';
import { useRef, type FormEvent } from 'react';
import { useModalLayer } from '../core/useModalLayer';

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

  const layerRef = useRef<HTMLDivElement>(null);
  useModalLayer(layerRef, {
    onEscape: busy ? null : onClose,
    // The reason field first: it is what the dialog asks for.
    initialFocus: () => {
      const form = formRef.current;
      return form?.querySelector<HTMLElement>('textarea') ?? form?.querySelector<HTMLElement>('input') ?? form?.querySelector<HTMLElement>('button');
    },
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!busy && actionReady(action, reason, email)) onConfirm();
  };

  return (
    <div ref={layerRef} className="fixed inset-0 z-50 flex items-center justify-center p-4" style={{ background: 'color-mix(in srgb, var(--color-bg) 85%, transparent)' }}>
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
