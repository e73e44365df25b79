// One page of a paper at a time, under the lecturer's camera, with the lecturer's marks, the margin
// notes and the user's annotation tools. The page is the service's image of it when the service holds
// the PDF, else its text blocks laid out at their places.
import { FilePdfIcon } from '@phosphor-icons/react';
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { api } from '../core/api';
import { isNative } from '../core/config';
import { useIsMobile } from '../core/useIsMobile';
import { LectureStrip } from './LectureStrip';
import { MarginNotes } from './MarginNotes';
import { NoteComposer } from './NoteComposer';
import {
  addUserAnnotation,
  blockClick,
  clearPageAnnotations,
  dragBox,
  drawsOnPage,
  finishBox,
  finishStroke,
  noteRectAt,
  PAPER_COLOURS,
  pointToPage,
  removeUserAnnotation,
  toolCursor,
  toolOf,
  undoUserAnnotation,
  userMarksOn,
  type AnnotationFields,
  type GestureOutcome,
  type PagePoint,
  type PaperColour,
  type PaperToolKey,
  type PaperZoomRequest,
} from './paperAnnotations';
import { browserObjectUrls, createPageImageCache, type PageImageCache } from './pageImageCache';
import type { PageBlock, PaperReview, PaperSection, PresentationAction, PresentationStep, UserAnnotation } from './paperRecords';
import { documentRawPdfHost, offerRawPdf, rawPdfFileName } from './rawPdf';
import {
  cameraRect,
  focusCameraRect,
  inkBoxHeight,
  lecturerMarksOn,
  limitPage,
  marginEntries,
  narrowFit,
  PAGE_WIDTH_PX,
  pageCountOf,
  pageRecordOf,
  rectOr,
  scrollTarget,
  wheelZoom,
  zoomIn,
  zoomOut,
  type PageRect,
} from './stageGeometry';
import { DragBox, InkMarks, LecturerMarks, LiveStroke, UserMarks } from './StageMarks';
import { StageToolbar } from './StageToolbar';

export interface PdfStageProps {
  paper: PaperReview;
  activeSection: PaperSection | null | undefined;
  activeStepIndex?: number;
  onSelectStepIndex: (index: number) => void;
  activeZoomAction: PresentationAction | null | undefined;
  onTriggerCognitiveZoom: (request: PaperZoomRequest) => void;
  onUpdateUserAnnotations: (list: UserAnnotation[]) => void;
  lecturePlaying: boolean;
  onToggleLecturePlay: () => void;
  audioProgress: number;
}

type Gesture =
  | { kind: 'pan'; x: number; y: number; left: number; top: number }
  | { kind: 'stroke'; points: PagePoint[] }
  | { kind: 'box'; tool: PaperToolKey; start: PagePoint; end: PagePoint };

const EMPTY: readonly never[] = [];
const TEXT_BLOCK_RECT: PageRect = [0.06, 0.1, 0.94, 0.2];
const AREA_RECT: PageRect = [0, 0, 0, 0];
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const pct = (v: number) => `${v * 100}%`;

function currentStepOf(section: PaperSection | null | undefined, index: number | undefined) {
  const steps = Array.isArray(section?.presentation_steps) ? section.presentation_steps : (EMPTY as readonly PresentationStep[]);
  const at = finite(index) ? index : 0;
  const step = steps[at] ?? steps[0] ?? null;
  return { steps, step, stepIndex: step ? steps.indexOf(step) : 0 };
}

function startPage(step: PresentationStep | null, section: PaperSection | null | undefined, count: number): number {
  return limitPage(step?.page, count) ?? limitPage(section?.start_page, count) ?? 1;
}

