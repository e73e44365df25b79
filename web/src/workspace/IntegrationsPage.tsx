import { CopyIcon, KeyIcon, PlugsIcon, TrashIcon, XIcon } from '@phosphor-icons/react';
import { useCallback, useEffect, useState, type FormEvent } from 'react';
import { api } from '../core/api';
import { useAuth } from '../core/AuthProvider';
import { isNative, MCP_DEFAULT_URL } from '../core/config';
import { failureText } from '../core/failureText';
import { openExternalUrl } from '../core/native';
import {
  INVALID_REDIRECT,
  REFUSED_REDIRECT,
  SCOPE_ACTIONS,
  SCOPE_RESOURCES,
  UNSHOWN_SCOPES,
  applyScopeRule,
  configSnippet,
  grantableScopes,
  grantStatus,
  isFollowableRedirect,
  isShownScope,
  redirectOrigin,
  scopeKey,
  type McpGrant,
  type McpOAuthRequest,
} from './mcpAccess';

export { SCOPE_ACTIONS, SCOPE_RESOURCES, applyScopeRule, type McpGrant, type McpOAuthRequest } from './mcpAccess';

const AUTHORIZE_PREFIX = '#/integrations/authorize?';
const LIST_HASH = '#/integrations';
const COPY_FAILED = 'Não foi possível copiar. Selecione o texto e copie manualmente.';
const RETURNED_NOTICE = 'Decisão enviada. O agente foi aberto no navegador.';
const NAME_LIMIT = 100;
const MUTED = { color: 'var(--color-text-muted)' };
const DANGER = { color: 'var(--color-danger, #fca5a5)' };

const messageOf = (error: unknown) => failureText(error, 'Falha na operação.');

/** The pending request named by an authorisation address, or null for any other address. */
export function authorizeRequestId(hash: string): string | null {
  if (!hash.startsWith(AUTHORIZE_PREFIX)) return null;
  return new URLSearchParams(hash.slice(hash.indexOf('?') + 1)).get('request') ?? '';
}

export interface PermissionsProps {
  scopes: readonly string[];
  onChange: (scopes: string[]) => void;
  disabled?: boolean;
  name: string;
  allowed?: readonly string[];
}

export function Permissions({ scopes, onChange, disabled = false, name, allowed }: PermissionsProps) {
  return (
    <div className="flex flex-col gap-2">
      {SCOPE_RESOURCES.map((resource) => {
        const actions = SCOPE_ACTIONS.filter((a) => !allowed || allowed.includes(`${resource.key}:${a.key}`));
        if (actions.length === 0) return null;
        return (
          <fieldset key={resource.key} disabled={disabled} className="flex flex-col gap-1 rounded-md border p-2" style={{ borderColor: 'var(--color-border, rgba(255,255,255,0.12))' }}>
            <legend className="px-1 text-sm font-semibold">{resource.label}</legend>
            <p className="text-xs" style={MUTED}>
              {resource.detail}
            </p>
            <div className="flex flex-wrap gap-x-4 gap-y-1">
              {actions.map((action) => {
                const scope = `${resource.key}:${action.key}`;
                return (
                  <label key={scope} className="flex items-center gap-1 text-sm">
                    <input
                      type="checkbox"
                      aria-label={`${name} · ${resource.label} · ${action.label}`}
                      checked={scopes.includes(scope)}
                      onChange={(e) => onChange(applyScopeRule(scopes, resource.key, action.key, e.target.checked))}
                    />
                    {action.label}
                  </label>
                );
              })}
            </div>
          </fieldset>
        );
      })}
    </div>
  );
}

// Follows the service's answer back to the agent: the desktop program hands it to the system
// browser and stays here; a browser build leaves for it. Unsafe addresses are refused.
async function followRedirect(address: string): Promise<void> {
  if (!isFollowableRedirect(address)) throw new Error(REFUSED_REDIRECT);
  if (isNative) {
    await openExternalUrl(address);
    window.location.hash = LIST_HASH;
  } else {
    window.location.assign(address);
  }
}

