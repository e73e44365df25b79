// The staff side: customers and the actions on their accounts, the traces of the agents' runs, the
// audit log and the agents' configurations. Each route needs its capability (403 without it); the
// data is made once per state in state.admin:
//
//   GET   /admin/customers?q=&offset=&limit=            {total, results} (newest first; name or e-mail)
//   GET   /admin/customers/:id                          {user, tracks, operations}
//   PATCH /admin/customers/:id/status                   {reason, status}
//   POST  /admin/customers/:id/revoke-sessions          {reason}: the customer's tokens end
//   POST  /admin/customers/:id/delete                   {reason, confirmation_email} → an ACCOUNT_DELETE
//                                                       job (routes/teaching.mjs); the account is
//                                                       suspended at once; one customer's removal fails
//   POST  /admin/customers/:id/archive                  {reason} → a small ZIP
//   GET   /admin/traces?page=&days=&name=&user_id=      {results} (20 a page, newest first)
//   GET   /admin/traces/:id?content=true|false          the trace; contents only when asked
//                                                       (traces:content, and audited)
//   GET   /admin/audit?offset=&limit=                   {results} newest first
//   GET   /admin/configs | /admin/models | /admin/configs/:name
//   POST  /admin/configs/:name/versions                 {model, instructions, reason, voice_id?}
//   POST  /admin/configs/:name/versions/:v/evaluate     a CONFIG_EVAL job; a model outside the
//                                                       catalogue fails its test
//   POST  /admin/configs/:name/activate                 {version, reason} → {registry_state}
//                                                       ("pending" for study-deep)
//
// Seed `admin_failures` {customers|traces|audit|configs: status} to make a family fail.
import { randomUUID } from 'node:crypto';
import { injectedFailure, rawResponse, validationError } from '../helpers.mjs';
import { resolveTimes } from '../times.mjs';
import { startKindJob, stepJobsOfKind } from './teaching.mjs';

const TRACE_PAGE_SIZE = 20;
const DAY = 86_400_000;
const FORBIDDEN = { detail: 'Sua conta não tem permissão para esta área do console.' };
const NOT_FOUND = { detail: 'Cliente não encontrado.' };
const DELETE_FAILS_FOR = 'u-cli-017';

const FIRST = ['Ana', 'Bruno', 'Carla', 'Diego', 'Eduarda', 'Felipe', 'Gabriela', 'Henrique', 'Isabela', 'João', 'Larissa', 'Marcelo', 'Natália', 'Otávio', 'Paula', 'Rafael', 'Sofia', 'Thiago', 'Valentina', 'Vinícius', 'Yasmin'];
const LAST = ['Almeida', 'Barbosa', 'Cardoso', 'Duarte', 'Ferreira', 'Gomes', 'Lima', 'Martins', 'Nogueira', 'Oliveira', 'Pereira', 'Ribeiro', 'Santos', 'Teixeira', 'Vieira'];
const TRACK_TITLES = ['Cálculo I', 'Física: ondas e óptica', 'Espanhol para viagem', 'Química orgânica', 'Estatística básica', 'Inglês para entrevistas', 'Álgebra linear'];

const ascii = (text) => text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();

// The made-up customers of the console; the accounts of state.users join them from accountsOf.
function makeCustomers(now) {
  const people = [];
  for (let i = 1; i <= 63; i += 1) {
    const first = FIRST[(i * 5) % FIRST.length];
    const last = LAST[(i * 4 + Math.floor(i / 15)) % LAST.length];
    people.push({
      user_id: `u-cli-${String(i).padStart(3, '0')}`,
      name: i % 29 === 0 ? null : `${first} ${last}`,
      email: `${ascii(first)}.${ascii(last)}${i}@exemplo.com.br`,
      status: i % 9 === 0 ? 'suspended' : 'active',
      created_at: new Date(now - (i * 6 + 3) * DAY - i * 3_600_000).toISOString(),
    });
  }
  return people;
}