export function PdfStage({
  paper,
  activeSection,
  activeStepIndex,
  onSelectStepIndex,
  activeZoomAction,
  onTriggerCognitiveZoom,
  onUpdateUserAnnotations,
  lecturePlaying,
  onToggleLecturePlay,
  audioProgress,
}: PdfStageProps) {
  const pageCount = pageCountOf(paper);
  const { steps, step, stepIndex } = currentStepOf(activeSection, activeStepIndex);
  const [page, setPage] = useState(() => startPage(step, activeSection, pageCount));
  const [zoom, setZoom] = useState(1);
  const [following, setFollowing] = useState(true);
  const [marksShown, setMarksShown] = useState(true);
  const [tool, setTool] = useState<PaperToolKey>('pan');
  const [colour, setColour] = useState<PaperColour>(PAPER_COLOURS[0]);
  const [gesture, setGesture] = useState<Gesture | null>(null);
  const [noteRect, setNoteRect] = useState<PageRect | null>(null);
  const [image, setImage] = useState<string | null>(null);
  const [imageLoading, setImageLoading] = useState(false);
  const [cameraTick, setCameraTick] = useState(0);

  const scrollerRef = useRef<HTMLDivElement>(null);
  const pageRef = useRef<HTMLDivElement>(null);
  const gestureRef = useRef<Gesture | null>(null);
  // Set when a released box counted: the click that ends the same drag inside a block adds nothing.
  const boxCounted = useRef(false);
  const pendingCamera = useRef<PageRect | null>(null);
  // A narrow window draws the page to the stage's width; the camera follows the drawn size.
  const mobile = useIsMobile();
  const [stageWidth, setStageWidth] = useState(0);
  // Measured before the first paint, so the camera's first move already sees the drawn size.
  useLayoutEffect(() => {
    const scroller = scrollerRef.current;
    if (!mobile || !scroller) return;
    setStageWidth(scroller.clientWidth);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setStageWidth(scroller.clientWidth));
    observer.observe(scroller);
    return () => observer.disconnect();
  }, [mobile]);
  const drawnZoom = zoom * (mobile ? narrowFit(stageWidth) : 1);
  const live = useRef({ page, zoom: drawnZoom, following, pageCount, step });
  live.current = { page, zoom: drawnZoom, following, pageCount, step };

  const record = pageRecordOf(paper.pages_meta, page);
  const blocks = record.blocks as readonly PageBlock[];
  const boxHeight = inkBoxHeight(record);
  const hasPdf = paper.has_pdf === true;

  // The marks as this stage last changed them, until the paper brings a newer list.
  const given = Array.isArray(paper.user_annotations) ? paper.user_annotations : (EMPTY as readonly UserAnnotation[]);
  const marksRef = useRef({ given, list: given });
  if (marksRef.current.given !== given) marksRef.current = { given, list: given };
  const userMarks = marksRef.current.list;

  const changeMarks = useCallback(
    (next: UserAnnotation[]) => {
      marksRef.current = { ...marksRef.current, list: next };
      onUpdateUserAnnotations(next);
    },
    [onUpdateUserAnnotations],
  );
  const colourRef = useRef(colour);
  colourRef.current = colour;
  const addMark = useCallback(
    (fields: AnnotationFields) =>
      changeMarks(addUserAnnotation(marksRef.current.list, fields, { page: live.current.page, color: colourRef.current.hex, now: new Date() })),
    [changeMarks],
  );
  const eraseMark = useCallback((id: string) => changeMarks(removeUserAnnotation(marksRef.current.list, id)), [changeMarks]);

  // Every camera move goes through here: the scroll happens after the render that shows the page.
  const requestCamera = useCallback((rect: PageRect | null) => {
    if (!rect) return;
    pendingCamera.current = rect;
    setCameraTick((n) => n + 1);
  }, []);

  useEffect(() => {
    const rect = pendingCamera.current;
    if (!rect) return;
    pendingCamera.current = null;
    const frame = requestAnimationFrame(() => {
      const scroller = scrollerRef.current;
      if (!scroller || !pageRef.current || !rect.every(finite)) return;
      const target = scrollTarget(rect, live.current.zoom, pageRecordOf(paper.pages_meta, live.current.page), {
        width: scroller.clientWidth,
        height: scroller.clientHeight,
      });
      if (typeof scroller.scrollTo === 'function') scroller.scrollTo({ ...target, behavior: 'smooth' });
      else {
        scroller.scrollLeft = target.left;
        scroller.scrollTop = target.top;
      }
    });
    return () => cancelAnimationFrame(frame);
  }, [cameraTick, paper.pages_meta]);

  // Rule 1: the lecture moves the page and the camera while the stage follows it.
  const stepKey = `${activeSection?.id ?? ''}|${stepIndex}|${step?.id ?? ''}`;
  useEffect(() => {
    const { following: follows, step: current, pageCount: count, page: shown } = live.current;
    if (!follows || !current) return;
    const target = limitPage(current.page, count);
    if (target !== null && target !== shown) setPage(target);
    requestCamera(cameraRect(current.camera));
    // Only a change of step moves the camera, not a new copy of the same record.
  }, [stepKey, requestCamera]);

  // Rule 2: a zoom's action applies whatever the follow flag, anew for every new action object.
  useEffect(() => {
    if (!activeZoomAction) return;
    if (finite(activeZoomAction.page) && activeZoomAction.page >= 1) {
      setPage(limitPage(activeZoomAction.page, live.current.pageCount) ?? live.current.page);
    }
    requestCamera(cameraRect(activeZoomAction.camera));
  }, [activeZoomAction, requestCamera]);

  const turnPage = (delta: -1 | 1) => {
    setFollowing(false);
    setPage((shown) => Math.min(pageCount, Math.max(1, shown + delta)));
  };

  const focusLecturer = () => {
    setFollowing(true);
    const target = limitPage(step?.page, pageCount);
    if (target !== null) setPage(target);
    requestCamera(focusCameraRect(step?.camera));
  };

  // Page images, fetched once per page and released with the stage.
  const cacheRef = useRef<PageImageCache | null>(null);
  const cache = () => (cacheRef.current ??= createPageImageCache(browserObjectUrls));
  const rawUrls = useRef<string[]>([]);
  useEffect(
    () => () => {
      cacheRef.current?.release();
      cacheRef.current = null;
      for (const url of rawUrls.current.splice(0)) browserObjectUrls.revoke(url);
    },
    [],
  );
  const paperId = paper.id;
  useEffect(() => {
    if (!paperId || !hasPdf) {
      setImage(null);
      setImageLoading(false);
      return;
    }
    const key = `${paperId}:${page}`;
    const hit = cache().peek(key);
    if (hit !== undefined) {
      setImage(hit);
      setImageLoading(false);
      return;
    }
    let current = true;
    setImage(null);
    setImageLoading(true);
    void cache()
      .load(key, () => api.getPaperPageImageBlob(paperId, page, 2))
      .then((url) => {
        if (!current) return;
        setImage(url);
        setImageLoading(false);
      });
    return () => {
      current = false;
    };
  }, [paperId, hasPdf, page]);

  const openRawPdf = async () => {
    try {
      const blob = await api.getPaperPdfBlob(paperId);
      if (!(blob instanceof Blob) || !scrollerRef.current) return;
      const url = browserObjectUrls.create(blob);
      rawUrls.current.push(url);
      offerRawPdf(documentRawPdfHost(isNative), url, rawPdfFileName(paper));
    } catch {
      // The raw file is a convenience: a failure changes nothing on the stage.
    }
  };

  // Ctrl/Meta + wheel zooms the page instead of the webview.
  useEffect(() => {
    const scroller = scrollerRef.current;
    if (!scroller) return;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      setZoom((z) => wheelZoom(z, event.deltaY));
    };
    scroller.addEventListener('wheel', onWheel, { passive: false });
    return () => scroller.removeEventListener('wheel', onWheel);
  }, []);

  const lecturerMarks = useMemo(() => lecturerMarksOn(step, activeZoomAction, page, marksShown), [step, activeZoomAction, page, marksShown]);
  const margin = useMemo(() => marginEntries(lecturerMarks, userMarksOn(userMarks as UserAnnotation[], page).filter((m) => m.kind === 'note')), [
    lecturerMarks,
    userMarks,
    page,
  ]);

  const applyOutcome = (outcome: GestureOutcome) => {
    if (!outcome) return;
    if (outcome.kind === 'zoom') onTriggerCognitiveZoom(outcome.request);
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
  const blockClickRef = useRef(onBlockClick);
  blockClickRef.current = onBlockClick;
  const stableBlockClick = useCallback((block: PageBlock, by: BlockActivation) => blockClickRef.current(block, by), []);

  const saveNote = (text: string) => {
    const rect = noteRect;
    setNoteRect(null);
    if (rect && text.trim()) addMark({ kind: 'note', rect, text: text.trim() });
  };

  const hint = toolOf(tool).hint;
  const erasing = tool === 'eraser';
  const pageStyle: CSSProperties = {
    width: Math.round(PAGE_WIDTH_PX * drawnZoom),
    aspectRatio: `${record.width} / ${record.height}`,
    background: '#fcfcfa',
    color: '#18181b',
    borderRadius: 6,
    transition: 'width 300ms ease',
    position: 'relative',
    flexShrink: 0,
    cursor: gesture?.kind === 'pan' ? 'grabbing' : toolCursor(tool),
    touchAction: drawsOnPage(tool) ? 'none' : undefined,
    userSelect: tool === 'pan' ? 'none' : undefined,
    overflow: 'hidden',
  };
  const fileLabel = paper.pdf_filename || paper.title || 'paper.pdf';

  return (
    <section className="flex min-w-0 flex-col gap-2" aria-label="Página do PDF">
      {steps.length > 0 ? (
        <LectureStrip
          steps={steps}
          stepIndex={stepIndex}
          step={step}
          sectionTitle={activeSection?.title ?? ''}
          currentPage={page}
          playing={lecturePlaying}
          audioProgress={audioProgress}
          onTogglePlay={onToggleLecturePlay}
          onSelectStep={onSelectStepIndex}
        />
      ) : null}
      <StageToolbar
        page={page}
        pageCount={pageCount}
        onPage={turnPage}
        zoom={zoom}
        onZoomOut={() => setZoom(zoomOut)}
        onZoomIn={() => setZoom(zoomIn)}
        onZoomReset={() => setZoom(1)}
        following={following}
        onFocus={focusLecturer}
        marksShown={marksShown}
        marksCount={lecturerMarks.length}
        onToggleMarks={() => setMarksShown((shown) => !shown)}
        hasPdf={hasPdf}
        onRawPdf={() => void openRawPdf()}
        tool={tool}
        onTool={setTool}
        colour={colour}
        onColour={setColour}
        hasUserMarks={userMarks.length > 0}
        onUndo={() => changeMarks(undoUserAnnotation(marksRef.current.list))}
        onClearPage={() => changeMarks(clearPageAnnotations(marksRef.current.list, page))}
      />
      {noteRect ? <NoteComposer colour={colour.hex} onSave={saveNote} onCancel={() => setNoteRect(null)} /> : null}
      <div
        ref={scrollerRef}
        data-testid="pdf-stage-scroll"
        className="max-h-[75vh] min-h-[320px] overflow-auto rounded-[var(--radius-md)]"
        style={{ background: '#0d0f18', padding: '20px 18px 40px' }}
      >
        <div className="mx-auto flex w-max min-w-full items-start justify-center gap-4">
          <div
            ref={pageRef}
            data-testid="pdf-page"
            style={pageStyle}
            onPointerDown={onPointerDown}
            onPointerMove={onPointerMove}
            onPointerUp={endGesture}
            onPointerLeave={endGesture}
            onPointerCancel={endGesture}
            onLostPointerCapture={endGesture}
          >
            {image ? (
              <>
                <img
                  src={image}
                  alt={`Página ${page} do PDF`}
                  draggable={false}
                  style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', pointerEvents: 'none' }}
                />
                <BlockAreas blocks={blocks} hint={hint} onBlockClick={stableBlockClick} />
              </>
            ) : (
              <TextPage
                blocks={blocks}
                label={fileLabel}
                status={imageLoading ? 'Renderizando PDF...' : `Página ${page} de ${pageCount}`}
                hint={hint}
                onBlockClick={stableBlockClick}
              />
            )}
            <LecturerMarks marks={lecturerMarks} />
            <UserMarks marks={userMarks} page={page} erasing={erasing} onErase={eraseMark} />
            <InkMarks marks={userMarks} page={page} erasing={erasing} onErase={eraseMark} boxHeight={boxHeight} />
            {gesture?.kind === 'stroke' ? <LiveStroke points={gesture.points} colour={colour.hex} boxHeight={boxHeight} /> : null}
            {gesture?.kind === 'box' ? <DragBox box={dragBox(gesture.start, gesture.end)} colour={colour.hex} /> : null}
          </div>
          {margin.length > 0 ? <MarginNotes entries={margin} onRemove={eraseMark} /> : null}
        </div>
      </div>
    </section>
  );
}

