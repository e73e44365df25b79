// What a player drives of the page's audio element: the source, the position, the speed and
// play/pause. Players take this rather than HTMLAudioElement, so their tests hand in a small fake.
export interface AudioElement {
  src: string;
  currentTime: number;
  readonly duration: number;
  playbackRate: number;
  preservesPitch?: boolean;
  play(): Promise<void> | void;
  pause(): void;
}
