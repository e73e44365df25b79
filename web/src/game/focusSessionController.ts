// The rules of the main window's focus session, without React: start, seal (with the 240-minute
// rule), abort, the hand-off to the assistant, the host reports, the widget's actions, the clock
// and the notices. Its collaborators are passed in, so a test drives it with plain fakes; the
// provider only adapts its state to React.
import { PAGE } from '../core/pageKeys';
import { setPageHash } from '../core/pageLinks';
import { Store } from '../core/Store';
import type { DialogOptions } from '../core/useDialog';
import { firstUrl, huntTimes } from './huntHelpers';
import {
  focusCardId,
  focusCardName,
  isFocusDuration,
  readActiveHunt,
  sameHunt,
  writeActiveHunt,
  writeHuntKickoff,
  type ActiveHunt,
  type FocusCard,
} from './hunts';
import { huntTexts, MAX_LOGGED_MINUTES } from './huntTexts';
import { failureText } from '../core/failureText';

export const TICK_MS = 1000;
export const NOTICE_MS = 6000;

export interface FocusSessionApi {
  startHunt(cardId: string, minutes: number): Promise<unknown>;
  completeHunt(cardId: string, loggedMinutes: number): Promise<unknown>;
  abortHunt(cardId: string, cardName: string, plannedMinutes: number, elapsedMinutes: number): Promise<unknown>;
  /** The board's endpoint, handed in by the page's root (the board is another feature's). */
  moveBoardCard(cardId: string, list: string): Promise<unknown>;
}

export interface FocusSessionHost {
  scheduleFocus(hunt: ActiveHunt | null): Promise<void>;
  setFocusWidget(hunt: ActiveHunt | null): Promise<void>;
  listenFocusWidgetAction(handler: (action: string) => void): Promise<() => void>;
  reportNativeError(error: unknown): void;
}

export interface FocusSessionClock {
  now(): number;
  every(ms: number, run: () => void): () => void;
  after(ms: number, run: () => void): () => void;
}

export interface FocusSessionDialog {
  confirm(message: string, options?: DialogOptions): Promise<boolean>;
  alert(message: string): void;
}

export interface FocusSessionDeps {
  api: FocusSessionApi;
  host: FocusSessionHost;
  clock: FocusSessionClock;
  dialog: FocusSessionDialog;
}

/**
 * Where the session stands. `starting` and `sealing` hold from the operation's first step to its
 * last (questions included), keeping the session that runs meanwhile; `waiting` is true while the
 * service is asked. A seal keeps `sealing` after the service took it, while it asks about the card.
 */
export type FocusPhase =
  | { kind: 'idle' }
  | { kind: 'running'; hunt: ActiveHunt }
  | { kind: 'starting'; hunt: ActiveHunt | null; waiting: boolean }
  | { kind: 'sealing'; hunt: ActiveHunt | null; waiting: boolean };

export type PickerState = { open: false } | { open: true; card: FocusCard | null };

export interface FocusNotice {
  text: string;
  /** Changes with every notice, so a repeated text shows as a new one. */
  key: number;
}

export interface FocusSnapshot {
  phase: FocusPhase;
  hunt: ActiveHunt | null;
  now: number;
  busy: boolean;
  picker: PickerState;
  panelOpen: boolean;
  notice: FocusNotice | null;
}

const huntOf = (phase: FocusPhase): ActiveHunt | null => (phase.kind === 'idle' ? null : phase.hunt);

function settledPhase(hunt: ActiveHunt | null): FocusPhase {
  return hunt ? { kind: 'running', hunt } : { kind: 'idle' };
}

/** The same phase with another session in it (a stored change from another window, a clear). */
function withHunt(phase: FocusPhase, hunt: ActiveHunt | null): FocusPhase {
  if (phase.kind === 'starting' || phase.kind === 'sealing') return { ...phase, hunt };
  return settledPhase(hunt);
}

export class FocusSessionController extends Store<FocusSnapshot> {
  private readonly deps: FocusSessionDeps;
  // The check of the current start; work begun under an older one changes nothing when it returns.
  private live: () => boolean = () => false;
  private reported: ActiveHunt | null | undefined = undefined;
  private stopListening: (() => void) | null = null;
  private stopTicking: (() => void) | null = null;
  private stopNotice: (() => void) | null = null;
  private noticeKey = 0;

  constructor(deps: FocusSessionDeps) {
    const phase = settledPhase(readActiveHunt());
    super({
      phase,
      hunt: huntOf(phase),
      now: deps.clock.now(),
      busy: false,
      picker: { open: false },
      panelOpen: false,
      notice: null,
    });
    this.deps = deps;
  }

  /**
   * Starts following the host: reports the session, ticks while one runs, answers the widget's
   * actions. The answer is the one dispose: it releases all of it, and every operation under way
   * then ends without changing anything.
   */
  start(): () => void {
    const live = this.ticket('start');
    this.live = live;
    this.reported = undefined;
    this.update({ now: this.deps.clock.now() });
    let stop: (() => void) | null = null;
    this.deps.host
      .listenFocusWidgetAction((action) => {
        if (live()) this.act(action);
      })
      .then(
        (unsubscribe) => {
          if (live()) stop = unsubscribe;
          else unsubscribe();
        },
        (error) => {
          if (live()) this.deps.host.reportNativeError(error);
        },
      );
    this.stopListening = () => stop?.();
    return () => {
      if (live()) this.stop();
    };
  }

