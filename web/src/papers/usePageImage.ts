// The service's image of one page of a paper that holds its PDF: fetched once per page, kept for
// the stage's life and released with it. A page answered after another was asked shows nothing.
import { useEffect, useRef, useState } from 'react';
import { papersApi } from './papersApi';
import { browserObjectUrls, createPageImageCache, type PageImageCache } from './pageImageCache';
import type { PaperReview } from './paperRecords';

export function usePageImage(paperId: PaperReview['id'], hasPdf: boolean, page: number): { image: string | null; imageLoading: boolean } {
  const [image, setImage] = useState<string | null>(null);
  const [imageLoading, setImageLoading] = useState(false);
  const cacheRef = useRef<PageImageCache | null>(null);
  const cache = () => (cacheRef.current ??= createPageImageCache(browserObjectUrls));
  useEffect(
    () => () => {
      cacheRef.current?.release();
      cacheRef.current = null;
    },
    [],
  );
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
      .load(key, () => papersApi.getPaperPageImageBlob(paperId, page, 2))
      .then((url) => {
        if (!current) return;
        setImage(url);
        setImageLoading(false);
      });
    return () => {
      current = false;
    };
  }, [paperId, hasPdf, page]);
  return { image, imageLoading };
}
