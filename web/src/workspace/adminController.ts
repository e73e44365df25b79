// The staff console without React: the account's capabilities, the section shown with its filters
// and its read, the customer or trace opened, and the account actions on a customer. Only the
// newest read of each kind lands, and nothing lands once the console is gone; a job still
// followed then stops.
import { Store } from '../core/Store';
import type { AccountAction } from './AdminActionDialog';
import {
  adminFailure,
  capabilitiesOf,
  exportFileName,
  firstSection,
  followJob,
  isSilentFailure,
  type AdminJob,
  type CustomerDetail,
  type FollowedJob,
  type SectionKey,
  type TraceDetail,
} from './adminRecords';

export const DELETE_FAILED = 'A remoção falhou. A conta continua suspensa.';

export type OpenDetail = { kind: 'customer'; customer: CustomerDetail } | { kind: 'trace'; trace: TraceDetail } | null;

export interface SectionFilters {
  section: SectionKey;
  query: string;
  page: number;
  period: number;
  stage: string;
}

export interface AdminState extends SectionFilters {
  /** The account's capabilities; null until read. */
  access: string[] | null;
  accessFailed: boolean;
  /** The last section read, with the section it belongs to. */
  data: { section: SectionKey; answer: unknown } | null;
  detail: OpenDetail;
  error: string | null;
  loading: boolean;
  /** The account action whose dialog is open, with what it asks. */
  action: AccountAction | null;
  reason: string;
  email: string;
  acting: boolean;
}

export interface AdminCollaborators {
  getAccess(): Promise<unknown>;
  readSection(filters: SectionFilters): Promise<unknown>;
  getCustomer(id: string): Promise<CustomerDetail>;
  getTrace(id: string, content: boolean): Promise<TraceDetail>;
  setCustomerStatus(id: string, body: { reason: string; status: string }): Promise<unknown>;
  revokeCustomerSessions(id: string, reason: string): Promise<unknown>;
  exportCustomerArchive(id: string, reason: string): Promise<Blob>;
  deleteCustomer(id: string, body: { reason: string; confirmation_email: string }): Promise<AdminJob>;
  getJob(id: string): Promise<FollowedJob>;
  saveFile(blob: Blob, name: string): void;
}

const FILTERS: ReadonlyArray<keyof SectionFilters> = ['section', 'query', 'page', 'period', 'stage'];

export class AdminController extends Store<AdminState> {
  constructor(private readonly collaborators: AdminCollaborators) {
    super({
      access: null,
      accessFailed: false,
      section: 'customers',
      query: '',
      page: 1,
      period: 7,
      stage: '',
      data: null,
      detail: null,
      error: null,
      loading: false,
      action: null,
      reason: '',
      email: '',
      acting: false,
    });
  }

  /** Reads what the account may see, then the first section it opens. */
  loadAccess = async (): Promise<void> => {
    const current = this.ticket('access');
    try {
      const answer = await this.collaborators.getAccess();
      if (!current()) return;
      const access = capabilitiesOf(answer);
      this.patch({ access, section: firstSection(access) });
      void this.load();
    } catch (failure) {
      if (current()) this.patch({ accessFailed: true, error: adminFailure(failure) });
    }
  };

  /** Reads the section shown with its filters. */
  load = async (): Promise<void> => {
    const { access, section, query, page, period, stage } = this.getState();
    if (!access || access.length === 0) return;
    const current = this.ticket('section');
    this.patch({ error: null, loading: true });
    try {
      const answer = await this.collaborators.readSection({ section, query, page, period, stage });
      if (current()) this.patch({ data: { section, answer } });
    } catch (failure) {
      if (current() && !isSilentFailure(failure)) this.patch({ error: adminFailure(failure) });
    } finally {
      if (current()) this.patch({ loading: false });
    }
  };

  chooseSection = (section: SectionKey): void => {
    this.closeDetail();
    this.filter({ section, page: 1, query: '' });
  };

  search = (query: string): void => this.filter({ query, page: 1 });
  setPage = (page: number): void => this.filter({ page: Math.max(1, page) });
  setPeriod = (period: number): void => this.filter({ period, page: 1 });
  setStage = (stage: string): void => this.filter({ stage, page: 1 });
  setError = (error: string | null): void => this.patch({ error });

  openCustomer = (id: string): Promise<void> => this.open(() => this.collaborators.getCustomer(id).then((customer) => ({ kind: 'customer', customer })));

  openTrace = (id: string, content: boolean): Promise<void> => this.open(() => this.collaborators.getTrace(id, content).then((trace) => ({ kind: 'trace', trace })));

  /** Back to the section's list; a customer or trace still on its way no longer opens. */
  closeDetail = (): void => {
    this.dropTickets('detail');
    this.patch({ detail: null });
  };

  openAction = (action: AccountAction): void => this.patch({ action, reason: '', email: '' });
  closeAction = (): void => this.patch({ action: null });
  setReason = (reason: string): void => this.patch({ reason });
  setEmail = (email: string): void => this.patch({ email });

  /** Runs the open dialog's action on the open customer, then reads the customer and the section again. */
  confirmAction = async (): Promise<void> => {
    const { acting, action, detail, reason, email } = this.getState();
    if (acting || !action || detail?.kind !== 'customer') return;
    const customer = detail.customer.user;
    this.patch({ acting: true, error: null });
    try {
      if (action === 'status') {
        await this.collaborators.setCustomerStatus(customer.id, { reason, status: customer.status === 'active' ? 'suspended' : 'active' });
      } else if (action === 'revoke') {
        await this.collaborators.revokeCustomerSessions(customer.id, reason);
      } else if (action === 'export') {
        const archive = await this.collaborators.exportCustomerArchive(customer.id, reason);
        if (this.disposed) return;
        this.collaborators.saveFile(archive, exportFileName(customer.id));
      } else {
        const job = await this.collaborators.deleteCustomer(customer.id, { reason, confirmation_email: email.trim() });
        await followJob(job, (id) => this.collaborators.getJob(id), DELETE_FAILED, this.lifeSignal);
        if (this.disposed) return;
        this.closeDetail();
        this.patch({ action: null });
        void this.load();
        return;
      }
      if (this.disposed) return;
      this.patch({ action: null });
      await this.openCustomer(customer.id);
      void this.load();
    } catch (failure) {
      if (!this.disposed && !isSilentFailure(failure)) this.patch({ error: adminFailure(failure) });
    } finally {
      this.patch({ acting: false });
    }
  };

  private async open(read: () => Promise<NonNullable<OpenDetail>>): Promise<void> {
    const current = this.ticket('detail');
    this.patch({ error: null });
    try {
      const detail = await read();
      if (current()) this.patch({ detail });
    } catch (failure) {
      if (current() && !isSilentFailure(failure)) this.patch({ error: adminFailure(failure) });
    }
  }

  /** Changes the section's filters and reads the section again when one of them moved. */
  private filter(change: Partial<SectionFilters>): void {
    const before = this.getState();
    this.patch(change);
    if (FILTERS.some((key) => this.getState()[key] !== before[key])) void this.load();
  }
}
