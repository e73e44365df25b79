// The agents' configurations without React: the model catalogue, the one chosen with its fields
// and versions, and the actions on it (save a draft, have a version tested, publish). One action
// at a time; failures and the pending-label notice go to the console's error line. Only the newest
// choice's versions land, and nothing lands once the editor is gone.
import { Store } from '../core/Store';
import { followJob, isSilentFailure, adminFailure, type AdminJob, type AgentConfig, type ConfigVersion, type FollowedJob } from './adminRecords';
import type { ConfigAction } from './workspaceApi';

export const PENDING_LABEL_NOTICE =
  'A versão foi ativada. A sincronização do rótulo no Langfuse está pendente; publique novamente para tentar sincronizar.';
export const TEST_STOPPED = 'Teste interrompido.';

export interface AgentConfigState {
  models: string[];
  selected: AgentConfig | null;
  versions: ConfigVersion[];
  model: string;
  instructions: string;
  voice: string;
  reason: string;
  working: boolean;
}

export interface AgentConfigCollaborators {
  listModels(): Promise<{ models?: unknown[] } | null | undefined>;
  getConfigVersions(name: string): Promise<{ versions?: ConfigVersion[] } | null | undefined>;
  saveConfigDraft(name: string, body: Record<string, string>): Promise<ConfigAction | null>;
  evaluateConfigVersion(name: string, version: ConfigVersion['version']): Promise<ConfigAction | null>;
  activateConfigVersion(name: string, body: { version: unknown; reason: string }): Promise<ConfigAction | null>;
  getJob(id: string): Promise<FollowedJob>;
  /** The console reads its sections again. */
  refresh(): Promise<void>;
  /** The console's error line. */
  onError(message: string): void;
}

export class AgentConfigController extends Store<AgentConfigState> {
  constructor(private readonly collaborators: AgentConfigCollaborators) {
    super({ models: [], selected: null, versions: [], model: '', instructions: '', voice: '', reason: '', working: false });
  }

  /** Reads the model catalogue the model field offers. */
  loadModels = async (): Promise<void> => {
    const current = this.ticket('models');
    try {
      const answer = await this.collaborators.listModels();
      if (current()) this.patch({ models: Array.isArray(answer?.models) ? answer.models.map(String) : [] });
    } catch (failure) {
      if (current()) this.report(failure);
    }
  };

  setModel = (model: string) => this.patch({ model });
  setInstructions = (instructions: string) => this.patch({ instructions });
  setVoice = (voice: string) => this.patch({ voice });
  setReason = (reason: string) => this.patch({ reason });

  /** Shows a configuration's fields and reads its versions; a choice made since drops the answer. */
  select = async (config: AgentConfig): Promise<void> => {
    const current = this.ticket('versions');
    this.patch({ selected: config, model: config.model ?? '', instructions: config.instructions ?? '', voice: config.voice_id ?? '', reason: '', versions: [] });
    if (config.editable === false) return;
    try {
      // A name that is no path segment ("." or "..") is refused on the error line, not thrown here.
      const answer = await Promise.resolve().then(() => this.collaborators.getConfigVersions(config.name));
      if (current()) this.patch({ versions: Array.isArray(answer?.versions) ? answer.versions : [] });
    } catch (failure) {
      if (!this.disposed) this.report(failure);
    }
  };

  saveDraft = (): Promise<void> =>
    this.run((name) => {
      const { model, instructions, reason, voice, selected } = this.getState();
      const body: Record<string, string> = { model, instructions, reason };
      if (selected?.name === 'speech' && voice.trim() !== '') body.voice_id = voice;
      return this.collaborators.saveConfigDraft(name, body);
    });

  evaluate = (version: ConfigVersion): Promise<void> => this.run((name) => this.collaborators.evaluateConfigVersion(name, version.version));

  publish = (version: ConfigVersion): Promise<void> =>
    this.run((name) => this.collaborators.activateConfigVersion(name, { version: version.version, reason: this.getState().reason }));

  private async run(send: (name: string) => Promise<ConfigAction | null>): Promise<void> {
    const { selected: config, working } = this.getState();
    if (!config || working) return;
    const life = this.lifeSignal;
    this.patch({ working: true });
    try {
      // An unusable name is refused by the endpoint, failing that action on the error line.
      const answer = await send(config.name ?? '');
      const pending = answer?.registry_state === 'pending';
      if (answer?.kind === 'CONFIG_EVAL' && answer.id) {
        await followJob(answer as AdminJob, (id) => this.collaborators.getJob(id), TEST_STOPPED, life);
      }
      await this.collaborators.refresh();
      if (this.disposed) return;
      await this.select(config);
      // The console's reload clears its error line, so the notice is written after it.
      if (pending && !this.disposed) this.collaborators.onError(PENDING_LABEL_NOTICE);
    } catch (failure) {
      if (!this.disposed) this.report(failure);
    } finally {
      this.patch({ working: false });
    }
  }

  private report(failure: unknown): void {
    if (!isSilentFailure(failure)) this.collaborators.onError(adminFailure(failure));
  }
}
