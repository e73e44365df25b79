// The college platform's session: its status, and the connect and discard that refresh it. The
// cookies themselves stay in the panel's form fields; they pass through `connect` once.
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import type { assistantApi, PlatformStatus } from './assistantApi';

export type LmsSessionApi = Pick<typeof assistantApi, 'brightspaceStatus' | 'brightspaceConnect' | 'brightspaceDisconnect'>;

export interface LmsSessionState {
  status: PlatformStatus | null;
  busy: boolean;
  message: string;
}

const UNKNOWN: PlatformStatus = { configured: false, valid: false };

export class LmsSessionController extends Store<LmsSessionState> {
  constructor(private readonly api: LmsSessionApi) {
    super({ status: null, busy: false, message: '' });
  }

  readonly refresh = (): void => {
    this.api
      .brightspaceStatus()
      .then((answer) => this.patch({ status: answer ?? UNKNOWN }))
      .catch(() => this.patch({ status: UNKNOWN }));
  };

  /** Answers whether the platform took the cookie; the form empties then. */
  readonly connect = async (cookie: string): Promise<boolean> => {
    if (this.getState().busy) return false;
    this.patch({ busy: true });
    try {
      const answer = await this.api.brightspaceConnect(cookie);
      if (this.disposed) return false;
      this.patch({ message: `✅ Conectado como ${answer?.user || answer?.unique_name || ''}.` });
      this.refresh();
      return true;
    } catch (error) {
      this.patch({ message: `❌ ${failureText(error, 'Falha na operação.')}` });
      return false;
    } finally {
      this.patch({ busy: false });
    }
  };

  readonly discard = async (): Promise<void> => {
    this.patch({ busy: true });
    try {
      await this.api.brightspaceDisconnect();
      if (this.disposed) return;
      this.patch({ message: 'Sessão descartada.' });
      this.refresh();
    } catch {
      /* the message stays as it was */
    } finally {
      this.patch({ busy: false });
    }
  };
}
