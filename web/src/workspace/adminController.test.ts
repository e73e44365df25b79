import { AdminController, DELETE_FAILED, type AdminCollaborators, type SectionFilters } from './adminController';
import type { CustomerDetail } from './adminRecords';
import { apiError } from '../test/fakeApi';
import { makeCustomerDetail } from '../test/adminRecords';
import { pending, type Pending } from '../test/pending';

function start(capabilities = ['customers:read', 'traces:read']) {
  const sections: Array<{ filters: SectionFilters; answer: Pending<unknown> }> = [];
  const customers: Array<Pending<CustomerDetail>> = [];
  const collaborators: AdminCollaborators = {
    getAccess: vi.fn(async () => ({ capabilities })),
    readSection: vi.fn((filters: SectionFilters) => {
      const answer = pending<unknown>();
      sections.push({ filters, answer });
      return answer.promise;
    }),
    getCustomer: vi.fn(() => {
      const answer = pending<CustomerDetail>();
      customers.push(answer);
      return answer.promise;
    }),
    getTrace: vi.fn(async (id: string) => ({ id })),
    setCustomerStatus: vi.fn(async () => ({})),
    revokeCustomerSessions: vi.fn(async () => ({})),
    exportCustomerArchive: vi.fn(async () => new Blob(['zip'])),
    deleteCustomer: vi.fn(async () => ({ id: 'job-1', status: 'FAILED' })),
    getJob: vi.fn(async (id: string) => ({ id, status: 'READY' })),
    saveFile: vi.fn(),
  };
  return { model: new AdminController(collaborators), collaborators, sections, customers };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

test('the access opens its first section and reads it; without access nothing is read', async () => {
  const t = start(['traces:read']);
  await t.model.loadAccess();
  expect(t.model.getState()).toMatchObject({ access: ['traces:read'], section: 'traces', loading: true });
  t.sections[0].answer.resolve({ results: [1] });
  await flush();
  expect(t.model.getState()).toMatchObject({ data: { section: 'traces', answer: { results: [1] } }, loading: false });

  const none = start([]);
  await none.model.loadAccess();
  await none.model.load();
  expect(none.collaborators.readSection).not.toHaveBeenCalled();
});

test('a filter that moves reads again from page 1; the same filters read nothing', async () => {
  const t = start();
  await t.model.loadAccess();
  t.model.setPage(3);
  t.model.search('ana');
  t.model.search('ana');
  t.model.chooseSection('customers');
  expect(t.sections.map((s) => [s.filters.page, s.filters.query])).toEqual([
    [1, ''],
    [3, ''],
    [1, 'ana'],
    [1, ''],
  ]);
});

test.each([
  ['a newer read', (t: ReturnType<typeof start>) => void t.model.load()],
  ['the console leaving', (t: ReturnType<typeof start>) => t.model.dispose()],
])('after %s, a late section answer or failure changes nothing', async (_, after) => {
  for (const settle of ['resolve', 'reject'] as const) {
    const t = start();
    await t.model.loadAccess();
    after(t);
    const before = t.model.getState();
    if (settle === 'resolve') t.sections[0].answer.resolve({ results: ['velho'] });
    else t.sections[0].answer.reject(apiError(500, 'fora do ar'));
    await flush();
    expect(t.model.getState()).toBe(before);
  }
});

test.each([
  ['a newer customer', (t: ReturnType<typeof start>) => void t.model.openCustomer('u-2')],
  ['going back', (t: ReturnType<typeof start>) => t.model.closeDetail()],
  ['the console leaving', (t: ReturnType<typeof start>) => t.model.dispose()],
])('after %s, a late customer does not open', async (_, after) => {
  const t = start();
  void t.model.openCustomer('u-1');
  after(t);
  const before = t.model.getState();
  t.customers[0].resolve(makeCustomerDetail({ id: 'u-1' }));
  await flush();
  expect(t.model.getState()).toBe(before);
});

test('an export saves the archive and reads the customer again; a failed removal stays on the customer', async () => {
  const t = start();
  await t.model.loadAccess();
  const opened = t.model.openCustomer('u-1');
  t.customers[0].resolve(makeCustomerDetail({ id: 'u-1' }));
  await opened;
  t.model.openAction('export');
  t.model.setReason('pedido do cliente');
  const exported = t.model.confirmAction();
  expect(t.model.getState().acting).toBe(true);
  await flush();
  expect(t.collaborators.exportCustomerArchive).toHaveBeenCalledWith('u-1', 'pedido do cliente');
  expect(t.collaborators.saveFile).toHaveBeenCalledWith(expect.any(Blob), 'quillmark-u-1.zip');
  expect(t.model.getState().action).toBeNull();
  t.customers[1].resolve(makeCustomerDetail({ id: 'u-1', status: 'suspended' }));
  await exported;
  expect(t.model.getState()).toMatchObject({ acting: false, detail: { kind: 'customer', customer: { user: { status: 'suspended' } } } });

  t.model.openAction('delete');
  await t.model.confirmAction();
  expect(t.model.getState()).toMatchObject({ action: 'delete', error: DELETE_FAILED, detail: { kind: 'customer' }, acting: false });
});
