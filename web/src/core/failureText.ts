import { ApiError } from './apiClient';

/**
 * What to show for a failure: an ApiError's detail (when it is text) or message, any other error's
 * message, the bridge's bare failure text (the host rejects with a string), else the fallback.
 */
export function failureText(error: unknown, fallback: string): string {
  if (error instanceof ApiError && typeof error.detail === 'string' && error.detail.trim() !== '') return error.detail;
  if (typeof error === 'string') return error.trim() !== '' ? error : fallback;
  if (typeof error === 'object' && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === 'string' && message.trim() !== '') return message;
  }
  return fallback;
}
