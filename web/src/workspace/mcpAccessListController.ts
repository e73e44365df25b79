// The account's outside-agent accesses: the list and the service's address, a new key (kept only
// in memory until its card is closed or the page is left), changes and revocations, and copying.
import { Store } from '../core/Store';
import { MCP_NAME_LIMIT, mcpFailureText, type McpGrant } from './mcpAccess';
import type { CreatedKey, workspaceApi } from './workspaceApi';

const COPY_FAILED = 'Não foi possível copiar. Selecione o texto e copie manualmente.';

export type McpAccessApi = Pick<typeof workspaceApi, 'listMcpAccess' | 'getMcpConfig' | 'createMcpAccess' | 'updateMcpAccess' | 'revokeMcpAccess'>;

export interface McpAccessListDeps {
  api: McpAccessApi;
  copyText: (text: string) => Promise<void>;
  initialNotice?: string | null;
}

export interface McpAccessListState {
  grants: McpGrant[];
  endpoint: string | null;
  loading: boolean;
  busy: boolean;
  error: string | null;
  notice: string | null;
  newName: string;
  newScopes: string[];
  validity: string;
  created: CreatedKey | null;
}

export class McpAccessListController extends Store<McpAccessListState> {
  constructor(private readonly deps: McpAccessListDeps) {
    super({
      grants: [],
      endpoint: null,
      loading: true,
      busy: false,
      error: null,
      notice: deps.initialNotice ?? null,
      newName: '',
      newScopes: ['study:read', 'cards:read'],
      validity: '90',
      created: null,
    });
  }

  private async read(): Promise<void> {
    const { api } = this.deps;
    const [list, config] = await Promise.all([api.listMcpAccess(), api.getMcpConfig()]);
    this.patch({ grants: Array.isArray(list) ? list : [], endpoint: typeof config?.url === 'string' && config.url ? config.url : null });
  }

  /** The first read of the page. */
  readonly load = async (): Promise<void> => {
    try {
      await this.read();
    } catch (failure) {
      this.patch({ error: mcpFailureText(failure) });
    } finally {
      this.patch({ loading: false });
    }
  };

  private async run(action: () => Promise<unknown>): Promise<void> {
    this.patch({ busy: true, error: null, notice: null });
    try {
      await action();
      await this.read();
    } catch (failure) {
      this.patch({ error: mcpFailureText(failure) });
    } finally {
      this.patch({ busy: false });
    }
  }

  readonly setNewName = (newName: string): void => this.patch({ newName });
  readonly setNewScopes = (newScopes: string[]): void => this.patch({ newScopes });
  readonly setValidity = (validity: string): void => this.patch({ validity });
  readonly closeCreated = (): void => this.patch({ created: null });

  readonly create = (): void => {
    const { newName, newScopes, validity, busy, loading } = this.getState();
    const name = newName.trim().slice(0, MCP_NAME_LIMIT);
    if (!name || newScopes.length === 0 || busy || loading) return;
    void this.run(async () => {
      const answer = await this.deps.api.createMcpAccess({ name, scopes: newScopes, expires_in_days: validity === 'unlimited' ? null : Number(validity) });
      this.patch({ created: { name: String(answer?.name ?? name), token: String(answer?.token ?? '') }, newName: '' });
    });
  };

  readonly update = (id: string, body: { name: string; scopes: string[] }): Promise<void> => this.run(() => this.deps.api.updateMcpAccess(id, body));

  readonly revoke = (id: string): Promise<void> => this.run(() => this.deps.api.revokeMcpAccess(id));

  readonly copy = async (text: string): Promise<void> => {
    try {
      await this.deps.copyText(text);
      this.patch({ error: null, notice: 'Copiado.' });
    } catch {
      this.patch({ notice: null, error: COPY_FAILED });
    }
  };
}
