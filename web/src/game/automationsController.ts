// What the automations tab does with the service: activate, send on missions (one or many),
// collect, and the bulk mode's selection, with the message that reports each. The panel renders
// its state through useSyncExternalStore; the tests drive it with a fake api and fake timers.
import { Store } from '../core/Store';
import type { MissionEntry, ShadowView } from './automationSummary';
import { activatedText, deployBulkMessage, deployedText, invokeAllText, type PanelMessage } from './automationTexts';
import type { DeployBulkAnswer, InvokeAllAnswer, ResolveMissionsAnswer, Shadow } from './gameRecords';
import { failureText } from '../core/failureText';

export const MESSAGE_MS = 3000;

export interface AutomationsApi {
  invokeShadow(id: string | number): Promise<unknown>;
  invokeAllShadows(statusFilter?: string): Promise<unknown>;
  deployMission(id: string | number, options: { mission_type: string; difficulty: number; duration_hours: number }): Promise<unknown>;
  deployMissionsBulk(list: unknown): Promise<unknown>;
  resolveMissions(): Promise<unknown>;
}

export interface AutomationsDeps {
  api: AutomationsApi;
  /** The page's full reload, after every successful action. */
  refresh: () => void | Promise<void>;
  setTimer?: (fn: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

export type ChooserTarget = { kind: 'one'; shadow: Shadow } | { kind: 'many'; shadows: Shadow[] };

export type CollectDialog =
  | { phase: 'closed' }
  | { phase: 'open' }
  /** `rows` are the automations that were ready when the collection was asked for. */
  | { phase: 'result'; result: ResolveMissionsAnswer; rows: ShadowView[] };

export interface AutomationsState {
  /** The automation a single action is working on. */
  actingOn: string | null;
  message: PanelMessage | null;
  chooser: ChooserTarget | null;
  /** A failed send of the open chooser, shown inside it until the next pick or its close. */
  chooserError: string | null;
  collect: CollectDialog;
  collecting: boolean;
  bulkMode: boolean;
  selected: ReadonlySet<string>;
  bulkBusy: boolean;
}

const INITIAL: AutomationsState = {
  actingOn: null,
  message: null,
  chooser: null,
  chooserError: null,
  collect: { phase: 'closed' },
  collecting: false,
  bulkMode: false,
  selected: new Set(),
  bulkBusy: false,
};

const idOf = (shadow: Shadow) => String(shadow.id);

export class AutomationsController extends Store<AutomationsState> {
  private messageTimer: unknown = null;
  // Set synchronously when an action starts, so a second press before the next render sends nothing.
  private busy = false;
  // The open chooser's ticket: an answer for a chooser that was closed meanwhile reports in the
  // panel and leaves a chooser opened since alone.
  private chooserOpen: () => boolean = () => false;
  private readonly setTimer: (fn: () => void, ms: number) => unknown;
  private readonly clearTimer: (handle: unknown) => void;

  constructor(private readonly deps: AutomationsDeps) {
    super(INITIAL);
    this.setTimer = deps.setTimer ?? ((fn, ms) => setTimeout(fn, ms));
    this.clearTimer = deps.clearTimer ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  }

  /** Stops timers; answers that arrive later change nothing. */
  override dispose(): void {
    super.dispose();
    if (this.messageTimer !== null) this.clearTimer(this.messageTimer);
    this.messageTimer = null;
  }

  private say(kind: PanelMessage['kind'], text: string): void {
    if (this.disposed) return;
    if (this.messageTimer !== null) this.clearTimer(this.messageTimer);
    this.messageTimer = this.setTimer(() => {
      this.messageTimer = null;
      this.patch({ message: null });
    }, MESSAGE_MS);
    this.patch({ message: { kind, text } });
  }

  private refresh(): void {
    if (this.disposed) return;
    void Promise.resolve()
      .then(() => this.deps.refresh())
      .catch(() => undefined);
  }

  /** The selection as it stands in the current data: only automations that are still idle. */
  selectionOf(idle: readonly Shadow[]): Shadow[] {
    return idle.filter((shadow) => this.getState().selected.has(idOf(shadow)));
  }

  // ---- bulk mode and selection

  toggleBulk(): void {
    this.patch({ bulkMode: !this.getState().bulkMode, selected: new Set() });
  }

  toggleSelected(shadow: Shadow): void {
    if (!this.getState().bulkMode) return;
    const selected = new Set(this.getState().selected);
    if (selected.has(idOf(shadow))) selected.delete(idOf(shadow));
    else selected.add(idOf(shadow));
    this.patch({ selected });
  }

  selectAll(idle: readonly Shadow[]): void {
    this.patch({ selected: new Set(idle.map(idOf)) });
  }

  clearSelection(): void {
    this.patch({ selected: new Set() });
  }

  // ---- activation

  async activate(shadow: Shadow): Promise<void> {
    if (this.busy) return;
    this.busy = true;
    this.patch({ actingOn: idOf(shadow) });
    try {
      await this.deps.api.invokeShadow(shadow.id);
      this.say('ok', `${shadow.name} ativada.`);
      this.refresh();
    } catch (error) {
      this.say('err', `Falha ao ativar: ${failureText(error, '')}`);
    } finally {
      this.busy = false;
      this.patch({ actingOn: null });
    }
  }

  /** "Ativar todas": one request for every idle automation. */
  async activateAll(): Promise<void> {
    if (this.busy) return;
    this.busy = true;
    this.patch({ bulkBusy: true });
    try {
      const answer = (await this.deps.api.invokeAllShadows('IDLE')) as InvokeAllAnswer | null;
      this.say('ok', invokeAllText(answer, true));
      this.patch({ bulkMode: false, selected: new Set() });
      this.refresh();
    } catch (error) {
      this.say('err', `Falha na ativação em grupo: ${failureText(error, '')}`);
    } finally {
      this.busy = false;
      this.patch({ bulkBusy: false });
    }
  }

  /** "Ativar (n)": the selection of every idle automation is one bulk request, else one each. */
  async activateSelected(idle: readonly Shadow[]): Promise<void> {
    const chosen = this.selectionOf(idle);
    if (this.busy || chosen.length === 0) return;
    this.busy = true;
    this.patch({ bulkBusy: true });
    try {
      if (chosen.length === idle.length) {
        const answer = (await this.deps.api.invokeAllShadows('IDLE')) as InvokeAllAnswer | null;
        this.say('ok', invokeAllText(answer, false));
      } else {
        const results = await Promise.allSettled(chosen.map((shadow) => this.deps.api.invokeShadow(shadow.id)));
        const failed = results.find((r): r is PromiseRejectedResult => r.status === 'rejected');
        if (failed) {
          // The ones that went through stay done; the counters they changed show after the reload.
          this.say('err', `Falha ao ativar: ${failureText(failed.reason, '')}`);
          if (results.some((r) => r.status === 'fulfilled')) this.refresh();
          return;
        }
        this.say('ok', activatedText(chosen.length));
      }
      this.patch({ bulkMode: false, selected: new Set() });
      this.refresh();
    } catch (error) {
      this.say('err', `Falha ao ativar: ${failureText(error, '')}`);
    } finally {
      this.busy = false;
      this.patch({ bulkBusy: false });
    }
  }

  // ---- missions

  openChooser(target: ChooserTarget): void {
    this.chooserOpen = this.ticket('chooser');
    this.patch({ chooser: target, chooserError: null });
  }

  /** Also while a send runs: its outcome then shows in the panel. */
  closeChooser(): void {
    this.dropTickets('chooser');
    this.patch({ chooser: null, chooserError: null });
  }

  /** A send's failure: inside its chooser while that is open, else in the panel. */
  private sendFailed(round: () => boolean, text: string): void {
    if (round()) this.patch({ chooserError: text });
    else this.say('err', text);
  }

  /** The chooser a send started from, when still open, closes on its success. */
  private sendDone(round: () => boolean): Partial<AutomationsState> {
    if (!round()) return {};
    this.dropTickets('chooser');
    return { chooser: null, chooserError: null };
  }

  /**
   * Sends the chooser's automations on the mission `entry`. Of a list, only those still idle in
   * the current data go; a list of one takes the single path.
   */
  async deploy(entry: MissionEntry, idle: readonly Shadow[]): Promise<void> {
    const chooser = this.getState().chooser;
    if (this.busy || !chooser) return;
    const round = this.chooserOpen;
    if (chooser.kind === 'one') return this.deployOne(chooser.shadow, entry, false, round);
    const idleIds = new Set(idle.map(idOf));
    const targets = chooser.shadows.filter((shadow) => idleIds.has(idOf(shadow)));
    if (targets.length === 1) return this.deployOne(targets[0], entry, true, round);
    if (targets.length === 0) {
      this.say('err', deployBulkMessage(0, 0).text);
      this.patch({ ...this.sendDone(round), bulkMode: false, selected: new Set() });
      return;
    }
    this.busy = true;
    this.patch({ bulkBusy: true, chooserError: null });
    try {
      const answer = (await this.deps.api.deployMissionsBulk(
        targets.map((shadow) => ({
          shadow_id: shadow.id,
          mission_type: entry.key,
          difficulty: entry.difficulty,
          duration_hours: entry.hours,
          rewards: {},
        })),
      )) as DeployBulkAnswer | null;
      const deployed = Array.isArray(answer?.deployed) ? answer.deployed.length : 0;
      const failed = Array.isArray(answer?.failed) ? answer.failed.length : 0;
      const message = deployBulkMessage(deployed, failed);
      this.say(message.kind, message.text);
      this.patch({ ...this.sendDone(round), bulkMode: false, selected: new Set() });
      this.refresh();
    } catch (error) {
      this.sendFailed(round, `Falha no envio em massa: ${failureText(error, '')}`);
    } finally {
      this.busy = false;
      this.patch({ bulkBusy: false });
    }
  }

  private async deployOne(shadow: Shadow, entry: MissionEntry, fromBulk: boolean, round: () => boolean): Promise<void> {
    this.busy = true;
    this.patch({ actingOn: idOf(shadow), chooserError: null });
    try {
      await this.deps.api.deployMission(shadow.id, { mission_type: entry.key, difficulty: entry.difficulty, duration_hours: entry.hours });
      this.say('ok', deployedText(shadow.name, entry));
      this.patch({ ...this.sendDone(round), ...(fromBulk ? { bulkMode: false, selected: new Set<string>() } : {}) });
      this.refresh();
    } catch (error) {
      // The chooser stays open for another try.
      this.sendFailed(round, `Falha ao enviar: ${failureText(error, '')}`);
    } finally {
      this.busy = false;
      this.patch({ actingOn: null });
    }
  }

  // ---- collection

  openCollect(readyCount: number): void {
    if (readyCount > 0) this.patch({ collect: { phase: 'open' } });
  }

  closeCollect(): void {
    this.dropTickets('collect');
    this.patch({ collect: { phase: 'closed' }, collecting: false });
  }

  /** "Coletar Recompensas": `ready` are the automations ready now, kept for the result's rows. */
  async collect(ready: readonly ShadowView[]): Promise<void> {
    if (this.busy || this.getState().collecting || this.getState().collect.phase !== 'open') return;
    this.busy = true;
    const round = this.ticket('collect');
    const rows = [...ready];
    this.patch({ collecting: true });
    try {
      const result = ((await this.deps.api.resolveMissions()) ?? {}) as ResolveMissionsAnswer;
      if (round()) this.patch({ collect: { phase: 'result', result, rows } });
      this.refresh();
    } catch (error) {
      if (round()) this.patch({ collect: { phase: 'closed' } });
      this.say('err', `Falha: ${failureText(error, '')}`);
    } finally {
      this.busy = false;
      if (round()) this.patch({ collecting: false });
    }
  }
}
