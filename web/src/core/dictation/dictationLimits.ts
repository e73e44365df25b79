// The time and size limits of a dictation, and the recording formats in order of preference.

/** Recognition must have started by then. */
export const RECOGNITION_START_TIMEOUT_MS = 8000;
/** Listening ends by itself after this long. */
export const RECOGNITION_LIMIT_MS = 120000;
/** After a stop, the recogniser gets this long to deliver its last words. */
export const RECOGNITION_FINISH_GRACE_MS = 2500;

/** The recorder hands its data over in slices of this length. */
export const RECORDING_SLICE_MS = 1000;
/** A recording ends by itself after this long (just under the service's two minutes). */
export const RECORDING_LIMIT_MS = 119000;
/** A recording ends as soon as more than this many bytes were recorded (12 MiB). */
export const RECORDING_MAX_BYTES = 12 * 1024 * 1024;

export const RECORDING_FORMATS = ['audio/webm;codecs=opus', 'audio/mp4', 'audio/ogg;codecs=opus'] as const;