// When an account of state.users was created: its own `created_at` (relative in the fixtures),
// else now: an account signed up while the service runs is a day-one customer.
function createdAt(user, now) {
  const at = Date.parse(resolveTimes(String(user.created_at ?? ''), now));
  return new Date(Number.isFinite(at) ? at : now).toISOString();
}

/**
 * The console's customers: the made-up ones and every account of state.users, each joining the
 * list at its first read with its own creation date (so a new account reads today's date).
 */
function accountsOf(state, admin, now = Date.now()) {
  const known = new Set(admin.customers.map((c) => c.user_id));
  for (const user of state.users ?? []) {
    if (known.has(user.user_id)) continue;
    admin.customers.push({ user_id: user.user_id, name: user.name, email: user.email, status: 'active', created_at: createdAt(user, now), account: true });
  }
  return admin.customers;
}

// Of the customers, those that existed at `at`, so no made-up record predates its subject.
const existingAt = (customers, at) => customers.filter((c) => Date.parse(c.created_at) <= at);

function makeTraces(customers, now) {
  const stages = ['study-router', 'study-simple', 'study-deep', 'study-material', 'study-generator', 'study-verifier', 'study-narration', 'transcription', 'speech', 'profile-summary'];
  const traces = [];
  for (let i = 0; i < 48; i += 1) {
    const name = stages[(i * 3) % stages.length];
    const start = now - i * 41 * 3_600_000 - (i % 5) * 600_000;
    const existing = existingAt(customers, start);
    const user = i % 6 === 5 || existing.length === 0 ? null : existing[(i * 5) % existing.length].user_id;
    const steps = [
      { id: `st-${i}-1`, name: 'planejar', type: 'GENERATION', model: 'gpt-4.1-mini', level: 'DEFAULT', offset: 0, length: 900, inputCost: 0.00042, outputCost: 0.00131, inputUsage: 812, outputUsage: 240, ttft: 0.41 },
      { id: `st-${i}-2`, name: 'buscar fontes', type: 'SPAN', model: null, level: 'DEFAULT', offset: 950, length: 600, inputCost: null, outputCost: null, ttft: null },
      { id: `st-${i}-3`, name: 'responder', type: 'GENERATION', model: 'gpt-4.1', level: i % 7 === 3 ? 'ERROR' : 'DEFAULT', offset: 1600, length: 2400, inputCost: 0.0061, outputCost: 0.0184, usage: { input: 2310, output: 655 }, ttft: 0.87 },
    ];
    if (i % 4 === 0) steps.push({ id: `st-${i}-4`, name: 'registrar', type: 'EVENT', model: null, level: 'DEFAULT', offset: 4100, length: null });
    const totalCost = i % 5 === 2 ? null : Number(steps.reduce((sum, s) => sum + (s.inputCost ?? 0) + (s.outputCost ?? 0), 0).toFixed(6));
    traces.push({
      id: `tr-${String(i + 1).padStart(4, '0')}`,
      name,
      userId: user,
      timestamp: new Date(start).toISOString(),
      latency: 4.1 + (i % 3) * 0.35,
      totalCost,
      steps: steps.map((s) => ({
        id: s.id,
        name: s.name,
        type: s.type,
        model: s.model,
        level: s.level,
        startTime: new Date(start + s.offset).toISOString(),
        ...(s.length === null ? {} : { endTime: new Date(start + s.offset + s.length).toISOString() }),
        latency: s.length === null ? null : s.length / 1000,
        timeToFirstToken: s.ttft ?? null,
        inputCost: s.inputCost ?? null,
        outputCost: s.outputCost ?? null,
        ...(s.inputUsage ? { inputUsage: s.inputUsage, outputUsage: s.outputUsage } : {}),
        ...(s.usage ? { usage: s.usage } : {}),
        input: s.name === 'planejar' ? { pergunta: 'Por que a derivada de x² é 2x?', trilha: 'Cálculo I', nivel: 7 } : `Etapa ${s.name} da execução ${name}.`,
        output: s.level === 'ERROR' ? 'O modelo excedeu o tempo limite de resposta.' : 'A derivada mede a taxa de variação instantânea; para x² ela vale 2x.',
      })),
    });
  }
  return traces;
}

