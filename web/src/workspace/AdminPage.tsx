// The staff console: the sections the account's capabilities open, the customers with their account
// actions, the traces, the audit log and the agents' configurations. Admin data is read straight
// from the service every time: it never goes through the read cache or web storage.
import { ArrowLeftIcon, MagnifyingGlassIcon } from '@phosphor-icons/react';
import { useEffect, useState, type FormEvent } from 'react';
import { staffApi } from './workspaceApi';
import { saveBlobAs } from '../core/saveFile';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStageFocus } from '../core/useStageFocus';
import { useStore } from '../core/useStore';
import { AdminActionDialog } from './AdminActionDialog';
import { AdminController, type SectionFilters } from './adminController';
import { AgentConfigEditor } from './AgentConfigEditor';
import { CAPABILITIES, nextPageDisabled, visibleSections, type AuditEntry, type CustomerList, type SectionKey, type TraceRow } from './adminRecords';
import { CustomerCard, MUTED } from './CustomerCard';
import { CustomerGrid } from './CustomerGrid';
import { AuditList, TraceFilters, TraceList, TraceView } from './TraceViews';

export const NO_ACCESS_TEXT = 'Sua conta não tem acesso ao console administrativo.';

function resultsOf<T>(answer: unknown): T[] {
  const results = (answer as { results?: unknown } | null)?.results;
  return Array.isArray(results) ? (results as T[]) : [];
}

function sectionRequest({ section, query, page, period, stage }: SectionFilters): Promise<unknown> {
  switch (section) {
    case 'customers':
      return staffApi.listCustomers(query, page);
    case 'traces':
      return staffApi.listTraces(page, period, stage, query);
    case 'audit':
      return staffApi.listAudit(page);
    case 'configs':
      return staffApi.listConfigs();
  }
}

