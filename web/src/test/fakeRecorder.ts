// A scripted microphone and recorder installed as `navigator.mediaDevices` and `MediaRecorder`.
// The test plays the recorder's side: `record(bytes)` hands over one slice of data, `fail()` raises
// the recorder's error. `stop()` (called by the page) ends the recording like a real recorder: the
// stop event follows on a later task. Remove it with `uninstall()`.
//
//   const mic = installFakeRecorder({ supported: ['audio/mp4'] });
//   ... start a dictation ...
//   mic.latest().record(1000);
import { vi } from 'vitest';
import type { AudioRecorder, RecordedDataEventLike } from '../core/dictation/audioRecorder';

export class FakeTrack {
  stopped = false;
  stop(): void {
    this.stopped = true;
  }
}

export class FakeStream {
  readonly tracks = [new FakeTrack()];
  getTracks(): FakeTrack[] {
    return this.tracks;
  }
  get released(): boolean {
    return this.tracks.every((track) => track.stopped);
  }
}

export class FakeRecorder implements AudioRecorder {
  state: 'inactive' | 'recording' | 'paused' = 'inactive';
  ondataavailable: ((event: RecordedDataEventLike) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  onstop: (() => void) | null = null;
  timeslice: number | undefined;
  stopCalls = 0;

  constructor(
    readonly stream: FakeStream,
    readonly requestedType: string | undefined,
    readonly mimeType: string,
  ) {}

  start(timeslice?: number): void {
    this.timeslice = timeslice;
    this.state = 'recording';
  }
  stop(): void {
    this.stopCalls += 1;
    if (this.state === 'inactive') return;
    this.state = 'inactive';
    setTimeout(() => this.onstop?.(), 0);
  }

  /** One slice of recorded audio of this many bytes. */
  record(bytes: number): void {
    this.ondataavailable?.({ data: new Blob([new Uint8Array(bytes)], { type: this.mimeType }) });
  }
  fail(): void {
    this.onerror?.(new Event('error'));
  }
}

export interface FakeRecorderOptions {
  /** The formats `MediaRecorder.isTypeSupported` accepts; left out, it has no such method. */
  supported?: string[];
  /** The type the recorder reports when the page asked for none. */
  defaultType?: string;
  /** `getUserMedia` rejects with a DOMException of this name ("NotAllowedError" …). */
  refuse?: string;
  /** `getUserMedia` waits until `grant()` is called. */
  hold?: boolean;
  /** No `navigator.mediaDevices` at all. */
  noMicrophone?: boolean;
  /** No `MediaRecorder` at all. */
  noRecorder?: boolean;
}

export interface InstalledRecorder {
  readonly recorders: FakeRecorder[];
  readonly streams: FakeStream[];
  readonly requests: MediaStreamConstraints[];
  latest(): FakeRecorder;
  /** Answers a held microphone request. */
  grant(): void;
  uninstall(): void;
}

export function installFakeRecorder(options: FakeRecorderOptions = {}): InstalledRecorder {
  const recorders: FakeRecorder[] = [];
  const streams: FakeStream[] = [];
  const requests: MediaStreamConstraints[] = [];
  let granting: (() => void) | null = null;

  const getUserMedia = (constraints: MediaStreamConstraints) => {
    requests.push(constraints);
    if (options.refuse) return Promise.reject(new DOMException('refused', options.refuse));
    const open = () => {
      const stream = new FakeStream();
      streams.push(stream);
      return stream as unknown as MediaStream;
    };
    if (options.hold) return new Promise<MediaStream>((resolve) => (granting = () => resolve(open())));
    return Promise.resolve(open());
  };

  class Recorder extends FakeRecorder {
    constructor(stream: MediaStream, recorderOptions?: { mimeType?: string }) {
      const requested = recorderOptions?.mimeType;
      super(stream as unknown as FakeStream, requested, requested ?? options.defaultType ?? '');
      recorders.push(this);
    }
  }
  if (options.supported) {
    const supported = options.supported;
    Object.assign(Recorder, { isTypeSupported: (type: string) => supported.includes(type) });
  }

  if (!options.noMicrophone) {
    Object.defineProperty(navigator, 'mediaDevices', { value: { getUserMedia }, configurable: true });
  }
  if (!options.noRecorder) vi.stubGlobal('MediaRecorder', Recorder);

  return {
    recorders,
    streams,
    requests,
    latest() {
      const last = recorders[recorders.length - 1];
      if (!last) throw new Error('no recorder was created');
      return last;
    },
    grant() {
      granting?.();
      granting = null;
    },
    uninstall() {
      delete (navigator as { mediaDevices?: unknown }).mediaDevices;
      vi.unstubAllGlobals();
    },
  };
}
