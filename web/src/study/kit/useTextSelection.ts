// The passage the user selected inside a container, settled 180 milliseconds after the last
// selection change or scroll, with the rules for what counts as a passage.
import { useCallback, useEffect, useState, type RefObject } from 'react';

export interface SelectionRect {
  top: number;
  bottom: number;
  left: number;
  width: number;
}

export interface TextSelectionInfo {
  texto: string;
  rect: SelectionRect;
}

export const SELECTION_SETTLE_MS = 180;
const MIN_CHARS = 4;

/** The container's passage in a selection, or null when the selection is not one. */
export function readSelection(selection: Selection | null, container: Element | null): TextSelectionInfo | null {
  if (!selection || !container || selection.isCollapsed || selection.rangeCount === 0) return null;
  const texto = selection.toString().trim();
  if (texto.length < MIN_CHARS) return null;
  const range = selection.getRangeAt(0);
  const ancestor = range.commonAncestorContainer;
  const element = ancestor.nodeType === Node.TEXT_NODE ? ancestor.parentElement : (ancestor as Element);
  if (!element || !container.contains(element)) return null;
  const box = range.getBoundingClientRect();
  if (box.width === 0 && box.height === 0) return null;
  return { texto, rect: { top: box.top, bottom: box.bottom, left: box.left, width: box.width } };
}

export function useTextSelection(container: RefObject<Element | null>, { ativo = true }: { ativo?: boolean } = {}) {
  const [selecao, setSelecao] = useState<TextSelectionInfo | null>(null);

  useEffect(() => {
    if (!ativo) {
      setSelecao(null);
      return;
    }
    let timer: number | undefined;
    const restart = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => setSelecao(readSelection(document.getSelection(), container.current)), SELECTION_SETTLE_MS);
    };
    document.addEventListener('selectionchange', restart);
    window.addEventListener('scroll', restart, true);
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener('selectionchange', restart);
      window.removeEventListener('scroll', restart, true);
    };
  }, [ativo, container]);

  const limpar = useCallback(() => {
    document.getSelection()?.removeAllRanges();
    setSelecao(null);
  }, []);

  return { selecao: ativo ? selecao : null, limpar };
}
