// Which engine a dictation uses, and the label of a recognition engine.
import { ENGINE_LABELS, type DictationEngineLabel } from './DictationState';
import { RECORDING_FORMATS } from './dictationLimits';

export type DictationEngineKind = 'recognition' | 'recording';

/** The webview's own recognition when it has a recogniser and the caller allows it; else recording. */
export function chooseDictationEngine(serverOnly: boolean, hasRecognizer: boolean): DictationEngineKind {
  return !serverOnly && hasRecognizer ? 'recognition' : 'recording';
}

/** On the device only when the recogniser answered "available" for the language. */
export function recognitionEngineLabel(onDeviceAvailability: string | null): DictationEngineLabel {
  return onDeviceAvailability === 'available' ? ENGINE_LABELS.device : ENGINE_LABELS.browser;
}

/** The first preferred format the recorder supports; nothing means the recorder's default. */
export function pickRecordingFormat(isTypeSupported: ((type: string) => boolean) | undefined): string | undefined {
  if (!isTypeSupported) return undefined;
  return RECORDING_FORMATS.find((type) => {
    try {
      return isTypeSupported(type);
    } catch {
      return false;
    }
  });
}
