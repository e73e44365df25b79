// The staff console: the sections the account's capabilities open, the customers with their account
// actions, the traces, the audit log and the agents' configurations. Admin data is read straight
// from the service every time: it never goes through the read cache or web storage.
import { ArrowLeftIcon, MagnifyingGlassIcon } from '@phosphor-icons/react';
import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';
import { staffApi } from './workspaceApi';
import { saveBlobAs } from '../core/saveFile';
import { useStageFocus } from '../core/useStageFocus';
import { AdminActionDialog, type AccountAction } from './AdminActionDialog';
import { AgentConfigEditor } from './AgentConfigEditor';
import {
  capabilitiesOf,
  CAPABILITIES,
  exportFileName,
  firstSection,
  followJob,
  isSilentFailure,
  adminFailure,
  nextPageDisabled,
  visibleSections,
  type AuditEntry,
  type CustomerDetail,
  type CustomerList,
  type SectionKey,
  type TraceDetail,
  type TraceRow,
} from './adminRecords';
import { CustomerCard, MUTED } from './CustomerCard';
import { CustomerGrid } from './CustomerGrid';
import { AuditList, TraceFilters, TraceList, TraceView } from './TraceViews';

export const NO_ACCESS_TEXT = 'Sua conta não tem acesso ao console administrativo.';
export const DELETE_FAILED = 'A remoção falhou. A conta continua suspensa.';

type OpenDetail = { kind: 'customer'; customer: CustomerDetail } | { kind: 'trace'; trace: TraceDetail } | null;

interface SectionData {
  section: SectionKey;
  answer: unknown;
}

function resultsOf<T>(answer: unknown): T[] {
  const results = (answer as { results?: unknown } | null)?.results;
  return Array.isArray(results) ? (results as T[]) : [];
}

function sectionRequest(section: SectionKey, query: string, page: number, period: number, stage: string): Promise<unknown> {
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
  const [access, setAccess] = useState<string[] | null>(null);
  const [accessFailed, setAccessFailed] = useState(false);
  const [section, setSection] = useState<SectionKey>('customers');
  const [data, setData] = useState<SectionData | null>(null);
  const [detail, setDetail] = useState<OpenDetail>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [search, setSearch] = useState('');
  const [query, setQuery] = useState('');
  const [page, setPage] = useState(1);
  const [period, setPeriod] = useState(7);
  const [stage, setStage] = useState('');
  const [action, setAction] = useState<AccountAction | null>(null);
  const [reason, setReason] = useState('');
  const [email, setEmail] = useState('');
  const [acting, setActing] = useState(false);
  const actingRef = useRef(false);
  const lifeRef = useRef<AbortController>(new AbortController());
  const loadTurn = useRef(0);

  useEffect(() => {
    const life = new AbortController();
    lifeRef.current = life;
    staffApi.getAccess().then(
      (answer) => {
        if (life.signal.aborted) return;
        const capabilities = capabilitiesOf(answer);
        setAccess(capabilities);
        setSection(firstSection(capabilities));
      },
      (failure) => {
        if (life.signal.aborted) return;
        setAccessFailed(true);
        setError(adminFailure(failure));
      },
    );
    return () => life.abort();
  }, []);

  const load = useCallback(async () => {
    if (!access || access.length === 0) return;
    const turn = ++loadTurn.current;
    const life = lifeRef.current.signal;
    setError(null);
    setLoading(true);
    try {
      const answer = await sectionRequest(section, query, page, period, stage);
      if (!life.aborted && turn === loadTurn.current) setData({ section, answer });
    } catch (failure) {
      if (!life.aborted && turn === loadTurn.current && !isSilentFailure(failure)) setError(adminFailure(failure));
    } finally {
      if (!life.aborted && turn === loadTurn.current) setLoading(false);
    }
  }, [access, section, query, page, period, stage]);

  useEffect(() => {
    void load();
  }, [load]);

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
    setSection(key);
    setDetail(null);
    setPage(1);
    setQuery('');
    setSearch('');
  };

  const applySearch = (event: FormEvent) => {
    event.preventDefault();
    setQuery(search);
    setPage(1);
  };

  const openCustomer = async (id: string) => {
    const life = lifeRef.current.signal;
    setError(null);
    try {
      const customer = await staffApi.getCustomer(id);
      if (!life.aborted) setDetail({ kind: 'customer', customer });
    } catch (failure) {
      if (!life.aborted && !isSilentFailure(failure)) setError(adminFailure(failure));
    }
  };

  const openTrace = async (id: string, content: boolean) => {
    const life = lifeRef.current.signal;
    setError(null);
    try {
      const trace = await staffApi.getTrace(id, content);
      if (!life.aborted) setDetail({ kind: 'trace', trace });
    } catch (failure) {
      if (!life.aborted && !isSilentFailure(failure)) setError(adminFailure(failure));
    }
  };

  const openAction = (next: AccountAction) => {
    setReason('');
    setEmail('');
    setAction(next);
  };

  const confirmAction = async () => {
    if (actingRef.current || !action || detail?.kind !== 'customer') return;
    const customer = detail.customer.user;
    const life = lifeRef.current.signal;
    actingRef.current = true;
    setActing(true);
    setError(null);
    try {
      if (action === 'status') {
        await staffApi.setCustomerStatus(customer.id, { reason, status: customer.status === 'active' ? 'suspended' : 'active' });
      } else if (action === 'revoke') {
        await staffApi.revokeCustomerSessions(customer.id, reason);
      } else if (action === 'export') {
        const archive = await staffApi.exportCustomerArchive(customer.id, reason);
        if (life.aborted) return;
        saveBlobAs(archive, exportFileName(customer.id));
      } else {
        const job = await staffApi.deleteCustomer(customer.id, { reason, confirmation_email: email.trim() });
        await followJob(job, (id) => staffApi.getJob(id), DELETE_FAILED, life);
        if (life.aborted) return;
        setDetail(null);
        setAction(null);
        void load();
        return;
      }
      if (life.aborted) return;
      setAction(null);
      await openCustomer(customer.id);
      void load();
    } catch (failure) {
      if (!life.aborted && !isSilentFailure(failure)) setError(adminFailure(failure));
    } finally {
      actingRef.current = false;
      if (!life.aborted) setActing(false);
    }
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
        <button type="button" className="n-btn n-btn-ghost self-start" onClick={() => setDetail(null)}>
          <ArrowLeftIcon aria-hidden />
          Voltar
        </button>
      )}

      {detail?.kind === 'customer' && (
        <CustomerCard
          customer={detail.customer}
          canWrite={has(CAPABILITIES.customersWrite)}
          canSupport={has(CAPABILITIES.supportRead)}
          onAction={openAction}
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
            onPeriod={(days) => {
              setPeriod(days);
              setPage(1);
            }}
            onStage={(name) => {
              setStage(name);
              setPage(1);
            }}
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
          onError={setError}
        />
      )}

      {showPager && (
        <nav className="flex items-center justify-center gap-3" aria-label="Páginas">
          <button type="button" className="n-btn" disabled={page === 1 || loading} onClick={() => setPage((p) => Math.max(1, p - 1))}>
            Anterior
          </button>
          <span className="text-sm">Página {page}</span>
          <button
            type="button"
            className="n-btn"
            disabled={nextPageDisabled({ section, page, loading, count, total: customerList?.total })}
            onClick={() => setPage((p) => p + 1)}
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
          onReason={setReason}
          onEmail={setEmail}
          onConfirm={() => void confirmAction()}
          onClose={() => setAction(null)}
        />
      )}
    </section>
  );
}
