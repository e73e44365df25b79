import { ApiError } from './apiClient';

export const NO_CONNECTION_TEXT = 'Sem conexão com o serviço. Verifique sua conexão.';

// What the engines say when a request never reached the service: Chromium, WebKit (both its
// generic text and the system's connection texts) and Firefox.
// A module that failed to load ("Failed to fetch dynamically imported module") is not one of them.
const NETWORK_FAILURE =
  /^(failed to fetch|load failed|network request failed)\.?$|^(networkerror when|the network connection was lost|could not connect\b|a server with the specified hostname could not be found|the internet connection appears to be offline)/i;

/** True for a request that never reached the service: a network failure, an abort or a time-out. */
export function isNetworkFailure(error: unknown): boolean {
  if (typeof error !== 'object' || error === null || error instanceof ApiError) return false;
  const { name, message } = error as { name?: unknown; message?: unknown };
  if (name === 'AbortError' || name === 'TimeoutError') return true;
  return name === 'TypeError' && typeof message === 'string' && NETWORK_FAILURE.test(message.trim());
}

/**
 * What to show for a failure: an ApiError's detail (when it is text) or message, the connection
 * text for a request that never reached the service (the engine's own words are English), any
 * other error's message, the bridge's bare failure text (the host rejects with a string), else the
 * fallback.
 */
export function failureText(error: unknown, fallback: string): string {
  if (error instanceof ApiError && typeof error.detail === 'string' && error.detail.trim() !== '') return error.detail;
  if (typeof error === 'string') return error.trim() !== '' ? error : fallback;
  if (isNetworkFailure(error)) return NO_CONNECTION_TEXT;
  if (typeof error === 'object' && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === 'string' && message.trim() !== '') return message;
  }
  return fallback;
}
