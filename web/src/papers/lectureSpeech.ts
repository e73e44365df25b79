// What the lecture says aloud and for how long a step lasts when nothing can be heard: the
// narration without its math delimiters and markdown marks, the audio keys of steps and zooms,
// and the fallback timer's length.

/** The narration as plain words: math keeps its inside, TeX commands and markdown marks go. */
export function plainSpeechText(text: string | null | undefined): string {
  return String(text ?? '')
    .replace(/\$\$([^$]*)\$\$/g, ' $1 ')
    .replace(/\$([^$]*)\$/g, ' $1 ')
    .replace(/\\[A-Za-z]+/g, ' ')
    .replace(/[`#*_~>{}[\]]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

export const LECTURE_TICK_MS = 200;

/** How long a step lasts on the timer when neither audio nor speech can narrate it. */
export function lectureTimerMs(speed: number): number {
  const rate = Number.isFinite(speed) && speed > 0 ? speed : 1;
  return Math.max(4500, Math.round(7500 / rate));
}

export const stepAudioKey = (paperId: string, sectionIndex: number, stepIndex: number) =>
  `${paperId}:sec-${sectionIndex}:step-${stepIndex}`;

export const zoomAudioKey = (paperId: string, zoomId: string) => `${paperId}:zoom:${zoomId}`;

/** Answers of this size or smaller are no audio: the service's way of saying it has none. */
export const MIN_AUDIO_BYTES = 128;

export function isAudioData(value: unknown): value is Blob {
  return typeof Blob !== 'undefined' && value instanceof Blob && value.size > MIN_AUDIO_BYTES;
}