export function McpConsentScreen({ requestId, onDecided }: { requestId: string; onDecided?: () => void }) {
  const { user } = useAuth();
  const [request, setRequest] = useState<McpOAuthRequest | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [ticked, setTicked] = useState<string[]>([]);
  const [days, setDays] = useState(90);
  const [deciding, setDeciding] = useState(false);

  useEffect(() => {
    let live = true;
    setRequest(null);
    setError(null);
    api.getMcpOAuthRequest<McpOAuthRequest>(requestId).then(
      (answer) => {
        if (!live) return;
        const asked = Array.isArray(answer?.scopes) ? answer.scopes.map(String) : [];
        setRequest({ client_name: String(answer?.client_name ?? ''), redirect_uri: String(answer?.redirect_uri ?? ''), scopes: asked });
        setTicked(asked.filter((s) => s.endsWith(':read') && isShownScope(s)));
      },
      (failure) => live && setError(messageOf(failure)),
    );
    return () => {
      live = false;
    };
  }, [requestId]);

  const origin = request ? redirectOrigin(request.redirect_uri) : null;
  // A decision for an address the page would refuse to follow would spend the request for nothing.
  const followable = request !== null && isFollowableRedirect(request.redirect_uri);
  // Only what the agent asked for and was shown with a checkbox can be sent.
  const sendable = request ? grantableScopes(ticked, request.scopes) : [];
  const unshown = request ? request.scopes.filter((s) => !isShownScope(s)) : [];

  async function decide(approve: boolean) {
    setDeciding(true);
    setError(null);
    try {
      const answer = await api.decideMcpOAuthRequest<{ redirect_url?: string }>(requestId, { approve, scopes: sendable, expires_in_days: days });
      await followRedirect(String(answer?.redirect_url ?? ''));
      onDecided?.();
    } catch (failure) {
      setError(messageOf(failure));
      setDeciding(false);
    }
  }

  const account = user?.email || user?.name || 'sua conta Quillmark';

  return (
    <section className="n-card mx-auto flex w-full flex-col gap-3 p-5" style={{ maxWidth: 720 }} aria-label="Autorizar agente externo">
      <h2 className="flex items-center gap-2 text-lg font-semibold">
        <PlugsIcon aria-hidden /> Autorizar agente externo
      </h2>
      <p className="text-sm" style={MUTED}>
        Conta: {account}
      </p>
      {error && (
        <p role="alert" className="text-sm" style={DANGER}>
          {error}
        </p>
      )}
      {!request && !error && <p role="status">Carregando pedido…</p>}
      {request && (
        <>
          <p>
            <strong style={{ overflowWrap: 'anywhere' }}>{request.client_name}</strong> quer acessar seus dados no Quillmark.
          </p>
          <p className="text-sm" style={MUTED}>
            O agente informa esse nome. Após sua decisão, você voltará para: <code style={{ overflowWrap: 'anywhere' }}>{origin ?? INVALID_REDIRECT}</code>
          </p>
          <Permissions scopes={ticked} onChange={setTicked} disabled={deciding} name="Consentimento" allowed={request.scopes} />
          {unshown.length > 0 && (
            <p className="text-sm" style={MUTED}>
              {UNSHOWN_SCOPES}
              <code style={{ overflowWrap: 'anywhere' }}>{unshown.join(', ')}</code>
            </p>
          )}
          <p className="text-xs" style={MUTED}>
            Autorize apenas as ações desejadas. Remover trilhas e tarefas arquiva; remover flashcards suspende. Você poderá editar as permissões ou revogar o acesso em Integrações.
          </p>
          <label className="flex flex-col gap-1 text-sm">
            Validade do acesso
            <select className="n-input" value={days} disabled={deciding} onChange={(e) => setDays(Number(e.target.value))}>
              <option value={30}>30 dias</option>
              <option value={90}>90 dias</option>
              <option value={365}>1 ano</option>
            </select>
          </label>
          <div className="flex flex-wrap gap-2">
            <button type="button" className="n-btn n-btn-primary" disabled={deciding || sendable.length === 0 || !followable} onClick={() => void decide(true)}>
              Autorizar acesso
            </button>
            <button type="button" className="n-btn" disabled={deciding} onClick={() => void decide(false)}>
              Recusar
            </button>
          </div>
        </>
      )}
      <a href={LIST_HASH} className="text-sm underline">
        Voltar para Integrações
      </a>
    </section>
  );
}

export interface McpGrantCardProps {
  grant: McpGrant;
  onUpdate: (id: string, body: { name: string; scopes: string[] }) => unknown;
  onRevoke: (id: string) => unknown;
  busy: boolean;
}

function formatDate(time: string | null, withTime: boolean): string | null {
  if (!time) return null;
  const at = new Date(time);
  if (Number.isNaN(at.getTime())) return null;
  return withTime ? at.toLocaleString('pt-BR', { dateStyle: 'short', timeStyle: 'short' }) : at.toLocaleDateString('pt-BR');
}

