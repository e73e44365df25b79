// What a press on the page does with the chosen tool: pan the scroller, draw a stroke, drag a box
// (a highlight, an underline, a zoom question) or place a note; and what a click on a text block
// does. A released box that counted keeps the click that ends the same drag from counting again.
import { useCallback, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { useLatest } from '../core/useLatest';
import type { BlockActivation } from './pageBlockHandlers';
import {
  blockClick,
  finishBox,
  finishStroke,
  noteRectAt,
  pointToPage,
  type AnnotationFields,
  type GestureOutcome,
  type PagePoint,
  type PaperToolKey,
  type PaperZoomRequest,
} from './paperAnnotations';
import { rectOr } from './stageGeometry';
import type { PageBlock, PageRect } from './paperRecords';

export type Gesture =
  | { kind: 'pan'; x: number; y: number; left: number; top: number }
  | { kind: 'stroke'; points: PagePoint[] }
  | { kind: 'box'; tool: PaperToolKey; start: PagePoint; end: PagePoint };

export interface PageGestureOptions {
  tool: PaperToolKey;
  page: number;
  blocks: readonly PageBlock[];
  scrollerRef: RefObject<HTMLDivElement>;
  pageRef: RefObject<HTMLDivElement>;
  addMark: (fields: AnnotationFields) => void;
  onZoom: (request: PaperZoomRequest) => void;
}

export function usePageGestures({ tool, page, blocks, scrollerRef, pageRef, addMark, onZoom }: PageGestureOptions) {
  const [gesture, setGesture] = useState<Gesture | null>(null);
  const [noteRect, setNoteRect] = useState<PageRect | null>(null);
  const gestureRef = useRef<Gesture | null>(null);
  // Set when a released box counted: the click that ends the same drag inside a block adds nothing.
  const boxCounted = useRef(false);

  const applyOutcome = (outcome: GestureOutcome) => {
    if (!outcome) return;
    if (outcome.kind === 'zoom') onZoom(outcome.request);
    else addMark(outcome.fields);
  };

  const pointOf = (event: { clientX: number; clientY: number; pressure?: number }) => {
    const box = pageRef.current?.getBoundingClientRect();
    return pointToPage(box ? { left: box.left, top: box.top, width: box.width, height: box.height } : null, event.clientX, event.clientY, event.pressure);
  };

  const setLiveGesture = (next: Gesture | null) => {
    gestureRef.current = next;
    setGesture(next);
  };

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (typeof event.button === 'number' && event.button !== 0) return;
    boxCounted.current = false;
    if (tool === 'pan') {
      const scroller = scrollerRef.current;
      setLiveGesture({ kind: 'pan', x: event.clientX, y: event.clientY, left: scroller?.scrollLeft ?? 0, top: scroller?.scrollTop ?? 0 });
      return;
    }
    if (tool === 'eraser') return;
    const point = pointOf(event);
    if (tool === 'pen') setLiveGesture({ kind: 'stroke', points: [point] });
    else if (tool === 'note') setNoteRect(noteRectAt(point));
    else setLiveGesture({ kind: 'box', tool, start: point, end: point });
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const current = gestureRef.current;
    if (!current) return;
    if (current.kind === 'pan') {
      const scroller = scrollerRef.current;
      if (!scroller) return;
      scroller.scrollLeft = current.left - (event.clientX - current.x);
      scroller.scrollTop = current.top - (event.clientY - current.y);
      return;
    }
    const samples = typeof event.nativeEvent.getCoalescedEvents === 'function' ? event.nativeEvent.getCoalescedEvents() : [];
    if (current.kind === 'stroke') {
      const points = (samples.length > 0 ? samples : [event]).map(pointOf);
      setLiveGesture({ kind: 'stroke', points: [...current.points, ...points] });
    } else {
      setLiveGesture({ ...current, end: pointOf(event) });
    }
  };

  // Up, leaving the page, a cancel or a lost capture all end the gesture where it stands.
  const endGesture = () => {
    const current = gestureRef.current;
    if (!current) return;
    setLiveGesture(null);
    if (current.kind === 'stroke') {
      const fields = finishStroke(current.points);
      if (fields) addMark(fields);
    } else if (current.kind === 'box') {
      const outcome = finishBox(current.tool, current.start, current.end, blocks, page);
      boxCounted.current = outcome !== null;
      applyOutcome(outcome);
    }
  };

  const onBlockClick = (block: PageBlock, by: BlockActivation) => {
    const endsBox = by === 'click' && boxCounted.current;
    boxCounted.current = false;
    if (endsBox) return;
    if (tool === 'note') {
      setNoteRect(rectOr(block.bbox, [0.08, 0.18, 0.92, 0.3]));
      return;
    }
    applyOutcome(blockClick(tool, block, page));
  };

  // The block layers are memoised; their click handler stays the same function across renders.
  const latestBlockClick = useLatest(onBlockClick);
  const stableBlockClick = useCallback((block: PageBlock, by: BlockActivation) => latestBlockClick()(block, by), [latestBlockClick]);

  const saveNote = (text: string) => {
    const rect = noteRect;
    setNoteRect(null);
    if (rect && text.trim()) addMark({ kind: 'note', rect, text: text.trim() });
  };

  return {
    gesture,
    noteRect,
    cancelNote: () => setNoteRect(null),
    saveNote,
    onBlockClick: stableBlockClick,
    pageHandlers: {
      onPointerDown,
      onPointerMove,
      onPointerUp: endGesture,
      onPointerLeave: endGesture,
      onPointerCancel: endGesture,
      onLostPointerCapture: endGesture,
    },
  };
}
