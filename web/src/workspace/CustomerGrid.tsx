// The customers of one search in the staff console, each a button that opens its card.
import { formatDateTime, type CustomerList } from './adminRecords';
import { MUTED } from './CustomerCard';

export function CustomerGrid({ list, onOpen }: { list: CustomerList | null; onOpen: (id: string) => void }) {
  const customers = list?.results ?? [];
  return (
    <>
      <p className="n-kicker">{typeof list?.total === 'number' ? list.total : '…'} clientes</p>
      <div className="grid gap-2 md:grid-cols-2 xl:grid-cols-3">
        {customers.map((customer) => (
          <button
            key={customer.user_id}
            type="button"
            className="n-card flex min-w-0 flex-col items-start gap-1 p-3 text-left text-sm"
            onClick={() => onOpen(customer.user_id)}
          >
            <strong className="max-w-full" style={{ overflowWrap: 'anywhere' }}>
              {customer.name || customer.email}
            </strong>
            <span className="max-w-full" style={{ ...MUTED, overflowWrap: 'anywhere' }}>
              {customer.email}
            </span>
            {/* Status and date share a row, so a card in one narrow column is not half empty. */}
            <span className="flex w-full flex-wrap items-center justify-between gap-x-3 gap-y-1">
              <span className={customer.status === 'active' ? 'n-chip n-chip-ok' : 'n-chip n-chip-bad'}>
                {customer.status === 'active' ? 'Ativo' : 'Suspenso'}
              </span>
              <span className="text-xs" style={MUTED}>
                Desde {formatDateTime(customer.created_at)}
              </span>
            </span>
          </button>
        ))}
      </div>
    </>
  );
}
