// The window-event bus: the web core and the pages tell each other about session and native events
// with the window's own event dispatch. Nothing here reaches the host.

export const AUTH_UNAUTHORIZED = 'auth:unauthorized';
export const NATIVE_ERROR = 'native:error';
export const NATIVE_RESUME = 'native:resume';
export const NATIVE_PAUSE = 'native:pause';
export const NATIVE_BACK = 'native:back';

export interface UnauthorizedDetail {
  status: number;
}

declare global {
  interface WindowEventMap {
    'auth:unauthorized': CustomEvent<UnauthorizedDetail>;
    /** Detail: the message text shown by the native error toast. */
    'native:error': CustomEvent<string>;
    'native:resume': Event;
    'native:pause': Event;
    /** Cancelable: the first handler that acts prevents it. */
    'native:back': Event;
  }
}

export type WindowEventName = 'auth:unauthorized' | 'native:error' | 'native:resume' | 'native:pause' | 'native:back';

/** Listens to one bus event on the window; returns the function that stops listening. */
export function onWindowEvent<K extends WindowEventName>(
  name: K,
  handler: (event: WindowEventMap[K]) => void,
): () => void {
  window.addEventListener(name, handler);
  return () => window.removeEventListener(name, handler);
}

/** Raises "auth:unauthorized" with the status in its detail (401 signs the user out). */
export function raiseUnauthorized(status = 401): void {
  window.dispatchEvent(new CustomEvent<UnauthorizedDetail>(AUTH_UNAUTHORIZED, { detail: { status } }));
}

/** Raises "native:error" with a message for the native error toast. */
export function raiseNativeError(message: string): void {
  window.dispatchEvent(new CustomEvent<string>(NATIVE_ERROR, { detail: message }));
}

/** Raises "native:resume": the window came back (gained focus). */
export function raiseNativeResume(): void {
  window.dispatchEvent(new Event(NATIVE_RESUME));
}

/** Raises "native:pause". */
export function raiseNativePause(): void {
  window.dispatchEvent(new Event(NATIVE_PAUSE));
}

/** Raises the cancelable "native:back"; true when some handler took it (prevented it). */
export function raiseNativeBack(): boolean {
  const event = new Event(NATIVE_BACK, { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}

/**
 * For handlers of "native:back": acts only when no earlier handler took the event, and then takes it.
 * Returns whether `act` ran.
 */
export function takeNativeBack(event: Event, act: () => void): boolean {
  if (event.defaultPrevented) return false;
  event.preventDefault();
  act();
  return true;
}
