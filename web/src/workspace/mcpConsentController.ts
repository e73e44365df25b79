// One outside agent's consent request: the request read once per showing (only the latest read
// applies), the ticked scopes and validity, and the decision sent and followed back to the agent.
import { Store } from '../core/Store';
import { grantableScopes, isFollowableRedirect, isShownScope, mcpFailureText, type McpOAuthRequest } from './mcpAccess';
import type { workspaceApi } from './workspaceApi';

export type McpConsentApi = Pick<typeof workspaceApi, 'getMcpOAuthRequest' | 'decideMcpOAuthRequest'>;

export interface McpConsentDeps {
  api: McpConsentApi;
  requestId: string;
  /** Follows the service's answer back to the agent; rejects an address it refuses. */
  followRedirect: (address: string) => Promise<void>;
  onDecided?: () => void;
}

export interface McpConsentState {
  request: McpOAuthRequest | null;
  error: string | null;
  ticked: string[];
  days: number;
  deciding: boolean;
}

export class McpConsentController extends Store<McpConsentState> {
  constructor(private readonly deps: McpConsentDeps) {
    super({ request: null, error: null, ticked: [], days: 90, deciding: false });
  }

  readonly load = async (): Promise<void> => {
    const read = this.ticket('request');
    this.patch({ request: null, error: null });
    try {
      const answer = await this.deps.api.getMcpOAuthRequest(this.deps.requestId);
      if (!read()) return;
      const asked = Array.isArray(answer?.scopes) ? answer.scopes.map(String) : [];
      this.patch({
        request: { client_name: String(answer?.client_name ?? ''), redirect_uri: String(answer?.redirect_uri ?? ''), scopes: asked },
        ticked: asked.filter((s) => s.endsWith(':read') && isShownScope(s)),
      });
    } catch (failure) {
      if (read()) this.patch({ error: mcpFailureText(failure) });
    }
  };

  readonly setTicked = (ticked: string[]): void => this.patch({ ticked });

  readonly setDays = (days: number): void => this.patch({ days });

  /** Only what the agent asked for and was shown with a checkbox can be sent. */
  sendable(): string[] {
    const { request, ticked } = this.getState();
    return request ? grantableScopes(ticked, request.scopes) : [];
  }

  /** A decision for an address the page would refuse to follow would spend the request for nothing. */
  followable(): boolean {
    const { request } = this.getState();
    return request !== null && isFollowableRedirect(request.redirect_uri);
  }

  readonly decide = async (approve: boolean): Promise<void> => {
    const scopes = this.sendable();
    this.patch({ deciding: true, error: null });
    try {
      const answer = await this.deps.api.decideMcpOAuthRequest(this.deps.requestId, { approve, scopes, expires_in_days: this.getState().days });
      await this.deps.followRedirect(String(answer?.redirect_url ?? ''));
      this.deps.onDecided?.();
    } catch (failure) {
      this.patch({ error: mcpFailureText(failure), deciding: false });
    }
  };
}
