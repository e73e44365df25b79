// The paper review page: the library (new paper, depth, list) beside the selected paper's detail.
// The whole page state lives here; the studio's state joins it at the marked place below.
import { useCallback, useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { api } from '../core/api';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { failureText } from '../core/failureText';
import { useDialog } from '../core/useDialog';
import { PaperDetail, type StudioLinks } from './PaperDetail';
import { NewPaperCard, PaperList } from './PaperLibrary';
import { asPaperList, PAPER_TEXTS, selectPaperId } from './paperLibrary';
import { DEFAULT_PAPER_LEVEL, type PaperId, type PaperReview } from './paperRecords';
import { PaperStudio } from './PaperStudio';
import { usePaperStudio } from './usePaperStudio';
import { prerequisiteZoomRequest } from './zoomRequest';

export default function PaperReviewPage() {
  const { dialog, showAlert, showConfirm, handleConfirm, handleCancel } = useDialog();
  const [papers, setPapers] = useState<PaperReview[]>([]);
  const [selectedId, setSelectedId] = useState<PaperId | null>(null);
  const [detail, setDetail] = useState<PaperReview | null>(null);
  const [listLoading, setListLoading] = useState(true);
  const [detailLoading, setDetailLoading] = useState(false);
  const [detailFailed, setDetailFailed] = useState(false);
  const [busy, setBusy] = useState(false);
  const [arxivText, setArxivText] = useState('');
  const [depth, setDepth] = useState(DEFAULT_PAPER_LEVEL);
  // The papers whose lecture is being generated again: each shows its own state.
  const [regenerating, setRegenerating] = useState<ReadonlySet<PaperId>>(() => new Set());

  // Mirrors read by the handlers between renders: the selection (a detail answer for a paper no
  // longer selected is dropped), the detail and whether it failed, the list, the busy guard and
  // whether the page is still mounted.
  const selected = useRef<PaperId | null>(null);
  const detailNow = useRef<PaperReview | null>(null);
  const failedNow = useRef(false);
  const detailRequest = useRef(0);
  const papersNow = useRef<PaperReview[]>([]);
  const regeneratingNow = useRef<ReadonlySet<PaperId>>(new Set());
  const busyNow = useRef(false);
  const live = useRef(true);
  const detailColumn = useRef<HTMLDivElement>(null);
  // Tells the studio that a paper was loaded (its quiz answers and result come from the record).
  const paperLoaded = useRef<(paper: PaperReview | null) => void>(() => {});

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const alert = useCallback(
    (error: unknown, fallback: string) => {
      if (live.current) void showAlert(failureText(error, fallback));
    },
    [showAlert],
  );

  const replaceList = useCallback((list: PaperReview[]) => {
    papersNow.current = list;
    setPapers(list);
  }, []);

  const markFailed = useCallback((failed: boolean) => {
    failedNow.current = failed;
    setDetailFailed(failed);
  }, []);

  const showDetail = useCallback((paper: PaperReview | null) => {
    detailNow.current = paper;
    setDetail(paper);
    paperLoaded.current(paper);
  }, []);

  // Only the selected paper's load changes the detail: a load for another paper (a regeneration
  // that ends after the user moved on) starts nothing, and a later load supersedes an earlier one.
  const loadPaperDetail = useCallback(
    async (id: PaperId) => {
      if (selected.current !== id) return;
      const request = ++detailRequest.current;
      const current = () => live.current && request === detailRequest.current && selected.current === id;
      setDetailLoading(true);
      markFailed(false);
      try {
        const paper = (await api.getPaperReview(id)) as PaperReview;
        if (current()) showDetail(paper && typeof paper === 'object' ? paper : null);
      } catch (error) {
        if (current()) {
          markFailed(true);
          alert(error, PAPER_TEXTS.detailFailed);
        }
      } finally {
        if (current()) setDetailLoading(false);
      }
    },
    [alert, markFailed, showDetail],
  );

  /**
   * Changes the selection. A new selection drops the detail of the paper before it at once (so
   * nothing of it shows or acts under the new one) and loads its own; none empties the detail.
   * Choosing the selected paper again loads it once more when its detail failed.
   */
  const select = useCallback(
    (id: PaperId | null) => {
      if (id === selected.current) {
        if (id !== null && failedNow.current) void loadPaperDetail(id);
        return;
      }
      selected.current = id;
      setSelectedId(id);
      if (detailNow.current !== null && String(detailNow.current.id) !== id) showDetail(null);
      if (id === null) {
        detailRequest.current += 1;
        setDetailLoading(false);
        markFailed(false);
      } else {
        void loadPaperDetail(id);
      }
    },
    [loadPaperDetail, markFailed, showDetail],
  );

  // Below the large breakpoint the detail sits under the library: a pick there brings it into view.
  const pickFromLibrary = useCallback(
    (id: PaperId) => {
      select(id);
      if (window.innerWidth < 1024) detailColumn.current?.scrollIntoView?.({ block: 'start', behavior: 'smooth' });
    },
    [select],
  );

  const loadPaperList = useCallback(
    async (preferred?: PaperId | null) => {
      setListLoading(true);
      try {
        const list = asPaperList(await api.listPaperReviews());
        if (!live.current) return;
        replaceList(list);
        select(selectPaperId(list, preferred, selected.current));
      } catch (error) {
        alert(error, PAPER_TEXTS.listFailed);
      } finally {
        if (live.current) setListLoading(false);
      }
    },
    [alert, replaceList, select],
  );

  useEffect(() => {
    void loadPaperList();
  }, [loadPaperList]);

  // A new paper from either way in: the list reloaded with it preferred, and it selected.
  const adopt = useCallback(
    async (created: unknown) => {
      const id = (created as PaperReview | null)?.id;
      const newId = id === null || id === undefined ? null : String(id);
      await loadPaperList(newId);
      if (newId !== null && live.current) select(newId);
    },
    [loadPaperList, select],
  );

  const uploadPaper = useCallback(
    async (file: File) => {
      if (busyNow.current) return;
      busyNow.current = true;
      setBusy(true);
      try {
        await adopt(await api.uploadPaperReview(file, { level: depth }));
      } catch (error) {
        alert(error, PAPER_TEXTS.uploadFailed);
      } finally {
        busyNow.current = false;
        if (live.current) setBusy(false);
      }
    },
    [adopt, alert, depth],
  );

  const importArxivPaper = useCallback(
    async (event: FormEvent<HTMLFormElement>) => {
      event.preventDefault();
      const arxiv = arxivText.trim();
      if (!arxiv || busyNow.current) return;
      busyNow.current = true;
      setBusy(true);
      try {
        const created = await api.importArxivPaperReview({ arxiv, level: depth });
        if (live.current) setArxivText('');
        await adopt(created);
      } catch (error) {
        alert(error, PAPER_TEXTS.importFailed);
      } finally {
        busyNow.current = false;
        if (live.current) setBusy(false);
      }
    },
    [adopt, alert, arxivText, depth],
  );

  const deletePaper = useCallback(
    async (id: PaperId) => {
      const confirmed = await showConfirm(PAPER_TEXTS.deleteConfirm, {
        title: PAPER_TEXTS.deleteTitle,
        confirmLabel: PAPER_TEXTS.deleteLabel,
        destructive: true,
      });
      if (!confirmed || !live.current) return;
      try {
        await api.deletePaperReview(id);
        if (!live.current) return;
        const remaining = papersNow.current.filter((paper) => String(paper.id) !== String(id));
        replaceList(remaining);
        select(remaining.length > 0 ? String(remaining[0].id) : null);
      } catch (error) {
        alert(error, PAPER_TEXTS.deleteFailed);
      }
    },
    [alert, replaceList, select, showConfirm],
  );

  // The paper whose detail asked: it is the selected one, or nothing happens.
  const regenerateLecture = useCallback(
    async (id: PaperId) => {
      if (id !== selected.current || regeneratingNow.current.has(id)) return;
      const mark = (on: boolean) => {
        const next = new Set(regeneratingNow.current);
        if (on) next.add(id);
        else next.delete(id);
        regeneratingNow.current = next;
        if (live.current) setRegenerating(next);
      };
      mark(true);
      try {
        await api.regeneratePaperReview(id);
        await loadPaperDetail(id);
        const list = await api.listPaperReviews();
        if (Array.isArray(list) && live.current) replaceList(asPaperList(list));
      } catch (error) {
        alert(error, PAPER_TEXTS.regenerateFailed);
      } finally {
        mark(false);
      }
    },
    [alert, loadPaperDetail, replaceList],
  );

  // The paper studio's state and overlay mount here: `studio` gives the detail its buttons (open at
  // a section and tab, prerequisite zoom, study track).
  const paperStudio = usePaperStudio({ paper: detail, setPaper: setDetail, reloadList: loadPaperList, showAlert });
  paperLoaded.current = paperStudio.paperLoaded;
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
  const studioOverlay = paperStudio.isOpen && detail ? <PaperStudio studio={paperStudio} paper={detail} /> : null;

  return (
    <div className="grid grid-cols-1 gap-4 lg:grid-cols-12">
      <div className="flex min-w-0 flex-col gap-4 lg:col-span-4">
        <NewPaperCard
          busy={busy}
          arxivText={arxivText}
          depth={depth}
          onArxivTextChange={setArxivText}
          onDepthChange={setDepth}
          onUpload={uploadPaper}
          onImport={importArxivPaper}
        />
        <PaperList papers={papers} loading={listLoading} selectedId={selectedId} onSelect={pickFromLibrary} />
      </div>
      <div ref={detailColumn} className="min-w-0 scroll-mt-20 lg:col-span-8">
        <PaperDetail
          paper={detail}
          loading={detailLoading}
          failed={detailFailed}
          onRetry={() => selectedId !== null && void loadPaperDetail(selectedId)}
          regenerating={detail !== null && regenerating.has(String(detail.id))}
          onRegenerate={regenerateLecture}
          onDelete={deletePaper}
          studio={studio}
        />
      </div>
      {studioOverlay}
      <ConfirmDialog dialog={dialog} onConfirm={handleConfirm} onCancel={handleCancel} />
    </div>
  );
}
