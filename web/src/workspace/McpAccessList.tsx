import { CopyIcon, KeyIcon, PlugsIcon, XIcon } from '@phosphor-icons/react';
import { useEffect, type FormEvent } from 'react';
import { MCP_DEFAULT_URL } from '../core/config';
import { ShownTitle } from '../core/ShownText';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { configSnippet, MCP_NAME_LIMIT, scopeKey } from './mcpAccess';
import { McpAccessListController } from './mcpAccessListController';
import { McpGrantCard } from './McpGrantCard';
import { DANGER, MUTED } from './mcpLook';
import { Permissions } from './Permissions';
import { workspaceApi } from './workspaceApi';

export function McpAccessList({ initialNotice = null }: { initialNotice?: string | null }) {
  const controller = useOwnedStore(() => new McpAccessListController({ api: workspaceApi, copyText: (text) => navigator.clipboard.writeText(text), initialNotice }));
  const { grants, endpoint, loading, busy, error, notice, newName, newScopes, validity, created } = useStore(controller);
  const { copy } = controller;

  useEffect(() => {
    void controller.load();
  }, [controller]);

  function create(event: FormEvent) {
    event.preventDefault();
    controller.create();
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
              Chave de <ShownTitle text={created.name} />
            </h3>
            <button type="button" className="n-btn n-btn-ghost" aria-label="Fechar chave" onClick={controller.closeCreated}>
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
          <input className="n-input" required maxLength={MCP_NAME_LIMIT} placeholder="Meu agente professor" value={newName} onChange={(e) => controller.setNewName(e.target.value)} />
        </label>
        <Permissions scopes={newScopes} onChange={controller.setNewScopes} disabled={busy} name="Novo acesso" />
        <label className="flex flex-col gap-1 text-sm">
          Validade
          <select className="n-input" value={validity} onChange={(e) => controller.setValidity(e.target.value)}>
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
        {/* It scrolls sideways in a narrow window, so the keyboard can reach and scroll it too. */}
        <pre role="region" tabIndex={0} aria-label="Configuração" className="overflow-x-auto rounded-md p-3 text-xs" style={{ background: 'color-mix(in srgb, var(--color-text) 6%, transparent)' }}>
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
              onUpdate={controller.update}
              onRevoke={controller.revoke}
            />
          ))
        )}
      </section>
    </div>
  );
}