function makeConfigs() {
  const configs = [
    { name: 'study-router', title: 'Roteador de estudo', model: 'gpt-4.1-mini', version: 2, layer: 'Estudo · decide a profundidade da resposta', editable: true, instructions: 'Prefira respostas curtas quando a pergunta for factual.' },
    { name: 'study-deep', title: 'Tutor aprofundado', model: 'gpt-4.1', version: 1, layer: 'Estudo · explicações passo a passo', editable: true, instructions: 'Use exemplos de física quando a trilha for de cálculo.' },
    { name: 'study-generator', title: 'Gerador de lições', model: 'gpt-4.1', version: null, layer: 'Estudo · lições do dia', editable: true, instructions: '' },
    { name: 'speech', title: 'Voz do professor', model: 'tts-pt-br-2', version: 1, layer: 'Narração', editable: true, instructions: '', voice_id: 'pt-BR-Francisca' },
    { name: 'transcription', title: 'Transcrição de voz', model: 'whisper-large-v3', version: 1, layer: 'Ditado', editable: true, instructions: '' },
    { name: 'safety-guard', title: 'Guarda de segurança', model: 'moderation-latest', version: null, layer: 'Sistema · mantido pela plataforma', editable: false, instructions: '' },
  ];
  const versions = {
    'study-router': [
      { version: 1, config: { model: 'gpt-4.1-mini', instructions: '' }, evaluation: { passed: true } },
      { version: 2, config: { model: 'gpt-4.1-mini', instructions: configs[0].instructions }, evaluation: { passed: true } },
    ],
    'study-deep': [
      { version: 1, config: { model: 'gpt-4.1', instructions: configs[1].instructions }, evaluation: { passed: true } },
      { version: 2, config: { model: 'o4-mini', instructions: 'Responda só com fórmulas.' }, evaluation: { passed: false } },
      { version: 3, config: { model: 'gpt-4.1', instructions: 'Use exemplos do cotidiano.' } },
    ],
    'study-generator': [],
    speech: [{ version: 1, config: { model: 'tts-pt-br-2', voice_id: 'pt-BR-Francisca' }, evaluation: { passed: true } }],
    transcription: [{ version: 1, config: { model: 'whisper-large-v3' }, evaluation: { passed: true } }],
    'safety-guard': [],
  };
  return { configs, versions };
}

function makeAudit(customers, now) {
  const actions = [
    ['Conta suspensa', 'Uso indevido relatado pelo suporte.'],
    ['Sessões revogadas', 'Cliente relatou acesso desconhecido.'],
    ['Dados exportados', 'Pedido de portabilidade do cliente.'],
    ['Conta reativada', 'Contestação aceita.'],
    ['Conteúdo de trace visualizado', 'Investigação de resposta incorreta.'],
  ];
  const entries = [];
  for (let i = 0; i < 40; i += 1) {
    const [action, reason] = actions[i % actions.length];
    const at = now - (i + 1) * 19 * 3_600_000;
    const existing = existingAt(customers, at);
    entries.push({
      id: `au-${String(40 - i).padStart(4, '0')}`,
      action,
      reason,
      created_at: new Date(at).toISOString(),
      actor_id: i % 3 === 0 ? 'u-staff' : 'u-equipe-ops',
      ...(action === 'Conteúdo de trace visualizado' || existing.length === 0 ? {} : { subject_id: existing[(i * 7 + 2) % existing.length].user_id }),
    });
  }
  return entries;
}

