// Outside agents' access to the account: scopes, grants, the consent request and the rules over them.
import { failureText } from '../core/failureText';
import { isOpenableUrl } from '../core/native';
import { PAGE, pageHref } from '../core/pageKeys';

export const SCOPE_RESOURCES = [
  { key: 'study', label: 'Estudo', detail: 'Trilhas, lições, dúvidas, conceitos e flashcards' },
  { key: 'cards', label: 'Cards de tarefas', detail: 'Seu board, prazos e etiquetas' },
] as const;

export const SCOPE_ACTIONS = [
  { key: 'read', label: 'Consultar' },
  { key: 'write', label: 'Criar e editar' },
  { key: 'delete', label: 'Remover' },
] as const;

export interface McpOAuthRequest {
  client_name: string;
  redirect_uri: string;
  scopes: string[];
}

export interface McpGrant {
  id: string;
  name: string;
  scopes: string[];
  active: boolean;
  revoked_at: string | null;
  expires_at: string | null;
  last_used_at: string | null;
  token_prefix: string;
}

export const KEY_PLACEHOLDER = '<SUA_CHAVE>';
export const UNSHOWN_SCOPES = 'Pedidas pelo agente e não concedidas (o Quillmark não as oferece): ';

/** Whether the page draws a checkbox for the scope: a known resource with a known action. */
export function isShownScope(scope: string): boolean {
  return SCOPE_RESOURCES.some((resource) => SCOPE_ACTIONS.some((action) => scope === `${resource.key}:${action.key}`));
}

/** What a decision may grant: the ticked scopes that were asked for and drawn with a checkbox. */
export function grantableScopes(ticked: readonly string[], asked: readonly string[]): string[] {
  return ticked.filter((scope) => asked.includes(scope) && isShownScope(scope));
}
export const INVALID_REDIRECT = 'endereço inválido';
export const REFUSED_REDIRECT = 'O endereço de retorno do agente não é seguro. Nada foi aberto.';

/** Ticks or unticks one scope: write and delete need read, and without read nothing else stays. */
export function applyScopeRule(scopes: readonly string[], resource: string, action: string, checked: boolean): string[] {
  const next = new Set(scopes);
  const scope = `${resource}:${action}`;
  if (checked) next.add(scope);
  else next.delete(scope);
  if (action === 'read' && !checked) {
    next.delete(`${resource}:write`);
    next.delete(`${resource}:delete`);
  }
  if ((action === 'write' || action === 'delete') && checked) next.add(`${resource}:read`);
  return [...next].sort();
}

/** The scopes sorted and joined, so that two lists compare regardless of order. */
export function scopeKey(scopes: readonly string[]): string {
  return [...scopes].sort().join(' ');
}

/** The origin of the agent's return address, or null when it cannot be read as one. */
export function redirectOrigin(address: string): string | null {
  try {
    const url = new URL(address);
    return url.origin === 'null' ? `${url.protocol}` : url.origin;
  } catch {
    return null;
  }
}

/** Whether the service's answer may be followed: https, or http on this machine. */
export function isFollowableRedirect(address: string): boolean {
  try {
    return isOpenableUrl(new URL(address));
  } catch {
    return false;
  }
}

/** The configuration an agent pastes: the endpoint and the key (or its placeholder). */
export function configSnippet(url: string, key: string | null): string {
  return JSON.stringify({ mcpServers: { quillmark: { url, headers: { Authorization: `Bearer ${key ?? KEY_PLACEHOLDER}` } } } }, null, 2);
}

/** "Revogado" wins over the active flag the service may still report. */
export function grantStatus(grant: Pick<McpGrant, 'revoked_at' | 'active'>): 'Revogado' | 'Ativo' | 'Expirado' {
  if (grant.revoked_at) return 'Revogado';
  return grant.active ? 'Ativo' : 'Expirado';
}

export const MCP_NAME_LIMIT = 100;
export const MCP_LIST_HASH = pageHref(PAGE.integrations);
export const MCP_AUTHORIZE_PREFIX = pageHref(PAGE.integrations, '/authorize?');

export const mcpFailureText = (error: unknown) => failureText(error, 'Falha na operação.');
