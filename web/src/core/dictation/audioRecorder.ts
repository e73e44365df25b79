// The page's microphone and recorder (Media Capture and MediaRecorder), typed for what dictation
// uses of them.

export interface RecordedDataEventLike {
  readonly data: Blob;
}

export interface AudioRecorder {
  readonly state: 'inactive' | 'recording' | 'paused';
  readonly mimeType: string;
  ondataavailable: ((event: RecordedDataEventLike) => void) | null;
  onerror: ((event: Event) => void) | null;
  onstop: (() => void) | null;
  start(timeslice?: number): void;
  stop(): void;
}

export interface AudioRecorderClass {
  new (stream: MediaStream, options?: { mimeType?: string }): AudioRecorder;
  isTypeSupported?: (type: string) => boolean;
}

export interface MicrophoneAccess {
  getUserMedia(constraints: MediaStreamConstraints): Promise<MediaStream>;
}

export interface RecordingSupport {
  microphone: MicrophoneAccess;
  Recorder: AudioRecorderClass;
}

interface RecorderScope {
  navigator?: { mediaDevices?: Partial<MicrophoneAccess> };
  MediaRecorder?: unknown;
}

/** The microphone interface and the recorder, or nothing when the page lacks either. */
export function findRecordingSupport(scope: object = globalThis): RecordingSupport | null {
  const { navigator, MediaRecorder } = scope as RecorderScope;
  const devices = navigator?.mediaDevices;
  if (!devices || typeof devices.getUserMedia !== 'function' || typeof MediaRecorder !== 'function') return null;
  return {
    microphone: { getUserMedia: (constraints) => devices.getUserMedia!.call(devices, constraints) },
    Recorder: MediaRecorder as AudioRecorderClass,
  };
}

/** Stops every track of the stream, which releases the microphone. Safe to call again. */
export function releaseMicrophone(stream: MediaStream): void {
  for (const track of stream.getTracks()) track.stop();
}