function makeOperations(customers, now) {
  const operations = {};
  customers.forEach((customer, index) => {
    const kinds = ['ANSWER', 'PROFILE', 'ANSWER', 'SUMMARY'];
    const statuses = ['READY', 'READY', 'ERROR', 'RUNNING', 'CANCELLED'];
    // The accounts' own operations are their jobs (operationsOf); these are the made-up customers'.
    if (customer.account) return;
    operations[customer.user_id] = Array.from({ length: 2 + (index % 3) }, (_, k) => {
      const status = statuses[(index + k) % statuses.length];
      return {
        id: `op-${customer.user_id}-${k + 1}`,
        kind: kinds[(index + k) % kinds.length],
        status,
        created_at: new Date(now - (k * 2 + 1) * 3_600_000 - index * 600_000).toISOString(),
        ...(status === 'ERROR' ? { error: { message: 'O serviço de lições não respondeu a tempo.' } } : {}),
      };
    });
  });
  return operations;
}

export function adminOf(state) {
  if (!state.admin) {
    const now = Date.now();
    const customers = makeCustomers(now);
    accountsOf(state, { customers }, now);
    state.admin = {
      customers,
      traces: makeTraces(customers, now),
      audit: makeAudit(customers, now),
      operations: makeOperations(customers, now),
      models: ['gpt-4.1', 'gpt-4.1-mini', 'o4-mini', 'tts-pt-br-2', 'whisper-large-v3'],
      ...makeConfigs(),
    };
  }
  return state.admin;
}

// A stored (uncompressed) ZIP of text files.
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buffer) {
  let crc = 0xffffffff;
  for (const byte of buffer) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

export function zipOf(files) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const [name, content] of Object.entries(files)) {
    const nameBytes = Buffer.from(name, 'utf8');
    const data = Buffer.from(content, 'utf8');
    const crc = crc32(data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(data.length, 20);
    central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, nameBytes, data);
    centrals.push(central, nameBytes);
    offset += local.length + nameBytes.length + data.length;
  }
  const centralSize = centrals.reduce((sum, b) => sum + b.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(Object.keys(files).length, 8);
  end.writeUInt16LE(Object.keys(files).length, 10);
  end.writeUInt32LE(centralSize, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, ...centrals, end]);
}

function reasonProblem(body) {
  const reason = typeof body?.reason === 'string' ? body.reason.trim() : '';
  if (reason.length < 3 || reason.length > 1000) return validationError('reason', 'Informe um motivo de 3 a 1000 caracteres.');
  return null;
}

// A staff job runs over the same polls as a tutor's answer, then `finish` gives its end.
function afterPolls(finish) {
  return (job, state) => {
    if (job.status !== 'QUEUED' && job.status !== 'RUNNING') return;
    job.polls += 1;
    const needed = Number.isInteger(state.teaching_polls) ? state.teaching_polls : 2;
    if (job.polls < needed) job.status = 'RUNNING';
    else Object.assign(job, finish(adminOf(state), job));
  };
}

function finishDeletion(admin, job) {
  if (job.payload.subject_id === DELETE_FAILS_FOR) {
    return { status: 'ERROR', error: { message: 'Os materiais do cliente não puderam ser removidos. A conta continua suspensa.' } };
  }
  const gone = admin.customers.find((c) => c.user_id === job.payload.subject_id);
  if (gone) gone.deleted = true;
  return { status: 'READY' };
}

// A version whose model is outside the catalogue fails its test.
function finishEvaluation(admin, job) {
  const entry = (admin.versions[job.payload.config] ?? []).find((v) => v.version === job.payload.version);
  const model = entry?.config?.model;
  if (!entry || !admin.models.includes(model)) {
    if (entry) entry.evaluation = { passed: false };
    return { status: 'ERROR', error: { message: `O modelo ${model ?? ''} não respondeu à prova de configuração.` } };
  }
  entry.evaluation = { passed: true };
  return { status: 'READY' };
}