export function McpGrantCard({ grant, onUpdate, onRevoke, busy }: McpGrantCardProps) {
  const [name, setName] = useState(grant.name);
  const [scopes, setScopes] = useState<string[]>(grant.scopes);
  const editable = grant.active && !grant.revoked_at;
  const changed = name !== grant.name || scopeKey(scopes) !== scopeKey(grant.scopes);
  const status = grantStatus(grant);
  const expiry = formatDate(grant.expires_at, false);
  const lastUse = formatDate(grant.last_used_at, true);

  return (
    <article className="n-card flex flex-col gap-2 p-4" aria-label={grant.name}>
      <div className="flex items-center gap-2">
        <KeyIcon aria-hidden className="shrink-0" />
        <input
          className="n-input min-w-0 flex-1"
          aria-label={`Nome de ${grant.name}`}
          maxLength={NAME_LIMIT}
          value={name}
          disabled={!editable || busy}
          onChange={(e) => setName(e.target.value)}
        />
        <span className={status === 'Ativo' ? 'n-chip n-chip-ok' : 'n-chip n-chip-bad'}>{status}</span>
      </div>
      <Permissions scopes={scopes} onChange={setScopes} disabled={!editable || busy} name={grant.name} />
      <p className="text-xs" style={{ ...MUTED, overflowWrap: 'anywhere' }}>
        {`${grant.token_prefix}… · ${expiry ? `expira em ${expiry}` : 'Sem limite'} · ${lastUse ? `último acesso em ${lastUse}` : 'ainda não utilizado'}`}
      </p>
      {editable && (
        <div className="flex flex-wrap justify-end gap-2">
          <button
            type="button"
            className="n-btn"
            disabled={busy || !changed || name.trim() === '' || scopes.length === 0}
            onClick={() => void onUpdate(grant.id, { name: name.trim(), scopes })}
          >
            Salvar permissões
          </button>
          <button type="button" className="n-btn n-btn-ghost" style={{ color: 'var(--bad-text)' }} disabled={busy} onClick={() => void onRevoke(grant.id)}>
            <TrashIcon aria-hidden /> Revogar acesso
          </button>
        </div>
      )}
    </article>
  );
}

interface CreatedKey {
  name: string;
  token: string;
}

