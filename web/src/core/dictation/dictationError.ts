// The failures a dictation reports, with the texts the user reads.

export const MICROPHONE_PERMISSION_TEXT = 'Permita o microfone nas configurações para usar o ditado.';
export const RECOGNITION_STOPPED_TEXT = 'O reconhecimento parou. Você pode gravar novamente para transcrever.';
export const NO_RECORDING_TEXT = 'Este ambiente não permite gravação. Você pode usar o ditado do teclado.';
export const RECORDING_FAILED_TEXT = 'A gravação falhou. Seu rascunho foi preservado.';

const PERMISSION_CODES = new Set(['not-allowed', 'service-not-allowed', 'permission']);

export class DictationError extends Error {
  readonly code: string;

  constructor(code: string, message: string) {
    super(message);
    this.name = 'DictationError';
    this.code = code;
  }
}

/** The `name` of a thrown value (a DOMException's "NotAllowedError" …), or "". */
export function errorName(error: unknown): string {
  return typeof error === 'object' && error !== null && 'name' in error ? String((error as { name: unknown }).name) : '';
}

/** The failure for a recognition error code ("timeout" and "permission" are the page's own). */
export function dictationError(code: string): DictationError {
  return new DictationError(code, PERMISSION_CODES.has(code) ? MICROPHONE_PERMISSION_TEXT : RECOGNITION_STOPPED_TEXT);
}

/** The dictation's failure for an environment without a microphone interface or a recorder. */
export function noRecordingError(): DictationError {
  return new DictationError('unsupported', NO_RECORDING_TEXT);
}

/** The dictation's failure for a recorder that failed or recorded nothing. */
export function recordingFailedError(): DictationError {
  return new DictationError('recorder', RECORDING_FAILED_TEXT);
}
