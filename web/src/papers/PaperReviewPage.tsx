// The paper review page: the library (new paper, depth, list) beside the selected paper's detail,
// both held by the library's controller, and the studio that opens over them.
import { useEffect, useMemo, useRef, type FormEvent } from 'react';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { useDialog } from '../core/useDialog';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { PaperDetail, type StudioLinks } from './PaperDetail';
import { NewPaperCard, PaperList } from './PaperLibrary';
import { PaperLibraryController, readyPaper } from './paperLibraryController';
import { papersApi } from './papersApi';
import type { PaperId } from './paperRecords';
import { PaperStudio } from './PaperStudio';
import { usePaperStudio } from './usePaperStudio';
import { prerequisiteZoomRequest } from './zoomRequest';

export default function PaperReviewPage() {
  const { dialog, showAlert, showConfirm, handleConfirm, handleCancel } = useDialog();
  const dialogs = useLatest({ showAlert, showConfirm });
  const library = useOwnedStore(
    () =>
      new PaperLibraryController({
        api: papersApi,
        alert: (text) => dialogs().showAlert(text),
        confirm: (text, options) => dialogs().showConfirm(text, options),
      }),
  );
  const { list, listLoading, selection, detail, busy, arxivText, depth, regenerating, arrived } = useStore(library);
  const paper = readyPaper(detail);
  const detailColumn = useRef<HTMLDivElement>(null);

  // Strict mode reads twice; only the newest list read lands.
  useEffect(() => {
    void library.reload();
  }, [library]);

  // Below the large breakpoint the detail sits under the library: a pick there brings it into view.
  const pickFromLibrary = (id: PaperId) => {
    library.select(id);
    if (window.innerWidth < 1024) detailColumn.current?.scrollIntoView?.({ block: 'start', behavior: 'smooth' });
  };

  // The paper studio's state and overlay mount here: `studio` gives the detail its buttons (open at
  // a section and tab, prerequisite zoom, study track).
  const paperStudio = usePaperStudio({ library, paper, showAlert });
  const { open: openStudio, askZoom, createTrack, creatingTrackKeys } = paperStudio;
  const studio = useMemo<StudioLinks>(
    () => ({
      open: openStudio,
      askPrerequisiteZoom: (concept) => {
        openStudio(0, 'aula');
        void askZoom(prerequisiteZoomRequest(concept));
      },
      createTrack: (concept) => void createTrack({ concept_name: concept.name, why_needed: concept.why_needed ?? '', domain: concept.domain ?? '' }),
      creatingTrackKeys,
    }),
    [openStudio, askZoom, createTrack, creatingTrackKeys],
  );
  const studioOverlay = paperStudio.isOpen && paper ? <PaperStudio studio={paperStudio} paper={paper} notice={arrived?.text ?? null} /> : null;

  return (
    <div className="grid grid-cols-1 gap-4 lg:grid-cols-12">
      <div className="flex min-w-0 flex-col gap-4 lg:col-span-4">
        <NewPaperCard
          busy={busy}
          arxivText={arxivText}
          depth={depth}
          onArxivTextChange={library.setArxivText}
          onDepthChange={library.setDepth}
          onUpload={library.upload}
          onImport={(event: FormEvent<HTMLFormElement>) => {
            event.preventDefault();
            return library.importArxiv();
          }}
        />
        <PaperList papers={list} loading={listLoading} selectedId={selection} onSelect={pickFromLibrary} />
      </div>
      <div ref={detailColumn} className="min-w-0 scroll-mt-20 lg:col-span-8">
        <PaperDetail
          paper={paper}
          loading={detail.kind === 'loading'}
          failed={detail.kind === 'failed'}
          onRetry={library.retryDetail}
          regenerating={paper !== null && regenerating.has(String(paper.id))}
          onRegenerate={library.regenerate}
          onDelete={library.remove}
          studio={studio}
        />
      </div>
      {studioOverlay}
      <ConfirmDialog dialog={dialog} onConfirm={handleConfirm} onCancel={handleCancel} />
    </div>
  );
}