type BlockActivation = 'click' | 'key';

interface BlockLayerProps {
  blocks: readonly PageBlock[];
  hint: string;
  onBlockClick: (block: PageBlock, by: BlockActivation) => void;
}

// A block answers a click and, for the keyboard, Enter and Space; the click goes no further than it.
function blockHandlers(block: PageBlock, onBlockClick: BlockLayerProps['onBlockClick']) {
  return {
    role: 'button',
    tabIndex: 0,
    onClick: (event: MouseEvent) => {
      event.stopPropagation();
      onBlockClick(block, 'click');
    },
    onKeyDown: (event: KeyboardEvent) => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      onBlockClick(block, 'key');
    },
  };
}

// Over the page image: a transparent clickable area at each text block. Not a <button>: the style
// sheet gives buttons a 44-pixel touch height, which would stack the areas of short lines.
const BlockAreas = memo(function BlockAreas({ blocks, hint, onBlockClick }: BlockLayerProps) {
  return (
    <>
      {blocks.map((block, i) => {
        const [x0, y0, x1, y1] = rectOr(block.bbox, AREA_RECT);
        return (
          <div
            key={block.id ?? i}
            className="pdf-block-area"
            title={hint}
            aria-label={typeof block.text === 'string' && block.text ? block.text.slice(0, 80) : `Bloco ${i + 1}`}
            {...blockHandlers(block, onBlockClick)}
            style={{
              position: 'absolute',
              left: pct(x0),
              top: pct(y0),
              width: pct(Math.max(0.04, x1 - x0)),
              height: pct(Math.max(0.02, y1 - y0)),
              cursor: 'inherit',
            }}
          />
        );
      })}
    </>
  );
});

