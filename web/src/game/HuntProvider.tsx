import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { api } from '../core/api';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { listenFocusWidgetAction, reportNativeError, scheduleFocus, setFocusWidget } from '../core/native';
import { setPageHash } from '../core/pageLinks';
import { useDialog } from '../core/useDialog';
import { useOnResume } from '../core/useOnResume';
import { onWindowEvent, takeNativeBack } from '../core/windowEvents';
import { FocusSessionPanel } from './FocusSessionPanel';
import { FocusStartModal } from './FocusStartModal';
import { HuntToast } from './HuntToast';
import { firstUrl, huntTimes } from './huntHelpers';
import { failureText, huntTexts, MAX_LOGGED_MINUTES } from './huntTexts';
import {
  ACTIVE_HUNT_KEY,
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

export type { ActiveHunt } from './hunts';

const TICK_MS = 1000;
const TOAST_MS = 6000;
const ASSISTANT_ROUTE = 'architect';

export interface HuntContextValue {
  hunt: ActiveHunt | null;
  now: number;
  elapsedSeconds: number;
  elapsedMinutes: number;
  remainingSeconds: number;
  expired: boolean;
  busy: boolean;
  pickerOpen: boolean;
  openPicker: (card?: FocusCard | null) => void;
  closePicker: () => void;
  openPanel: () => void;
  closePanel: () => void;
  start: (card: FocusCard, minutes: number, guided?: boolean) => Promise<boolean>;
  seal: () => Promise<void>;
  abort: () => Promise<void>;
  studyWithMaster: () => void;
}

const HuntContext = createContext<HuntContextValue | null>(null);

type PickerState = { open: false } | { open: true; card: FocusCard | null };

const elapsedMinutesAt = (hunt: ActiveHunt, at: number) => huntTimes(hunt, at).elapsedMinutes;

/**
 * Owns the running focus session of the main window: the stored record, the clock, the start,
 * seal and abort on the service, the host's alert and widget, and the widget's actions.
 */
export function HuntProvider({ children }: { children: ReactNode }) {
  const [hunt, setHuntState] = useState<ActiveHunt | null>(readActiveHunt);
  const [now, setNow] = useState(() => Date.now());
  const [picker, setPicker] = useState<PickerState>({ open: false });
  const [panelOpen, setPanelOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [toast, setToast] = useState<{ text: string; key: number } | null>(null);
  const { dialog, showAlert, showConfirm, handleConfirm, handleCancel } = useDialog();

  // Read by operations that outlive a render (host actions, awaited service calls).
  const huntRef = useRef(hunt);
  const mounted = useRef(true);
  // Held from the first step of a start or seal to its last, so that a second one (a double
  // click, two widget actions) is refused at once rather than after the next render.
  const operating = useRef(false);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const toastKey = useRef(0);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      if (toastTimer.current) clearTimeout(toastTimer.current);
    };
  }, []);

  const commitHunt = useCallback((next: ActiveHunt | null) => {
    huntRef.current = next;
    writeActiveHunt(next);
    setHuntState(next);
    if (next === null) setPanelOpen(false);
  }, []);

  const showHuntToast = useCallback((text: string) => {
    if (toastTimer.current) clearTimeout(toastTimer.current);
    toastKey.current += 1;
    setToast({ text, key: toastKey.current });
    toastTimer.current = setTimeout(() => {
      toastTimer.current = null;
      setToast(null);
    }, TOAST_MS);
  }, []);

  const closeToast = useCallback(() => {
    if (toastTimer.current) clearTimeout(toastTimer.current);
    toastTimer.current = null;
    setToast(null);
  }, []);

  // The clock ticks only while a session runs.
  const running = hunt !== null;
  useEffect(() => {
    if (!running) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), TICK_MS);
    return () => clearInterval(timer);
  }, [running]);

  useOnResume(() => setNow(Date.now()));

  // The host follows every change: the end-of-focus alert and the widget window.
  useEffect(() => {
    scheduleFocus(hunt).catch(reportNativeError);
    setFocusWidget(hunt).catch(reportNativeError);
  }, [hunt]);

  // Another window of the app changed or cleared the stored session.
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key !== null && event.key !== ACTIVE_HUNT_KEY) return;
      const stored = readActiveHunt();
      if (sameHunt(stored, huntRef.current)) return;
      huntRef.current = stored;
      setHuntState(stored);
      setNow(Date.now());
      if (stored === null) setPanelOpen(false);
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, []);

  const openPicker = useCallback((card?: FocusCard | null) => setPicker({ open: true, card: card ?? null }), []);
  const closePicker = useCallback(() => setPicker({ open: false }), []);
  const openPanel = useCallback(() => setPanelOpen(true), []);
  const closePanel = useCallback(() => setPanelOpen(false), []);

  const start = useCallback(
    async (card: FocusCard, minutes: number, guided = false): Promise<boolean> => {
      if (operating.current) return false;
      operating.current = true;
      try {
        const cardId = focusCardId(card);
        const cardName = focusCardName(card);
        if (!isFocusDuration(minutes)) {
          void showAlert(huntTexts.startFailed(huntTexts.invalidDuration));
          return false;
        }
        if (cardId === '') {
          void showAlert(huntTexts.startFailed(huntTexts.missingCardId));
          return false;
        }
        const current = huntRef.current;
        if (current && current.cardId !== cardId) {
          const replace = await showConfirm(huntTexts.replaceQuestion(elapsedMinutesAt(current, Date.now())), {
            confirmLabel: huntTexts.replaceConfirm,
          });
          if (!replace || !mounted.current) return false;
        }
        setBusy(true);
        try {
          await api.startHunt(cardId, minutes);
        } catch (error) {
          if (mounted.current) void showAlert(huntTexts.startFailed(failureText(error)));
          return false;
        }
        // A provider gone meanwhile (signed out) must not store a session for the next account.
        if (!mounted.current) return false;
        const url = firstUrl(card.desc);
        commitHunt({ cardId, cardName, plannedMinutes: minutes, startedAt: Date.now(), url });
        setNow(Date.now());
        setPicker({ open: false });
        if (guided) {
          writeHuntKickoff({ cardId, cardName, minutes, url });
          setPageHash(ASSISTANT_ROUTE);
        } else {
          showHuntToast(huntTexts.started(minutes));
        }
        return true;
      } finally {
        operating.current = false;
        if (mounted.current) setBusy(false);
      }
    },
    [commitHunt, showAlert, showConfirm, showHuntToast],
  );

  const seal = useCallback(async (): Promise<void> => {
    if (operating.current) return;
    const session = huntRef.current;
    if (!session) return;
    operating.current = true;
    try {
      // From the clock now, not the last tick, which lags in a hidden window.
      const minutes = elapsedMinutesAt(session, Date.now());
      const logged = Math.min(minutes, MAX_LOGGED_MINUTES);
      if (minutes > MAX_LOGGED_MINUTES) {
        const go = await showConfirm(huntTexts.longSessionQuestion(minutes), { confirmLabel: huntTexts.longSessionConfirm });
        if (!go || !mounted.current || !sameHunt(huntRef.current, session)) return;
      }
      setBusy(true);
      try {
        await api.completeHunt(session.cardId, logged);
      } catch (error) {
        if (mounted.current) void showAlert(huntTexts.sealFailed(failureText(error)));
        return;
      }
      if (!mounted.current) return;
      if (sameHunt(huntRef.current, session)) commitHunt(null);
      setPanelOpen(false);
      const move = await showConfirm(huntTexts.moveQuestion(logged), { confirmLabel: huntTexts.moveConfirm });
      if (!mounted.current) return;
      if (move) {
        try {
          await api.moveBoardCard(session.cardId, 'Done');
        } catch (error) {
          if (mounted.current) void showAlert(huntTexts.sealFailed(failureText(error)));
          return;
        }
        if (!mounted.current) return;
      }
      showHuntToast(huntTexts.sealed(logged));
    } finally {
      operating.current = false;
      if (mounted.current) setBusy(false);
    }
  }, [commitHunt, showAlert, showConfirm, showHuntToast]);

  const abort = useCallback(async (): Promise<void> => {
    if (operating.current) return;
    const session = huntRef.current;
    if (!session) return;
    const elapsed = elapsedMinutesAt(session, Date.now());
    const go = await showConfirm(huntTexts.abortQuestion(elapsed), {
      confirmLabel: huntTexts.abortConfirm,
      cancelLabel: huntTexts.abortKeep,
      destructive: true,
    });
    if (!go || !mounted.current || operating.current || !sameHunt(huntRef.current, session)) return;
    // The session ends here whatever the service answers.
    api.abortHunt(session.cardId, session.cardName, session.plannedMinutes, elapsed).catch(() => undefined);
    commitHunt(null);
    showHuntToast(huntTexts.aborted);
  }, [commitHunt, showConfirm, showHuntToast]);

  const studyWithMaster = useCallback(() => {
    const session = huntRef.current;
    if (!session) return;
    writeHuntKickoff({ cardId: session.cardId, cardName: session.cardName, minutes: session.plannedMinutes, url: session.url ?? '' });
    setPanelOpen(false);
    setPageHash(ASSISTANT_ROUTE);
  }, []);

  // The widget's buttons, passed on by the host; always the newest operations.
  const actions = useRef<Record<string, () => void>>({});
  actions.current = {
    open: openPanel,
    seal: () => void seal(),
    abort: () => void abort(),
  };

  useEffect(() => {
    let active = true;
    let stop: (() => void) | null = null;
    listenFocusWidgetAction((action) => {
      if (!active) return;
      if (Object.prototype.hasOwnProperty.call(actions.current, action)) actions.current[action]();
    }).then(
      (unsubscribe) => {
        // Unmounted before the subscription came back (strict mode does this at once).
        if (active) stop = unsubscribe;
        else unsubscribe();
      },
      (error) => {
        if (active) reportNativeError(error);
      },
    );
    return () => {
      active = false;
      stop?.();
    };
  }, []);

  const panelShown = panelOpen && hunt !== null;
  const back = useRef({ panelShown, pickerOpen: picker.open });
  back.current = { panelShown, pickerOpen: picker.open };
  useEffect(
    () =>
      onWindowEvent('native:back', (event) => {
        if (back.current.panelShown) takeNativeBack(event, () => setPanelOpen(false));
        else if (back.current.pickerOpen) takeNativeBack(event, () => setPicker({ open: false }));
      }),
    [],
  );

  const times = huntTimes(hunt, now);

  const value = useMemo<HuntContextValue>(
    () => ({
      hunt,
      now,
      elapsedSeconds: times.elapsedSeconds,
      elapsedMinutes: times.elapsedMinutes,
      remainingSeconds: times.remainingSeconds,
      expired: times.expired,
      busy,
      pickerOpen: picker.open,
      openPicker,
      closePicker,
      openPanel,
      closePanel,
      start,
      seal,
      abort,
      studyWithMaster,
    }),
    [hunt, now, times.elapsedSeconds, times.elapsedMinutes, times.remainingSeconds, times.expired, busy, picker.open, openPicker, closePicker, openPanel, closePanel, start, seal, abort, studyWithMaster],
  );

  return (
    <HuntContext.Provider value={value}>
      {children}
      {picker.open ? <FocusStartModal card={picker.card} busy={busy} onClose={closePicker} onStart={start} /> : null}
      {panelShown && hunt ? (
        <FocusSessionPanel
          hunt={hunt}
          expired={times.expired}
          elapsedSeconds={times.elapsedSeconds}
          elapsedMinutes={times.elapsedMinutes}
          remainingSeconds={times.remainingSeconds}
          busy={busy}
          onClose={closePanel}
          onSeal={seal}
          onAbort={abort}
          onStudy={studyWithMaster}
        />
      ) : null}
      {toast ? <HuntToast key={toast.key} text={toast.text} onClose={closeToast} /> : null}
      <ConfirmDialog dialog={dialog} onConfirm={handleConfirm} onCancel={handleCancel} />
    </HuntContext.Provider>
  );
}

/** The running focus session and its operations; only inside HuntProvider. */
export function useHunts(): HuntContextValue {
  const value = useContext(HuntContext);
  if (!value) throw new Error(huntTexts.outsideProvider);
  return value;
}