  private stop(): void {
    this.dropTickets('start');
    this.stopListening?.();
    this.stopListening = null;
    this.stopTicking?.();
    this.stopTicking = null;
    this.stopNotice?.();
    this.stopNotice = null;
  }

  /** Ends the session's model for good: what the current start follows is released. */
  override dispose(): void {
    this.stop();
    super.dispose();
  }

  openPicker(card?: FocusCard | null): void {
    this.update({ picker: { open: true, card: card ?? null } });
  }

  closePicker(): void {
    this.update({ picker: { open: false } });
  }

  openPanel(): void {
    this.update({ panelOpen: true });
  }

  closePanel(): void {
    this.update({ panelOpen: false });
  }

  closeNotice(): void {
    this.stopNotice?.();
    this.stopNotice = null;
    this.update({ notice: null });
  }

  /** The clock catches up at once (after sleep, or a hidden window's lagging timers). */
  tick(): void {
    this.update({ now: this.deps.clock.now() });
  }

  /** Another window changed or cleared the stored session. */
  reloadStored(): void {
    const stored = readActiveHunt();
    if (sameHunt(stored, this.getState().hunt)) return;
    this.update({ phase: withHunt(this.getState().phase, stored), now: this.deps.clock.now() });
  }

  /** The back action closes the panel first, then the picker; true when it closed one. */
  back(): boolean {
    if (this.getState().panelOpen && this.getState().hunt) {
      this.closePanel();
      return true;
    }
    if (this.getState().picker.open) {
      this.closePicker();
      return true;
    }
    return false;
  }

  /** A widget button passed on by the host; texts other than these are the host's own. */
  act(action: string): void {
    if (action === 'open') this.openPanel();
    else if (action === 'seal') void this.seal();
    else if (action === 'abort') void this.abort();
  }

  async startHunt(card: FocusCard, minutes: number, guided = false): Promise<boolean> {
    if (this.operating()) return false;
    const { dialog, api, clock } = this.deps;
    const cardId = focusCardId(card);
    const cardName = focusCardName(card);
    if (!isFocusDuration(minutes)) {
      dialog.alert(huntTexts.startFailed(huntTexts.invalidDuration));
      return false;
    }
    if (cardId === '') {
      dialog.alert(huntTexts.startFailed(huntTexts.missingCardId));
      return false;
    }
    const live = this.liveCheck();
    this.update({ phase: { kind: 'starting', hunt: this.getState().hunt, waiting: false } });
    try {
      const current = this.getState().hunt;
      if (current && current.cardId !== cardId) {
        const replace = await dialog.confirm(huntTexts.replaceQuestion(huntTimes(current, clock.now()).elapsedMinutes), {
          confirmLabel: huntTexts.replaceConfirm,
        });
        if (!replace || !live()) return false;
      }
      this.setWaiting(true);
      try {
        await api.startHunt(cardId, minutes);
      } catch (error) {
        if (live()) dialog.alert(huntTexts.startFailed(failureText(error, String(error))));
        return false;
      }
      // A provider gone meanwhile (signed out) must not store a session for the next account.
      if (!live()) return false;
      const url = firstUrl(card.desc);
      const hunt: ActiveHunt = { cardId, cardName, plannedMinutes: minutes, startedAt: clock.now(), url };
      try {
        writeActiveHunt(hunt);
      } catch (error) {
        // Without its record the session would be lost at the next reload and hidden from the
        // widget window: it does not start, here or on the service.
        api.abortHunt(cardId, cardName, minutes, 0).catch(() => undefined);
        dialog.alert(huntTexts.startFailed(failureText(error, String(error))));
        return false;
      }
      this.update({ phase: { kind: 'starting', hunt, waiting: true }, now: clock.now(), picker: { open: false } });
      if (guided) {
        writeHuntKickoff({ cardId, cardName, minutes, url });
        setPageHash(PAGE.assistant);
      } else {
        this.notify(huntTexts.started(minutes));
      }
      return true;
    } finally {
      this.settle();
    }
  }