interface TextPageProps extends BlockLayerProps {
  label: string;
  status: string;
}

// Without an image: the file's name and the page's state on top, each block's text at its place.
const TextPage = memo(function TextPage({ blocks, label, status, hint, onBlockClick }: TextPageProps) {
  return (
    <>
      <div
        className="absolute inset-x-0 top-0 flex items-center justify-between gap-2 px-3 py-1.5"
        style={{ fontFamily: 'ui-monospace, monospace', fontSize: 10, color: '#52525b' }}
      >
        <span className="inline-flex min-w-0 items-center gap-1 truncate">
          <FilePdfIcon size={12} aria-hidden />
          {label}
        </span>
        <span className="shrink-0">{status}</span>
      </div>
      {blocks.map((block, i) => {
        const [x0, y0, x1, y1] = rectOr(block.bbox, TEXT_BLOCK_RECT);
        return (
          <div
            key={block.id ?? i}
            className="pdf-text-block"
            title={hint}
            {...blockHandlers(block, onBlockClick)}
            style={{
              position: 'absolute',
              left: pct(x0),
              top: pct(y0),
              width: pct(Math.max(0.1, x1 - x0)),
              minHeight: pct(Math.max(0.03, y1 - y0)),
              fontSize: 11,
              lineHeight: 1.38,
              color: '#1e293b',
              padding: '2px 4px',
              cursor: 'inherit',
            }}
          >
            {typeof block.text === 'string' ? block.text : ''}
          </div>
        );
      })}
    </>
  );
});
