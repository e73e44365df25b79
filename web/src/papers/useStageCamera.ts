// The stage's camera: the page shown, the zoom, whether it follows the lecture, and the scroll that
// frames a rect of the page. The lecture's steps and a zoom's actions move it; so do the page
// buttons, the lecturer's focus and Ctrl/Meta + wheel.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useIsMobile } from '../core/useIsMobile';
import { useLatest } from '../core/useLatest';
import { cameraRect, focusCameraRect, limitPage, narrowFit, pageRecordOf, scrollTarget, wheelZoom } from './stageGeometry';
import type { PaperReview, PresentationAction, PresentationStep, PageRect } from './paperRecords';

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export interface StageCameraOptions {
  pagesMeta: PaperReview['pages_meta'];
  pageCount: number;
  step: PresentationStep | null;
  /** Changes with the step only, not with a new copy of the same record. */
  stepKey: string;
  activeZoomAction: PresentationAction | null | undefined;
  firstPage: () => number;
}

export function useStageCamera({ pagesMeta, pageCount, step, stepKey, activeZoomAction, firstPage }: StageCameraOptions) {
  const [page, setPage] = useState(firstPage);
  const [zoom, setZoom] = useState(1);
  const [following, setFollowing] = useState(true);
  const [cameraTick, setCameraTick] = useState(0);
  const scrollerRef = useRef<HTMLDivElement>(null);
  const pageRef = useRef<HTMLDivElement>(null);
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
  // What the last committed render drew, read by the camera's effects and frames.
  const latest = useLatest({ page, zoom: drawnZoom, following, pageCount, step });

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
      const target = scrollTarget(rect, latest().zoom, pageRecordOf(pagesMeta, latest().page), {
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
  }, [cameraTick, pagesMeta, latest]);

  // Rule 1: the lecture moves the page and the camera while the stage follows it.
  useEffect(() => {
    const { following: follows, step: current, pageCount: count, page: shown } = latest();
    if (!follows || !current) return;
    const target = limitPage(current.page, count);
    if (target !== null && target !== shown) setPage(target);
    requestCamera(cameraRect(current.camera));
    // Only a change of step moves the camera, not a new copy of the same record.
  }, [stepKey, requestCamera, latest]);

  // Rule 2: a zoom's action applies whatever the follow flag, anew for every new action object.
  useEffect(() => {
    if (!activeZoomAction) return;
    if (finite(activeZoomAction.page) && activeZoomAction.page >= 1) {
      setPage(limitPage(activeZoomAction.page, latest().pageCount) ?? latest().page);
    }
    requestCamera(cameraRect(activeZoomAction.camera));
  }, [activeZoomAction, requestCamera, latest]);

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

  return { page, zoom, drawnZoom, setZoom, following, turnPage, focusLecturer, scrollerRef, pageRef };
}
