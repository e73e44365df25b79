import { PlugsIcon } from '@phosphor-icons/react';
import { useEffect } from 'react';
import { useAuth } from '../core/AuthProvider';
import { isNative } from '../core/config';
import { openExternalUrl } from '../core/native';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { INVALID_REDIRECT, isFollowableRedirect, isShownScope, MCP_LIST_HASH, REFUSED_REDIRECT, redirectOrigin, UNSHOWN_SCOPES } from './mcpAccess';
import { McpConsentController } from './mcpConsentController';
import { DANGER, MUTED } from './mcpLook';
import { Permissions } from './Permissions';
import { workspaceApi } from './workspaceApi';

// Follows the service's answer back to the agent: the desktop program hands it to the system
// browser and stays here; a browser build leaves for it. Unsafe addresses are refused.
async function followRedirect(address: string): Promise<void> {
  if (!isFollowableRedirect(address)) throw new Error(REFUSED_REDIRECT);
  if (isNative) {
    await openExternalUrl(address);
    window.location.hash = MCP_LIST_HASH;
  } else {
    window.location.assign(address);
  }
}

// The consent screen of one request; the page gives it a key per request, so a new one starts afresh.
export function McpConsentScreen({ requestId, onDecided }: { requestId: string; onDecided?: () => void }) {
  const { user } = useAuth();
  const controller = useOwnedStore(() => new McpConsentController({ api: workspaceApi, requestId, followRedirect, onDecided: () => onDecided?.() }));
  const { request, error, ticked, days, deciding } = useStore(controller);

  useEffect(() => {
    void controller.load();
  }, [controller]);

  const origin = request ? redirectOrigin(request.redirect_uri) : null;
  const followable = controller.followable();
  const sendable = controller.sendable();
  const unshown = request ? request.scopes.filter((s) => !isShownScope(s)) : [];
  const decide = controller.decide;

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
          <Permissions scopes={ticked} onChange={controller.setTicked} disabled={deciding} name="Consentimento" allowed={request.scopes} />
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
            <select className="n-input" value={days} disabled={deciding} onChange={(e) => controller.setDays(Number(e.target.value))}>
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
      <a href={MCP_LIST_HASH} className="text-sm underline">
        Voltar para Integrações
      </a>
    </section>
  );
}
