// One customer opened in the staff console: the account, its tracks and operations, and the
// account actions the staff member's capabilities allow.
import { STAGE_FOCUS } from '../core/useStageFocus';
import { ShownTitle } from '../core/ShownText';
import { ACTION_TITLES, type AccountAction } from './AdminActionDialog';
import { formatDateTime, operationKindLabel, operationStatusLabel, type CustomerDetail } from './adminRecords';

export const MUTED = { color: 'var(--color-text-muted)' };
const SUPPORT_TITLE = 'Abra o console no navegador para iniciar suporte';

interface CustomerCardProps {
  customer: CustomerDetail;
  canWrite: boolean;
  canSupport: boolean;
  onAction: (action: AccountAction) => void;
}

export function CustomerCard({ customer, canWrite, canSupport, onAction }: CustomerCardProps) {
  const { user } = customer;
  const tracks = customer.tracks ?? [];
  const operations = customer.operations ?? [];
  const active = user.status === 'active';
  return (
    <section className="n-card flex flex-col gap-3 p-4" aria-label={user.name || user.email}>
      <div>
        <h3 {...STAGE_FOCUS} tabIndex={-1} className="text-lg font-semibold" style={{ overflowWrap: 'anywhere' }}>
          {user.name || user.email}
        </h3>
        <p className="text-sm" style={{ overflowWrap: 'anywhere' }}>
          {user.email}
        </p>
        <p className="text-xs" style={{ ...MUTED, overflowWrap: 'anywhere' }}>
          {user.id}
        </p>
      </div>
      <dl className="grid grid-cols-2 gap-2 text-sm sm:max-w-sm">
        <div>
          <dt style={MUTED}>Conta</dt>
          <dd className="font-semibold">{active ? 'Ativa' : 'Suspensa'}</dd>
        </div>
        <div>
          <dt style={MUTED}>Trilhas</dt>
          <dd className="font-semibold">{tracks.length}</dd>
        </div>
      </dl>
      {(canWrite || canSupport) && (
        <div className="flex flex-wrap gap-2">
          {canWrite && (
            <>
              <button type="button" className="n-btn" onClick={() => onAction('status')}>
                {active ? 'Suspender' : 'Reativar'}
              </button>
              <button type="button" className="n-btn" onClick={() => onAction('revoke')}>
                {ACTION_TITLES.revoke}
              </button>
              <button type="button" className="n-btn" onClick={() => onAction('export')}>
                {ACTION_TITLES.export}
              </button>
              <button type="button" className="n-btn n-btn-danger" onClick={() => onAction('delete')}>
                {ACTION_TITLES.delete}
              </button>
            </>
          )}
          {canSupport && (
            <button type="button" className="n-btn" disabled title={SUPPORT_TITLE}>
              Acessar como cliente
            </button>
          )}
        </div>
      )}
      {tracks.length > 0 && (
        <ul className="flex flex-col gap-1 text-sm" aria-label="Trilhas">
          {tracks.map((track) => (
            <li key={track.id} style={{ overflowWrap: 'anywhere' }}>
              <ShownTitle text={track.title} /> · nível {track.level} · {track.status}
            </li>
          ))}
        </ul>
      )}
      <details>
        <summary className="cursor-pointer text-sm font-semibold">Operações recentes</summary>
        <ul className="mt-2 flex flex-col gap-2 text-sm">
          {operations.map((operation) => (
            <li key={operation.id} className="flex flex-col">
              <span>
                <strong>{operationKindLabel(operation.kind)}</strong> · {operationStatusLabel(operation.status)}
              </span>
              <span style={MUTED}>{formatDateTime(operation.created_at)}</span>
              <span className="text-xs" style={{ ...MUTED, overflowWrap: 'anywhere' }}>
                {operation.id}
              </span>
              {operation.error?.message && <span style={{ color: 'var(--bad-text)' }}>{operation.error.message}</span>}
            </li>
          ))}
        </ul>
      </details>
    </section>
  );
}
