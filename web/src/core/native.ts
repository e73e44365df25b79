// The page's side of the native host: host commands, the shell's facilities (notifications, the
// link opener, window focus changes) and the hooks the window "main" installs at start. Pages reach
// the host only through this module.

import { invoke, listen } from './shell';
import { raiseNativeError, raiseNativeResume } from './windowEvents';
import { failureText } from './failureText';

/** Host event with the widget button's action text, sent to the window "main". */
export const FOCUS_WIDGET_ACTION_EVENT = 'focus-widget:action';
/** Host event for the window's focus changes; payload true when the window gained focus. */
export const WINDOW_FOCUS_EVENT = 'window:focus-changed';

export const INVALID_EXTERNAL_LINK = 'Link externo inválido.';

/** What the bridge reads of a running focus session (an ActiveHunt). */
export interface FocusSessionTiming {
  startedAt: number;
  plannedMinutes: number;
}

export type NotificationAnswer = 'granted' | 'denied' | 'default';

/**
 * Hands a failure to the native error toast. Failing host commands reject with their bare failure
 * text, everything else with an error: both become the message.
 */
export function reportNativeError(error: unknown): void {
  raiseNativeError(failureText(error, String(error)));
}

/** True in the focus widget's window, which the host marks before the page's scripts run. */
export function isFocusWindow(): boolean {
  return typeof window !== 'undefined' && window.__QUILLMARK_WINDOW__ === 'focus';
}

// The last schedule_focus call; it never rejects, so each new call waits for the previous one to
// settle whichever way it went.
let focusChain: Promise<void> = Promise.resolve();

async function sendFocusDeadline(session: FocusSessionTiming | null): Promise<void> {
  let deadline: number | null = null;
  if (session) {
    const end = Math.floor(session.startedAt + session.plannedMinutes * 60_000);
    // Only a future end gets an alert, and only with permission; ask for it only then.
    if (Number.isFinite(end) && end > Date.now() && (await notificationPermission()) === 'granted') {
      deadline = end;
    }
  }
  await invoke('schedule_focus', { deadline });
}

/**
 * Tells the host when the running focus session ends (null: no alert). Calls run one after the
 * other in the order they were made; each promise reports its own call's failure.
 */
export function scheduleFocus(session: FocusSessionTiming | null): Promise<void> {
  const call = focusChain.then(() => sendFocusDeadline(session));
  focusChain = call.catch(() => undefined);
  return call;
}

/** Opens (session given) or closes the focus widget window. Nothing happens in the widget itself. */
export async function setFocusWidget(session: FocusSessionTiming | null): Promise<void> {
  if (isFocusWindow()) return;
  await invoke('set_focus_widget', { active: session !== null && session !== undefined });
}

/** A button of the focus widget: "open", "seal", "abort" or "hide". */
export async function focusWidgetAction(action: string): Promise<void> {
  await invoke('focus_widget_action', { action });
}

/** Subscribes to the widget's actions passed on by the host; resolves to the unsubscribe. */
export async function listenFocusWidgetAction(handler: (action: string) => void): Promise<() => void> {
  if (isFocusWindow()) return () => {};
  return listen(FOCUS_WIDGET_ACTION_EVENT, (payload) => handler(String(payload)));
}

const LOOPBACK_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);

/** Whether an address may leave for the system browser: https, or http to this machine. */
export function isOpenableUrl(url: URL): boolean {
  if (url.username !== '' || url.password !== '') return false;
  return url.protocol === 'https:' || (url.protocol === 'http:' && LOOPBACK_HOSTS.has(url.hostname));
}

/**
 * Opens an https address, or an http one on this machine (where local agents wait for an
 * authorisation answer), without user name or password, in the system browser.
 */
export async function openExternalUrl(address: string): Promise<void> {
  const url = new URL(address);
  if (!isOpenableUrl(url)) {
    throw new Error(INVALID_EXTERNAL_LINK);
  }
  await invoke('opener.open_url', { url: url.href });
}

function webviewPermission(): NotificationPermission | undefined {
  return typeof Notification === 'undefined' ? undefined : Notification.permission;
}

// The notification facility answers from the webview's own permission once that is decided, and
// asks the host only while it is still undecided.
async function isPermissionGranted(): Promise<boolean> {
  const own = webviewPermission();
  if (own === 'granted' || own === 'denied') return own === 'granted';
  return (await invoke<unknown>('notification.is_permission_granted')) === true;
}

async function requestPermission(): Promise<NotificationAnswer> {
  const own = webviewPermission();
  if (own === 'granted' || own === 'denied') return own;
  const answer = await invoke<unknown>('notification.request_permission');
  return answer === 'granted' || answer === 'denied' ? answer : 'default';
}

/**
 * Whether desktop notifications may be shown: "granted", else "denied" when the webview already
 * refused, else "default" — or, with `request`, the answer of asking the user.
 */
export async function notificationPermission(request = false): Promise<NotificationAnswer> {
  if (await isPermissionGranted()) return 'granted';
  if (request) return requestPermission();
  return webviewPermission() === 'denied' ? 'denied' : 'default';
}

/** Shows a desktop notification when permission is granted; failures go to the toast. */
export function sendSystemNotification(title: string, body: string): void {
  notificationPermission()
    .then((permission) => (permission === 'granted' ? invoke('notification.notify', { title, body }) : undefined))
    .catch(reportNativeError);
}

function gainedFocus(payload: unknown): boolean {
  if (payload === true) return true;
  return payload !== null && typeof payload === 'object' && (payload as { focused?: unknown }).focused === true;
}

function onWindowFocus(payload: unknown) {
  if (!gainedFocus(payload)) return;
  raiseNativeResume();
  window.dispatchEvent(new Event('focus'));
}

// https links to another origin open in the system browser; the webview stays on the app. Every
// other link keeps its default handling (same origin, http, mailto, tel, the app's hash links).
function onDocumentClick(event: MouseEvent) {
  const target = event.target;
  const start = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
  const link = start?.closest('a[href], area[href]');
  if (!link || link.hasAttribute('download')) return;
  let url: URL;
  try {
    url = new URL(link.getAttribute('href') ?? '', window.location.href);
  } catch {
    return;
  }
  // A user name or password hides the real host from the reader: refused on every link, so no
  // path (the shell's new-window script included) hands one to the system browser.
  if ((url.protocol === 'http:' || url.protocol === 'https:') && (url.username !== '' || url.password !== '')) {
    event.preventDefault();
    reportNativeError(new Error(INVALID_EXTERNAL_LINK));
    return;
  }
  if (url.protocol !== 'https:' || url.origin === window.location.origin) return;
  event.preventDefault();
  openExternalUrl(url.href).catch(reportNativeError);
}

let uninstallHooks: (() => void) | null = null;

/**
 * Window "main" only: turns focus gains into "native:resume" then "focus", and sends external https
 * links to the system browser. Settles once the listeners are in place; resolves to their removal.
 * A second call keeps the hooks already installed.
 */
export async function installNativeHooks(): Promise<() => void> {
  if (uninstallHooks) return uninstallHooks;
  const stopFocus = listen(WINDOW_FOCUS_EVENT, onWindowFocus);
  document.addEventListener('click', onDocumentClick, true);
  const uninstall = () => {
    stopFocus();
    document.removeEventListener('click', onDocumentClick, true);
    if (uninstallHooks === uninstall) uninstallHooks = null;
  };
  uninstallHooks = uninstall;
  return uninstall;
}
