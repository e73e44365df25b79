// The pill that floats by a selected passage and opens the tutor on it.
import type { SelectionRect, TextSelectionInfo } from './useTextSelection';

const EDGE = 84;
const ABOVE = 46;
const BELOW = 12;
const HIGH_ENOUGH = 110;

/** The pill's centre and top: above the passage for a fine pointer with room, else below it. */
export function askButtonPlace(rect: SelectionRect, windowWidth: number, coarse: boolean): { left: number; top: number } {
  const centre = rect.left + rect.width / 2;
  const left = Math.max(EDGE, Math.min(windowWidth - EDGE, centre));
  const top = !coarse && rect.top > HIGH_ENOUGH ? rect.top - ABOVE : rect.bottom + BELOW;
  return { left, top };
}

function coarsePointer(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia('(pointer: coarse)').matches;
}

export interface SelectionAskButtonProps {
  selecao: TextSelectionInfo | null;
  onClick: () => void;
}

export function SelectionAskButton({ selecao, onClick }: SelectionAskButtonProps) {
  if (!selecao) return null;
  const { left, top } = askButtonPlace(selecao.rect, window.innerWidth, coarsePointer());
  return (
    <button
      type="button"
      className="n-btn n-btn-primary fixed rounded-full shadow-lg"
      style={{ left, top, height: 44, zIndex: 65, transform: 'translateX(-50%)', animation: 'pop 130ms ease-out' }}
      // Pressing must not take the selection away before the click reads it.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onClick}
    >
      <span aria-hidden="true">💬</span> Tirar dúvida
    </button>
  );
}
