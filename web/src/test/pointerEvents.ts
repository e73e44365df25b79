// jsdom has no PointerEvent: Testing Library then fires plain Events without coordinates or pointer
// ids. This stand-in is a MouseEvent with the pointer's own members; install it in a test file.
class StandInPointerEvent extends MouseEvent {
  readonly pointerId: number;
  readonly pointerType: string;
  readonly isPrimary: boolean;
  readonly pressure: number;

  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 1;
    this.pointerType = init.pointerType ?? 'mouse';
    this.isPrimary = init.isPrimary ?? true;
    this.pressure = init.pressure ?? 0;
  }
}

export function installPointerEvents(): void {
  if (typeof window.PointerEvent === 'undefined') {
    Object.defineProperty(window, 'PointerEvent', { value: StandInPointerEvent, configurable: true, writable: true });
  }
}
