// Outside agents' access over MCP: personal access keys and consented OAuth grants, in
// state.mcp_grants (keyed by user id), and pending consent requests in state.mcp_requests (by id).
//
//   GET    /integrations/mcp/config                         {url}
//   GET    /integrations/mcp                                the caller's grants (never the key)
//   POST   /integrations/mcp {name, scopes, expires_in_days}  {name, token}: the key, this once
//   PATCH  /integrations/mcp/:id {name, scopes}             the grant
//   DELETE /integrations/mcp/:id                            revokes → {ok: true}
//   GET    /integrations/mcp/oauth/requests/:id             {client_name, redirect_uri, scopes}
//   POST   /integrations/mcp/oauth/requests/:id/decision {approve, scopes, expires_in_days} → {redirect_url}
//
// Only a prefix of each key is kept. A decided request keeps the decision as it was sent, unknown
// scopes included (`decision` {approve, scopes}), for tests to read from the state. Tests make a
// family fail with `mcp_failures` {config|list|create|update|revoke|request|decide: status}.
import { randomBytes } from 'node:crypto';
import { injectedFailure, userList, validationError } from '../helpers.mjs';
import { resolveTimes } from '../times.mjs';

export const SCOPES = ['cards:delete', 'cards:read', 'cards:write', 'study:delete', 'study:read', 'study:write'];
const VALIDITIES = [30, 90, 365];
const DAY = 86_400_000;
const notFound = { detail: 'Acesso não encontrado.' };

function grantsOf(state, userId) {
  return userList(state, 'mcp_grants', userId);
}

const failed = (ctx, family) => injectedFailure(ctx, 'mcp_failures', family, 'Serviço de integrações indisponível.');

const invalid = (ctx, field, msg) => ctx.json(422, validationError(field, msg));
const cleanScopes = (value) => (Array.isArray(value) ? [...new Set(value.filter((s) => SCOPES.includes(s)))].sort() : null);

// Active until revoked or past its expiry.
function view(grant, now = Date.now()) {
  const g = resolveTimes(grant, now);
  const expired = g.expires_at !== null && Date.parse(g.expires_at) <= now;
  return { ...g, active: g.revoked_at === null && !expired };
}

let counter = 0;

export default function registerIntegrations(router) {
  router.get('/integrations/mcp/config', (ctx) => {
    if (failed(ctx, 'config')) return undefined;
    return { url: ctx.state.mcp_url ?? 'https://app.quillmark.app/mcp/' };
  });

  router.get('/integrations/mcp', (ctx) => {
    if (failed(ctx, 'list')) return undefined;
    return grantsOf(ctx.state, ctx.user.user_id).map((g) => view(g));
  });

  router.post('/integrations/mcp', (ctx) => {
    if (failed(ctx, 'create')) return undefined;
    const name = typeof ctx.body?.name === 'string' ? ctx.body.name.trim() : '';
    if (!name || name.length > 100) return invalid(ctx, 'name', 'Informe um nome de até 100 caracteres.');
    const scopes = cleanScopes(ctx.body?.scopes);
    if (!scopes || scopes.length === 0) return invalid(ctx, 'scopes', 'Escolha ao menos uma permissão.');
    const days = ctx.body?.expires_in_days;
    if (days !== null && !VALIDITIES.includes(days)) return invalid(ctx, 'expires_in_days', 'Validade inválida.');
    const token = `qm_${randomBytes(24).toString('base64url')}`;
    const now = Date.now();
    counter += 1;
    grantsOf(ctx.state, ctx.user.user_id).push({
      id: `mcp-${now.toString(36)}-${counter}`,
      name,
      scopes,
      revoked_at: null,
      expires_at: days === null ? null : new Date(now + days * DAY).toISOString(),
      last_used_at: null,
      token_prefix: token.slice(0, 8),
    });
    return { name, token };
  });

  router.patch('/integrations/mcp/:id', (ctx) => {
    if (failed(ctx, 'update')) return undefined;
    const grant = grantsOf(ctx.state, ctx.user.user_id).find((g) => g.id === ctx.params.id);
    if (!grant) return ctx.json(404, notFound);
    if (!view(grant).active) return ctx.json(409, { detail: 'Este acesso não está mais ativo.' });
    const name = typeof ctx.body?.name === 'string' ? ctx.body.name.trim() : '';
    if (!name || name.length > 100) return invalid(ctx, 'name', 'Informe um nome de até 100 caracteres.');
    const scopes = cleanScopes(ctx.body?.scopes);
    if (!scopes || scopes.length === 0) return invalid(ctx, 'scopes', 'Escolha ao menos uma permissão.');
    Object.assign(grant, { name, scopes });
    return view(grant);
  });

  router.delete('/integrations/mcp/:id', (ctx) => {
    if (failed(ctx, 'revoke')) return undefined;
    const grant = grantsOf(ctx.state, ctx.user.user_id).find((g) => g.id === ctx.params.id);
    if (!grant) return ctx.json(404, notFound);
    grant.revoked_at ??= new Date().toISOString();
    return { ok: true };
  });

  router.get('/integrations/mcp/oauth/requests/:id', (ctx) => {
    if (failed(ctx, 'request')) return undefined;
    const request = ctx.state.mcp_requests?.[ctx.params.id];
    if (!request || request.decided) return ctx.json(404, { detail: 'Pedido de autorização não encontrado ou já decidido.' });
    return { client_name: request.client_name, redirect_uri: request.redirect_uri, scopes: request.scopes };
  });

  router.post('/integrations/mcp/oauth/requests/:id/decision', (ctx) => {
    if (failed(ctx, 'decide')) return undefined;
    const request = ctx.state.mcp_requests?.[ctx.params.id];
    if (!request || request.decided) return ctx.json(404, { detail: 'Pedido de autorização não encontrado ou já decidido.' });
    const approve = ctx.body?.approve === true;
    request.decision = { approve, scopes: Array.isArray(ctx.body?.scopes) ? ctx.body.scopes.map(String) : [] };
    const redirect = new URL(request.redirect_uri);
    if (approve) {
      // Only what the agent asked for can be granted.
      const scopes = (cleanScopes(ctx.body?.scopes) ?? []).filter((s) => request.scopes.includes(s));
      if (scopes.length === 0) return invalid(ctx, 'scopes', 'Escolha ao menos uma permissão.');
      const days = VALIDITIES.includes(ctx.body?.expires_in_days) ? ctx.body.expires_in_days : 90;
      const now = Date.now();
      counter += 1;
      grantsOf(ctx.state, ctx.user.user_id).push({
        id: `mcp-${now.toString(36)}-${counter}`,
        name: request.client_name,
        scopes,
        revoked_at: null,
        expires_at: new Date(now + days * DAY).toISOString(),
        last_used_at: null,
        token_prefix: `oa_${randomBytes(3).toString('hex')}`,
      });
      redirect.searchParams.set('code', randomBytes(12).toString('hex'));
    } else {
      redirect.searchParams.set('error', 'access_denied');
    }
    if (request.state) redirect.searchParams.set('state', request.state);
    request.decided = true;
    return { redirect_url: redirect.href };
  });
}
