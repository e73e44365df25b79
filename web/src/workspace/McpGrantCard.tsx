import { KeyIcon, TrashIcon } from '@phosphor-icons/react';
import { useState } from 'react';
import { cutTitle } from '../core/ShownText';
import { grantStatus, MCP_NAME_LIMIT, scopeKey, type McpGrant } from './mcpAccess';
import { MUTED } from './mcpLook';
import { Permissions } from './Permissions';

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
  // A grant answered without scopes holds none, as the list's key reads it.
  const granted = grant.scopes ?? [];
  const [name, setName] = useState(grant.name);
  const [scopes, setScopes] = useState<string[]>(granted);
  const editable = grant.active && !grant.revoked_at;
  const changed = name !== grant.name || scopeKey(scopes) !== scopeKey(granted);
  const status = grantStatus(grant);
  const expiry = formatDate(grant.expires_at, false);
  const lastUse = formatDate(grant.last_used_at, true);

  return (
    <article className="n-card flex flex-col gap-2 p-4" aria-label={cutTitle(grant.name).shown}>
      <div className="flex items-center gap-2">
        <KeyIcon aria-hidden className="shrink-0" />
        <input
          className="n-input min-w-0 flex-1"
          aria-label={`Nome de ${grant.name}`}
          maxLength={MCP_NAME_LIMIT}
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