export default function registerAdmin(router) {
  stepJobsOfKind('ACCOUNT_DELETE', afterPolls(finishDeletion));
  stepJobsOfKind('CONFIG_EVAL', afterPolls(finishEvaluation));

  function route(method, path, capability, family, handler) {
    router[method](path, (ctx) => {
      if (!(ctx.user.capabilities ?? []).includes(capability)) return ctx.json(403, FORBIDDEN);
      if (injectedFailure(ctx, 'admin_failures', family, 'O console está indisponível no momento.')) return undefined;
      const admin = adminOf(ctx.state);
      accountsOf(ctx.state, admin);
      return handler(ctx, admin);
    });
  }

  const audit = (ctx, admin, action, subjectId) => {
    admin.audit.unshift({
      id: `au-${randomUUID().slice(0, 8)}`,
      action,
      reason: String(ctx.body?.reason ?? ''),
      created_at: new Date().toISOString(),
      actor_id: ctx.user.user_id,
      ...(subjectId ? { subject_id: subjectId } : {}),
    });
  };

  const customerOf = (ctx, admin) => {
    const customer = admin.customers.find((c) => c.user_id === ctx.params.id && !c.deleted);
    if (!customer) ctx.json(404, NOT_FOUND);
    return customer;
  };

  const deletionJobs = (state, id) =>
    Object.values(state.teaching ?? {})
      .flatMap((mine) => mine.jobs ?? [])
      .filter((job) => job.kind === 'ACCOUNT_DELETE' && job.payload?.subject_id === id)
      .map(({ id: jobId, kind, status, created_at, error }) => ({ id: jobId, kind, status, created_at, ...(error ? { error } : {}) }));

  // The account's own teaching and profile jobs, newest first, as operations.
  const ownJobs = (state, id) =>
    resolveTimes(state.teaching?.[id]?.jobs ?? [])
      .filter((job) => job.kind !== 'ACCOUNT_DELETE' && job.kind !== 'CONFIG_EVAL')
      .map(({ id: jobId, kind, status, created_at, error }) => ({ id: jobId, kind: kind ?? 'ANSWER', status, created_at, ...(error ? { error } : {}) }))
      .reverse();

  route('get', '/admin/customers', 'customers:read', 'customers', (ctx, admin) => {
    const q = ascii(ctx.query.get('q') ?? '').trim();
    const offset = Math.max(0, Number.parseInt(ctx.query.get('offset') ?? '0', 10) || 0);
    const limit = Math.min(100, Math.max(1, Number.parseInt(ctx.query.get('limit') ?? '30', 10) || 30));
    const found = admin.customers
      .filter((c) => !c.deleted && (!q || ascii(`${c.name ?? ''} ${c.email}`).includes(q)))
      .sort((a, b) => (a.created_at < b.created_at ? 1 : -1));
    return { total: found.length, results: found.slice(offset, offset + limit).map(({ deleted, account, ...c }) => c) };
  });

  route('get', '/admin/customers/:id', 'customers:read', 'customers', (ctx, admin) => {
    const customer = customerOf(ctx, admin);
    if (!customer) return undefined;
    const index = admin.customers.indexOf(customer);
    // An account shows its own tracks and jobs; a made-up customer, made-up ones.
    const own = ctx.state.study?.[customer.user_id]?.tracks ?? (customer.account ? [] : undefined);
    const tracks = Array.isArray(own)
      ? own.map((t) => ({ id: t.id, title: t.title, level: t.level, status: t.status }))
      : Array.from({ length: index % 3 }, (_, k) => ({
          id: `trk-${customer.user_id}-${k + 1}`,
          title: TRACK_TITLES[(index + k) % TRACK_TITLES.length],
          level: 1 + ((index + k * 3) % 9),
          status: k === 1 ? 'PAUSED' : 'ACTIVE',
        }));
    return {
      user: { id: customer.user_id, name: customer.name, email: customer.email, status: customer.status },
      tracks,
      operations: [...deletionJobs(ctx.state, customer.user_id), ...(customer.account ? ownJobs(ctx.state, customer.user_id) : admin.operations[customer.user_id] ?? [])],
    };
  });

  route('patch', '/admin/customers/:id/status', 'customers:write', 'customers', (ctx, admin) => {
    const customer = customerOf(ctx, admin);
    if (!customer) return undefined;
    const problem = reasonProblem(ctx.body);
    if (problem) return ctx.json(422, problem);
    const status = ctx.body?.status;
    if (status !== 'active' && status !== 'suspended') return ctx.json(422, validationError('status', 'Status inválido.'));
    customer.status = status;
    audit(ctx, admin, status === 'suspended' ? 'Conta suspensa' : 'Conta reativada', customer.user_id);
    return { ok: true, status };
  });

  route('post', '/admin/customers/:id/revoke-sessions', 'customers:write', 'customers', (ctx, admin) => {
    const customer = customerOf(ctx, admin);
    if (!customer) return undefined;
    const problem = reasonProblem(ctx.body);
    if (problem) return ctx.json(422, problem);
    let revoked = 0;
    for (const [token, userId] of Object.entries(ctx.state.tokens ?? {})) {
      if (userId === customer.user_id && token !== ctx.token) {
        delete ctx.state.tokens[token];
        revoked += 1;
      }
    }
    audit(ctx, admin, 'Sessões revogadas', customer.user_id);
    return { revoked };
  });

  route('post', '/admin/customers/:id/delete', 'customers:write', 'customers', (ctx, admin) => {
    const customer = customerOf(ctx, admin);
    if (!customer) return undefined;
    const problem = reasonProblem(ctx.body);
    if (problem) return ctx.json(422, problem);
    const typed = typeof ctx.body?.confirmation_email === 'string' ? ctx.body.confirmation_email.trim().toLowerCase() : '';
    if (typed !== customer.email.toLowerCase()) return ctx.json(422, validationError('confirmation_email', 'O e-mail não confere com o da conta.'));
    customer.status = 'suspended';
    audit(ctx, admin, 'Remoção de conta solicitada', customer.user_id);
    return startKindJob(ctx.state, ctx.user.user_id, 'ACCOUNT_DELETE', { subject_id: customer.user_id });
  });

  route('post', '/admin/customers/:id/archive', 'customers:write', 'customers', (ctx, admin) => {
    const customer = customerOf(ctx, admin);
    if (!customer) return undefined;
    const problem = reasonProblem(ctx.body);
    if (problem) return ctx.json(422, problem);
    audit(ctx, admin, 'Dados exportados', customer.user_id);
    const { deleted, account: _own, ...account } = customer;
    const zip = zipOf({
      'LEIA-ME.txt': `Arquivo de dados de ${customer.name ?? customer.email}, exportado em ${new Date().toISOString()}.\n`,
      'conta.json': `${JSON.stringify(account, null, 2)}\n`,
      'operacoes.json': `${JSON.stringify(admin.operations[customer.user_id] ?? [], null, 2)}\n`,
    });
    return rawResponse(zip, { contentType: 'application/zip' });
  });

  route('get', '/admin/traces', 'traces:read', 'traces', (ctx, admin) => {
    const page = Math.max(1, Number.parseInt(ctx.query.get('page') ?? '1', 10) || 1);
    const days = Math.max(1, Number.parseInt(ctx.query.get('days') ?? '7', 10) || 7);
    const name = ctx.query.get('name') ?? '';
    const userId = ctx.query.get('user_id') ?? '';
    const since = Date.now() - days * DAY;
    const rows = admin.traces.filter(
      (t) => Date.parse(t.timestamp) >= since && (!name || t.name === name) && (!userId || t.userId === userId),
    );
    const start = (page - 1) * TRACE_PAGE_SIZE;
    return {
      results: rows.slice(start, start + TRACE_PAGE_SIZE).map(({ id, name: n, timestamp, latency, totalCost }) => ({ id, name: n, timestamp, latency, totalCost })),
    };
  });

  route('get', '/admin/traces/:id', 'traces:read', 'traces', (ctx, admin) => {
    const trace = admin.traces.find((t) => t.id === ctx.params.id);
    if (!trace) return ctx.json(404, { detail: 'Trace não encontrado.' });
    const content = ctx.query.get('content') === 'true';
    if (content) {
      if (!(ctx.user.capabilities ?? []).includes('traces:content')) return ctx.json(403, FORBIDDEN);
      audit(ctx, admin, 'Conteúdo de trace visualizado', trace.userId);
      admin.audit[0].reason = `Trace ${trace.id}`;
    }
    const { timestamp, latency, steps, ...rest } = trace;
    return { ...rest, steps: steps.map(({ input, output, ...step }) => (content ? { ...step, input, output } : step)) };
  });

  route('get', '/admin/audit', 'audit:read', 'audit', (ctx, admin) => {
    const offset = Math.max(0, Number.parseInt(ctx.query.get('offset') ?? '0', 10) || 0);
    const limit = Math.min(100, Math.max(1, Number.parseInt(ctx.query.get('limit') ?? '30', 10) || 30));
    return { results: admin.audit.slice(offset, offset + limit) };
  });

  route('get', '/admin/configs', 'config:read', 'configs', (_ctx, admin) => ({ results: admin.configs }));
  route('get', '/admin/models', 'config:read', 'configs', (_ctx, admin) => ({ models: admin.models }));

  const configOf = (ctx, admin) => {
    const config = admin.configs.find((c) => c.name === ctx.params.name);
    if (!config) ctx.json(404, { detail: 'Configuração não encontrada.' });
    return config;
  };

  route('get', '/admin/configs/:name', 'config:read', 'configs', (ctx, admin) => {
    const config = configOf(ctx, admin);
    if (!config) return undefined;
    return { versions: [...(admin.versions[config.name] ?? [])].reverse() };
  });

  route('post', '/admin/configs/:name/versions', 'config:write', 'configs', (ctx, admin) => {
    const config = configOf(ctx, admin);
    if (!config) return undefined;
    if (!config.editable) return ctx.json(409, { detail: 'Esta configuração é mantida pelo sistema e não pode ser alterada.' });
    const problem = reasonProblem(ctx.body);
    if (problem) return ctx.json(422, problem);
    const model = typeof ctx.body?.model === 'string' ? ctx.body.model.trim() : '';
    if (!model) return ctx.json(422, validationError('model', 'Informe o modelo.'));
    const list = (admin.versions[config.name] ??= []);
    const version = list.reduce((max, v) => Math.max(max, v.version), 0) + 1;
    const draft = { model, instructions: String(ctx.body?.instructions ?? '') };
    if (typeof ctx.body?.voice_id === 'string') draft.voice_id = ctx.body.voice_id;
    list.push({ version, config: draft });
    audit(ctx, admin, `Rascunho salvo: ${config.name} v${version}`);
    return { version };
  });

  route('post', '/admin/configs/:name/versions/:version/evaluate', 'config:write', 'configs', (ctx, admin) => {
    const config = configOf(ctx, admin);
    if (!config) return undefined;
    const entry = (admin.versions[config.name] ?? []).find((v) => String(v.version) === ctx.params.version);
    if (!entry) return ctx.json(404, { detail: 'Versão não encontrada.' });
    return startKindJob(ctx.state, ctx.user.user_id, 'CONFIG_EVAL', { config: config.name, version: entry.version });
  });

  route('post', '/admin/configs/:name/activate', 'config:write', 'configs', (ctx, admin) => {
    const config = configOf(ctx, admin);
    if (!config) return undefined;
    const problem = reasonProblem(ctx.body);
    if (problem) return ctx.json(422, problem);
    const entry = (admin.versions[config.name] ?? []).find((v) => String(v.version) === String(ctx.body?.version));
    if (!entry) return ctx.json(404, { detail: 'Versão não encontrada.' });
    if (entry.evaluation?.passed !== true) return ctx.json(409, { detail: 'Esta versão ainda não foi aprovada no teste.' });
    config.version = entry.version;
    config.model = entry.config?.model ?? config.model;
    if (entry.config && 'instructions' in entry.config) config.instructions = entry.config.instructions;
    if (entry.config?.voice_id) config.voice_id = entry.config.voice_id;
    audit(ctx, admin, `Versão publicada: ${config.name} v${entry.version}`);
    return { version: entry.version, registry_state: config.name === 'study-deep' ? 'pending' : 'synced' };
  });
}
