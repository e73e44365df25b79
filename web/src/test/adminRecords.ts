// Builders of staff-console records, and a small scripted staff service for `api.admin`:
//
//   fakeApi.answer('admin', staffService({ access: ['customers:read'], 'GET customers': list }));
//
// Answers are keyed "METHOD path-before-the-query" (a function gets the path, the body and the
// query); "GET access" answers {capabilities}. A key without an answer resolves with null.
import type { AdminCustomer, AgentConfig, CustomerDetail, TraceStep } from '../workspace/adminRecords';

let nextId = 1;

export const ALL_CAPABILITIES = [
  'customers:read',
  'customers:write',
  'traces:read',
  'traces:content',
  'config:read',
  'config:write',
  'audit:read',
  'support:read',
];

export function makeCustomer(over: Partial<AdminCustomer> = {}): AdminCustomer {
  const id = over.user_id ?? `u-${nextId++}`;
  return { user_id: id, name: `Cliente ${id}`, email: `${id}@exemplo.com.br`, status: 'active', created_at: '2026-01-10T12:00:00Z', ...over };
}

export function makeCustomerDetail(over: Partial<CustomerDetail['user']> = {}, rest: Partial<Omit<CustomerDetail, 'user'>> = {}): CustomerDetail {
  const id = over.id ?? `u-${nextId++}`;
  return {
    user: { id, name: `Cliente ${id}`, email: `${id}@exemplo.com.br`, status: 'active', ...over },
    tracks: [{ id: 'trk-1', title: 'Cálculo I', level: 7, status: 'ACTIVE' }],
    operations: [{ id: 'op-1', kind: 'ANSWER', status: 'ERROR', created_at: '2026-03-01T10:00:00Z', error: { message: 'Tempo esgotado.' } }],
    ...rest,
  };
}

export function makeStep(over: Partial<TraceStep> = {}): TraceStep {
  const id = over.id ?? `st-${nextId++}`;
  return { id, name: `etapa ${id}`, type: 'GENERATION', model: 'gpt-4.1', level: 'DEFAULT', ...over };
}

export function makeConfig(over: Partial<AgentConfig> = {}): AgentConfig {
  const name = over.name ?? `agent-${nextId++}`;
  return { name, title: `Agente ${name}`, model: 'gpt-4.1', version: 1, layer: 'Estudo', editable: true, instructions: '', ...over };
}

type Answer = unknown | ((path: string, body: unknown, query: URLSearchParams) => unknown);

export function staffService(answers: { access?: string[] } & Record<string, Answer>) {
  return ([path, method, body]: unknown[]) => {
    const text = String(path);
    const [route, search = ''] = text.split('?');
    const key = `${String(method ?? 'GET')} ${route}`;
    if (key === 'GET access') return { capabilities: answers.access ?? [] };
    const answer = answers[key];
    if (typeof answer === 'function') return (answer as (p: string, b: unknown, q: URLSearchParams) => unknown)(text, body, new URLSearchParams(search));
    return answer ?? null;
  };
}

/** The paths (with their queries) that the console asked, in order, for one method. */
export function adminPaths(calls: unknown[][], method = 'GET'): string[] {
  return calls.filter((args) => String(args[1] ?? 'GET') === method).map((args) => String(args[0]));
}
