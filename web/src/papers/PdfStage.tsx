// One page of a paper at a time, under the lecturer's camera, with the lecturer's marks, the margin
// notes and the user's annotation tools. The page is the service's image of it when the service holds
// the PDF, else its text blocks laid out at their places.
import { useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { papersApi } from './papersApi';
import { isNative } from '../core/config';
import { BlockAreas } from './BlockAreas';
import { LectureStrip } from './LectureStrip';
import { MarginNotes } from './MarginNotes';
import { NoteComposer } from './NoteComposer';
import { browserObjectUrls } from './pageImageCache';
import {
  clearPageAnnotations,
  dragBox,
  drawsOnPage,
  PAPER_COLOURS,
  toolCursor,
  toolOf,
  undoUserAnnotation,
  userMarksOn,
  type PaperColour,
  type PaperToolKey,
  type PaperZoomRequest,
} from './paperAnnotations';
import type { PageBlock, PaperReview, PaperSection, PresentationAction, PresentationStep, UserAnnotation } from './paperRecords';
import { documentRawPdfHost, offerRawPdf, rawPdfFileName } from './rawPdf';
import { inkBoxHeight, lecturerMarksOn, limitPage, marginEntries, PAGE_WIDTH_PX, pageCountOf, pageRecordOf, zoomIn, zoomOut } from './stageGeometry';
import { DragBox, InkMarks, LecturerMarks, LiveStroke, UserMarks } from './StageMarks';
import { StageToolbar } from './StageToolbar';
import { TextPage } from './TextPage';
import { usePageGestures } from './usePageGestures';
import { usePageImage } from './usePageImage';
import { useStageCamera } from './useStageCamera';
import { useStageMarks } from './useStageMarks';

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

const EMPTY: readonly never[] = [];
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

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
  const [marksShown, setMarksShown] = useState(true);
  const [tool, setTool] = useState<PaperToolKey>('pan');
  const [colour, setColour] = useState<PaperColour>(PAPER_COLOURS[0]);
  const { page, zoom, drawnZoom, setZoom, following, turnPage, focusLecturer, scrollerRef, pageRef } = useStageCamera({
    pagesMeta: paper.pages_meta,
    pageCount,
    step,
    stepKey: `${activeSection?.id ?? ''}|${stepIndex}|${step?.id ?? ''}`,
    activeZoomAction,
    firstPage: () => startPage(step, activeSection, pageCount),
  });

  const record = pageRecordOf(paper.pages_meta, page);
  const blocks = record.blocks as readonly PageBlock[];
  const boxHeight = inkBoxHeight(record);
  const hasPdf = paper.has_pdf === true;

  const { userMarks, addMark, eraseMark, reviseMarks } = useStageMarks(paper.user_annotations, onUpdateUserAnnotations, () => ({ page, color: colour.hex }));
  const { gesture, noteRect, cancelNote, saveNote, onBlockClick, pageHandlers } = usePageGestures({
    tool,
    page,
    blocks,
    scrollerRef,
    pageRef,
    addMark,
    onZoom: onTriggerCognitiveZoom,
  });

  const paperId = paper.id;
  const { image, imageLoading } = usePageImage(paperId, hasPdf, page);

  // Raw files offered by this stage, released with it.
  const rawUrls = useRef<string[]>([]);
  useEffect(
    () => () => {
      for (const url of rawUrls.current.splice(0)) browserObjectUrls.revoke(url);
    },
    [],
  );
  const openRawPdf = async () => {
    try {
      const blob = await papersApi.getPaperPdfBlob(paperId);
      if (!(blob instanceof Blob) || !scrollerRef.current) return;
      const url = browserObjectUrls.create(blob);
      rawUrls.current.push(url);
      offerRawPdf(documentRawPdfHost(isNative), url, rawPdfFileName(paper));
    } catch {
      // The raw file is a convenience: a failure changes nothing on the stage.
    }
  };

  const lecturerMarks = useMemo(() => lecturerMarksOn(step, activeZoomAction, page, marksShown), [step, activeZoomAction, page, marksShown]);
  const margin = useMemo(() => marginEntries(lecturerMarks, userMarksOn(userMarks as UserAnnotation[], page).filter((m) => m.kind === 'note')), [
    lecturerMarks,
    userMarks,
    page,
  ]);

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
        onUndo={() => reviseMarks(undoUserAnnotation)}
        onClearPage={() => reviseMarks((list) => clearPageAnnotations(list, page))}
      />
      {noteRect ? <NoteComposer paperId={paperId} colour={colour.hex} onSave={saveNote} onCancel={cancelNote} /> : null}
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
            {...pageHandlers}
          >
            {image ? (
              <>
                <img
                  src={image}
                  alt={`Página ${page} do PDF`}
                  draggable={false}
                  style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', pointerEvents: 'none' }}
                />
                <BlockAreas blocks={blocks} hint={hint} onBlockClick={onBlockClick} />
              </>
            ) : (
              <TextPage
                blocks={blocks}
                label={fileLabel}
                status={imageLoading ? 'Renderizando PDF...' : `Página ${page} de ${pageCount}`}
                hint={hint}
                onBlockClick={onBlockClick}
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