export default function AdminPage() {
  const model = useOwnedStore(
    () =>
      new AdminController({
        getAccess: () => staffApi.getAccess(),
        readSection: sectionRequest,
        getCustomer: (id) => staffApi.getCustomer(id),
        getTrace: (id, content) => staffApi.getTrace(id, content),
        setCustomerStatus: (id, body) => staffApi.setCustomerStatus(id, body),
        revokeCustomerSessions: (id, reason) => staffApi.revokeCustomerSessions(id, reason),
        exportCustomerArchive: (id, reason) => staffApi.exportCustomerArchive(id, reason),
        deleteCustomer: (id, body) => staffApi.deleteCustomer(id, body),
        getJob: (id) => staffApi.getJob(id),
        saveFile: saveBlobAs,
      }),
  );
  const { access, accessFailed, section, data, detail, error, loading, page, period, stage, action, reason, email, acting } = useStore(model);
  const { load, openCustomer, openTrace } = model;
  const [search, setSearch] = useState('');

  useEffect(() => {
    void model.loadAccess();
  }, [model]);

  const has = (capability: string) => access?.includes(capability) ?? false;

  // A confirmed action closes its dialog and may take its opener along (a removed account's card);
  // a customer opened from the list replaces the list. Where the focus was left nowhere, it goes
  // to the customer's heading, else to the console's first control.
  const shown = detail?.kind === 'customer' ? `customer:${detail.customer.user.id}` : (detail?.kind ?? 'list');
  const consoleRoot = useStageFocus<HTMLElement>(action === null ? shown : null);

  if (access === null && !accessFailed) {
    return (
      <section aria-label="Console">
        <p role="status" className="text-sm" style={MUTED}>
          Carregando…
        </p>
      </section>
    );
  }

  if (accessFailed || !access || access.length === 0) {
    return (
      <section aria-label="Console" className="flex flex-col gap-3">
        {error && (
          <p role="alert" className="text-sm" style={{ color: 'var(--bad-text)' }}>
            {error}
          </p>
        )}
        <p className="n-card p-5 text-sm">{NO_ACCESS_TEXT}</p>
      </section>
    );
  }

  const sectionData = data?.section === section ? data.answer : null;

  const chooseSection = (key: SectionKey) => {
    model.chooseSection(key);
    setSearch('');
  };

  const applySearch = (event: FormEvent) => {
    event.preventDefault();
    model.search(search);
  };

  const sections = visibleSections(access);
  const showSearch = (section === 'customers' || section === 'traces') && detail === null;
  const showPager = section !== 'configs' && detail === null;
  const customerList = section === 'customers' ? (sectionData as CustomerList | null) : null;
  const count = resultsOf(sectionData).length;

  return (
    <section ref={consoleRoot} aria-label="Console" className="qm-learning-panel flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        {sections.map(({ key, label, icon: SectionIcon }) => (
          <button
            key={key}
            type="button"
            className={key === section ? 'n-btn n-btn-primary' : 'n-btn n-btn-ghost'}
            aria-pressed={key === section}
            onClick={() => chooseSection(key)}
          >
            <SectionIcon aria-hidden />
            {label}
          </button>
        ))}
        <button type="button" className="n-btn ml-auto" disabled={loading} onClick={() => void load()}>
          Atualizar
        </button>
      </div>
      {error && (
        <p role="alert" className="text-sm" style={{ color: 'var(--bad-text)', overflowWrap: 'anywhere' }}>
          {error}
        </p>
      )}
      {showSearch && (
        <form className="flex gap-2" role="search" onSubmit={applySearch}>
          <input
            className="n-input min-w-0 flex-1"
            aria-label={section === 'customers' ? 'Buscar clientes' : 'Filtrar pelo ID do usuário'}
            placeholder={section === 'customers' ? 'Nome ou e-mail' : 'ID do usuário'}
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <button type="submit" className="n-btn" aria-label="Buscar">
            <MagnifyingGlassIcon aria-hidden />
          </button>
        </form>
      )}
      {loading && (
        <p role="status" className="text-sm" style={MUTED}>
          Carregando…
        </p>
      )}
      {detail !== null && (
        <button type="button" className="n-btn n-btn-ghost self-start" onClick={model.closeDetail}>
          <ArrowLeftIcon aria-hidden />
          Voltar
        </button>
      )}

      {detail?.kind === 'customer' && (
        <CustomerCard
          customer={detail.customer}
          canWrite={has(CAPABILITIES.customersWrite)}
          canSupport={has(CAPABILITIES.supportRead)}
          onAction={model.openAction}
        />
      )}
      {detail?.kind === 'trace' && (
        <TraceView
          trace={detail.trace}
          canSeeContent={has(CAPABILITIES.traceContent)}
          busy={loading}
          onShowContent={() => void openTrace(detail.trace.id, true)}
        />
      )}
      {detail === null && section === 'customers' && (
        <CustomerGrid list={customerList} onOpen={(id) => void openCustomer(id)} />
      )}
      {detail === null && section === 'traces' && (
        <>
          <TraceFilters
            period={period}
            stage={stage}
            onPeriod={model.setPeriod}
            onStage={model.setStage}
          />
          <TraceList rows={resultsOf<TraceRow>(sectionData)} onOpen={(id) => void openTrace(id, false)} />
        </>
      )}
      {detail === null && section === 'audit' && <AuditList entries={resultsOf<AuditEntry>(sectionData)} />}
      {section === 'configs' && (
        <AgentConfigEditor
          data={sectionData as { results?: [] } | null}
          canWrite={has(CAPABILITIES.configWrite)}
          refresh={load}
          onError={model.setError}
        />
      )}

      {showPager && (
        <nav className="flex items-center justify-center gap-3" aria-label="Páginas">
          <button type="button" className="n-btn" disabled={page === 1 || loading} onClick={() => model.setPage(page - 1)}>
            Anterior
          </button>
          <span className="text-sm">Página {page}</span>
          <button
            type="button"
            className="n-btn"
            disabled={nextPageDisabled({ section, page, loading, count, total: customerList?.total })}
            onClick={() => model.setPage(page + 1)}
          >
            Próxima
          </button>
        </nav>
      )}

      {action && detail?.kind === 'customer' && (
        <AdminActionDialog
          action={action}
          customerName={detail.customer.user.name || detail.customer.user.email}
          reason={reason}
          email={email}
          busy={acting}
          onReason={model.setReason}
          onEmail={model.setEmail}
          onConfirm={() => void model.confirmAction()}
          onClose={model.closeAction}
        />
      )}
    </section>
  );
}