export function McpAccessList({ initialNotice = null }: { initialNotice?: string | null }) {
  const [grants, setGrants] = useState<McpGrant[]>([]);
  const [endpoint, setEndpoint] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(initialNotice);
  const [newName, setNewName] = useState('');
  const [newScopes, setNewScopes] = useState<string[]>(['study:read', 'cards:read']);
  const [validity, setValidity] = useState('90');
  // The key lives only here, in memory, until the card is closed or the page is left.
  const [created, setCreated] = useState<CreatedKey | null>(null);

  const load = useCallback(async () => {
    const [list, config] = await Promise.all([api.listMcpAccess<McpGrant[]>(), api.getMcpConfig<{ url?: string }>()]);
    setGrants(Array.isArray(list) ? list : []);
    setEndpoint(typeof config?.url === 'string' && config.url ? config.url : null);
  }, []);

  useEffect(() => {
    load()
      .catch((failure) => setError(messageOf(failure)))
      .finally(() => setLoading(false));
  }, [load]);

  async function run(action: () => Promise<unknown>) {
    setBusy(true);
    setError(null);
    setNotice(null);
    try {
      await action();
      await load();
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setBusy(false);
    }
  }

  function create(event: FormEvent) {
    event.preventDefault();
    const name = newName.trim().slice(0, NAME_LIMIT);
    if (!name || newScopes.length === 0 || busy || loading) return;
    void run(async () => {
      const answer = await api.createMcpAccess<CreatedKey>({ name, scopes: newScopes, expires_in_days: validity === 'unlimited' ? null : Number(validity) });
      setCreated({ name: String(answer?.name ?? name), token: String(answer?.token ?? '') });
      setNewName('');
    });
  }

  async function copy(text: string) {
    try {
      await navigator.clipboard.writeText(text);
      setError(null);
      setNotice('Copiado.');
    } catch {
      setNotice(null);
      setError(COPY_FAILED);
    }
  }

  const url = endpoint ?? MCP_DEFAULT_URL;
  const snippet = configSnippet(url, created?.token ?? null);

  return (
    <div className="mx-auto flex w-full flex-col gap-4" style={{ maxWidth: 860 }}>
      <section className="n-card flex flex-col gap-2 p-5">
        <h2 className="flex items-center gap-2 text-lg font-semibold">
          <PlugsIcon aria-hidden /> Agentes externos via MCP
        </h2>
        <p className="text-sm">
          Conecte um agente para ensinar, organizar trilhas e cuidar das suas tarefas. Crie um acesso por agente e escolha o que ele pode fazer. As permissões valem somente para os seus dados.
        </p>
        <p className="text-xs" style={MUTED}>
          Remover uma trilha ou tarefa arquiva seu conteúdo. Remover um flashcard o suspende. As lições já iniciadas preservam seu conteúdo e resultado.
        </p>
      </section>
      {error && (
        <p role="alert" className="text-sm" style={DANGER}>
          {error}
        </p>
      )}
      {notice && (
        <p role="status" className="text-sm" style={{ color: 'var(--ok-text)' }}>
          {notice}
        </p>
      )}
      {created && (
        <section className="n-card flex flex-col gap-2 p-4" style={{ border: '1px solid var(--color-accent)' }} aria-label={`Chave de ${created.name}`}>
          <div className="flex items-center justify-between gap-2">
            <h3 className="font-semibold" style={{ overflowWrap: 'anywhere' }}>
              Chave de {created.name}
            </h3>
            <button type="button" className="n-btn n-btn-ghost" aria-label="Fechar chave" onClick={() => setCreated(null)}>
              <XIcon aria-hidden />
            </button>
          </div>
          <p className="text-sm">Guarde esta chave: ela é exibida uma única vez.</p>
          <input className="n-input w-full font-mono" readOnly aria-label="Chave MCP" value={created.token} autoComplete="off" spellCheck={false} />
          <div>
            <button type="button" className="n-btn" onClick={() => void copy(created.token)}>
              <CopyIcon aria-hidden /> Copiar chave
            </button>
          </div>
        </section>
      )}
      <form className="n-card flex flex-col gap-3 p-4" onSubmit={create} aria-label="Novo acesso">
        <h3 className="font-semibold">Novo acesso</h3>
        <label className="flex flex-col gap-1 text-sm">
          Nome do agente
          <input className="n-input" required maxLength={NAME_LIMIT} placeholder="Meu agente professor" value={newName} onChange={(e) => setNewName(e.target.value)} />
        </label>
        <Permissions scopes={newScopes} onChange={setNewScopes} disabled={busy} name="Novo acesso" />
        <label className="flex flex-col gap-1 text-sm">
          Validade
          <select className="n-input" value={validity} onChange={(e) => setValidity(e.target.value)}>
            <option value="30">30 dias</option>
            <option value="90">90 dias</option>
            <option value="365">1 ano</option>
            <option value="unlimited">Sem limite</option>
          </select>
        </label>
        <div>
          <button type="submit" className="n-btn n-btn-primary" disabled={busy || loading || newName.trim() === '' || newScopes.length === 0}>
            <KeyIcon aria-hidden /> {busy ? 'Salvando…' : 'Criar chave'}
          </button>
        </div>
      </form>
      <section className="n-card flex flex-col gap-2 p-4" aria-label="Conectar no seu agente">
        <h3 className="font-semibold">Conectar no seu agente</h3>
        <p className="text-sm">
          Para conectar com OAuth, informe esta URL no seu agente. Ele abrirá o Quillmark para você entrar e autorizar as permissões. Você pode revogar o acesso aqui a qualquer momento.
        </p>
        <code className="text-sm" style={{ overflowWrap: 'anywhere' }}>
          {url}
        </code>
        <p className="text-sm">Se o cliente usa uma chave manual, copie a configuração abaixo.</p>
        <pre aria-label="Configuração" className="overflow-x-auto rounded-md p-3 text-xs" style={{ background: 'color-mix(in srgb, var(--color-text) 6%, transparent)' }}>
          {snippet}
        </pre>
        <div>
          <button type="button" className="n-btn" onClick={() => void copy(snippet)}>
            <CopyIcon aria-hidden /> Copiar configuração
          </button>
        </div>
      </section>
      <section className="flex flex-col gap-3" aria-label="Seus acessos">
        <h3 className="font-semibold">Seus acessos</h3>
        {loading ? (
          <p role="status">Carregando acessos…</p>
        ) : grants.length === 0 ? (
          <p style={MUTED}>Nenhum agente conectado.</p>
        ) : (
          grants.map((grant) => (
            <McpGrantCard
              key={`${grant.id}|${scopeKey(grant.scopes ?? [])}|${grant.name}|${grant.active}`}
              grant={grant}
              busy={busy}
              onUpdate={(id, body) => run(() => api.updateMcpAccess(id, body))}
              onRevoke={(id) => run(() => api.revokeMcpAccess(id))}
            />
          ))
        )}
      </section>
    </div>
  );
}

export default function IntegrationsPage() {
  const [hash, setHash] = useState(() => window.location.hash);
  const [returned, setReturned] = useState(false);

  useEffect(() => {
    const follow = () => setHash(window.location.hash);
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, []);

  const requestId = authorizeRequestId(hash);
  if (requestId !== null) {
    return (
      <McpConsentScreen
        key={requestId}
        requestId={requestId}
        onDecided={() => {
          setReturned(true);
          setHash(window.location.hash);
        }}
      />
    );
  }
  return <McpAccessList initialNotice={returned ? RETURNED_NOTICE : null} />;
}