  async seal(): Promise<void> {
    if (this.operating()) return;
    const session = this.getState().hunt;
    if (!session) return;
    const { dialog, api, clock } = this.deps;
    const live = this.liveCheck();
    this.update({ phase: { kind: 'sealing', hunt: session, waiting: false } });
    try {
      // From the clock now, not the last tick, which lags in a hidden window.
      const minutes = huntTimes(session, clock.now()).elapsedMinutes;
      const logged = Math.min(minutes, MAX_LOGGED_MINUTES);
      if (minutes > MAX_LOGGED_MINUTES) {
        const go = await dialog.confirm(huntTexts.longSessionQuestion(minutes), { confirmLabel: huntTexts.longSessionConfirm });
        if (!go || !live() || !sameHunt(this.getState().hunt, session)) return;
      }
      this.setWaiting(true);
      try {
        await api.completeHunt(session.cardId, logged);
      } catch (error) {
        if (live()) dialog.alert(huntTexts.sealFailed(failureText(error, String(error))));
        return;
      }
      if (!live()) return;
      if (sameHunt(this.getState().hunt, session)) this.commit(null);
      this.update({ panelOpen: false });
      const move = await dialog.confirm(huntTexts.moveQuestion(logged), { confirmLabel: huntTexts.moveConfirm });
      if (!live()) return;
      if (move) {
        try {
          await api.moveBoardCard(session.cardId, 'Done');
        } catch (error) {
          if (live()) dialog.alert(huntTexts.sealFailed(failureText(error, String(error))));
          return;
        }
        if (!live()) return;
      }
      this.notify(huntTexts.sealed(logged));
    } finally {
      this.settle();
    }
  }

  async abort(): Promise<void> {
    if (this.operating()) return;
    const session = this.getState().hunt;
    if (!session) return;
    const { dialog, api, clock } = this.deps;
    const live = this.liveCheck();
    const elapsed = huntTimes(session, clock.now()).elapsedMinutes;
    const go = await dialog.confirm(huntTexts.abortQuestion(elapsed), {
      confirmLabel: huntTexts.abortConfirm,
      cancelLabel: huntTexts.abortKeep,
      destructive: true,
    });
    if (!go || !live() || this.operating() || !sameHunt(this.getState().hunt, session)) return;
    // The session ends here whatever the service answers.
    api.abortHunt(session.cardId, session.cardName, session.plannedMinutes, elapsed).catch(() => undefined);
    this.commit(null);
    this.notify(huntTexts.aborted);
  }

  /** Hands the running session to the assistant; it keeps running. */
  studyWithMaster(): void {
    const session = this.getState().hunt;
    if (!session) return;
    writeHuntKickoff({ cardId: session.cardId, cardName: session.cardName, minutes: session.plannedMinutes, url: session.url ?? '' });
    this.update({ panelOpen: false });
    setPageHash(PAGE.assistant);
  }

  private operating(): boolean {
    const { kind } = this.getState().phase;
    return kind === 'starting' || kind === 'sealing';
  }

  private liveCheck(): () => boolean {
    return this.live;
  }

  private setWaiting(waiting: boolean): void {
    const { phase } = this.getState();
    if (phase.kind === 'starting' || phase.kind === 'sealing') this.update({ phase: { ...phase, waiting } });
  }

  /** Back from starting or sealing to whatever session is there now. */
  private settle(): void {
    this.update({ phase: settledPhase(this.getState().hunt) });
  }

  /** Stores the session (or its end) and shows it; the panel closes with the session. */
  private commit(hunt: ActiveHunt | null): void {
    writeActiveHunt(hunt);
    this.update({ phase: withHunt(this.getState().phase, hunt), ...(hunt === null ? { panelOpen: false } : {}) });
  }

  private notify(text: string): void {
    this.stopNotice?.();
    this.noticeKey += 1;
    this.stopNotice = this.deps.clock.after(NOTICE_MS, () => {
      this.stopNotice = null;
      this.update({ notice: null });
    });
    this.update({ notice: { text, key: this.noticeKey } });
  }

  private update(change: Partial<Omit<FocusSnapshot, 'hunt' | 'busy'>>): void {
    const current = this.getState();
    const next = { ...current, ...change };
    next.hunt = huntOf(next.phase);
    next.busy = (next.phase.kind === 'starting' || next.phase.kind === 'sealing') && next.phase.waiting;
    // The panel shows only with a session.
    if (next.hunt === null && next.panelOpen && change.panelOpen === undefined && current.hunt !== null) {
      next.panelOpen = false;
    }
    this.set(this.sync(next));
  }

  // The host follows every change of the session; the clock ticks only while one runs.
  private sync(next: FocusSnapshot): FocusSnapshot {
    if (!this.live()) return next;
    const { hunt } = next;
    if (this.reported === undefined || hunt !== this.reported) {
      this.reported = hunt;
      const { host } = this.deps;
      host.scheduleFocus(hunt).catch((error) => host.reportNativeError(error));
      host.setFocusWidget(hunt).catch((error) => host.reportNativeError(error));
    }
    if (hunt && !this.stopTicking) {
      this.stopTicking = this.deps.clock.every(TICK_MS, () => this.tick());
      return { ...next, now: this.deps.clock.now() };
    }
    if (!hunt && this.stopTicking) {
      this.stopTicking();
      this.stopTicking = null;
    }
    return next;
  }
}

/** The clock of the page: the system time and the window's timers. */
export const systemClock: FocusSessionClock = {
  now: () => Date.now(),
  every: (ms, run) => {
    const timer = setInterval(run, ms);
    return () => clearInterval(timer);
  },
  after: (ms, run) => {
    const timer = setTimeout(run, ms);
    return () => clearTimeout(timer);
  },
};
