import { createContext, useContext, useEffect, useMemo, type ReactNode } from 'react';
import { gameApi } from './gameApi';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { listenFocusWidgetAction, reportNativeError, scheduleFocus, setFocusWidget } from '../core/native';
import { useDialog } from '../core/useDialog';
import { useLatest } from '../core/useLatest';
import { useOnResume } from '../core/useOnResume';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { onWindowEvent } from '../core/windowEvents';
import { FocusSessionController, systemClock, type FocusSessionApi, type FocusSessionHost } from './focusSessionController';
import { FocusSessionPanel } from './FocusSessionPanel';
import { FocusStartModal } from './FocusStartModal';
import { HuntToast } from './HuntToast';
import { huntTimes } from './huntHelpers';
import { huntTexts } from './huntTexts';
import { ACTIVE_HUNT_KEY, type ActiveHunt, type FocusCard } from './hunts';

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

export interface HuntProviderProps {
  children: ReactNode;
  /** The board's card move, which a sealed session asks for when its card is done too. */
  moveBoardCard: FocusSessionApi['moveBoardCard'];
}

const host: FocusSessionHost = { scheduleFocus, setFocusWidget, listenFocusWidgetAction, reportNativeError };

/**
 * The running focus session of the main window, for React: the session's rules live in
 * FocusSessionController; this component starts it on the host and the window, and draws its dialogs.
 */
export function HuntProvider({ children, moveBoardCard }: HuntProviderProps) {
  const { dialog, showAlert, showConfirm, handleConfirm, handleCancel } = useDialog();
  const dialogs = useLatest({ showAlert, showConfirm });
  const moveCard = useLatest(moveBoardCard);
  const session = useOwnedStore(
    () =>
      new FocusSessionController({
        api: {
          startHunt: gameApi.startHunt,
          completeHunt: gameApi.completeHunt,
          abortHunt: gameApi.abortHunt,
          moveBoardCard: (cardId, list) => moveCard()(cardId, list),
        },
        host,
        clock: systemClock,
        dialog: {
          confirm: (message, options) => dialogs().showConfirm(message, options),
          alert: (message) => void dialogs().showAlert(message),
        },
      }),
  );
  const state = useStore(session);

  useEffect(() => {
    const disconnect = session.start();
    const stopBack = onWindowEvent('native:back', (event) => {
      if (!event.defaultPrevented && session.back()) event.preventDefault();
    });
    // Another window of the app changed or cleared the stored session.
    const onStorage = (event: StorageEvent) => {
      if (event.key === null || event.key === ACTIVE_HUNT_KEY) session.reloadStored();
    };
    window.addEventListener('storage', onStorage);
    return () => {
      disconnect();
      stopBack();
      window.removeEventListener('storage', onStorage);
    };
  }, [session]);

  useOnResume(() => session.tick());

  const { hunt, now, busy, picker, panelOpen, notice } = state;
  const times = huntTimes(hunt, now);

  const operations = useMemo(
    () => ({
      openPicker: (card?: FocusCard | null) => session.openPicker(card),
      closePicker: () => session.closePicker(),
      openPanel: () => session.openPanel(),
      closePanel: () => session.closePanel(),
      start: (card: FocusCard, minutes: number, guided?: boolean) => session.startHunt(card, minutes, guided),
      seal: () => session.seal(),
      abort: () => session.abort(),
      studyWithMaster: () => session.studyWithMaster(),
      closeNotice: () => session.closeNotice(),
    }),
    [session],
  );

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
      openPicker: operations.openPicker,
      closePicker: operations.closePicker,
      openPanel: operations.openPanel,
      closePanel: operations.closePanel,
      start: operations.start,
      seal: operations.seal,
      abort: operations.abort,
      studyWithMaster: operations.studyWithMaster,
    }),
    [hunt, now, times.elapsedSeconds, times.elapsedMinutes, times.remainingSeconds, times.expired, busy, picker.open, operations],
  );

  return (
    <HuntContext.Provider value={value}>
      {children}
      {picker.open ? <FocusStartModal card={picker.card} busy={busy} onClose={operations.closePicker} onStart={operations.start} /> : null}
      {panelOpen && hunt ? (
        <FocusSessionPanel
          hunt={hunt}
          expired={times.expired}
          elapsedSeconds={times.elapsedSeconds}
          elapsedMinutes={times.elapsedMinutes}
          remainingSeconds={times.remainingSeconds}
          busy={busy}
          onClose={operations.closePanel}
          onSeal={operations.seal}
          onAbort={operations.abort}
          onStudy={operations.studyWithMaster}
        />
      ) : null}
      {notice ? <HuntToast key={notice.key} text={notice.text} onClose={operations.closeNotice} /> : null}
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
