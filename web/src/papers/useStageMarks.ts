// The user's marks as the stage last changed them, until the paper brings a newer list. Every change
// is shown at once and handed to the page to keep.
import { useCallback, useRef } from 'react';
import { useLatest } from '../core/useLatest';
import { addUserAnnotation, removeUserAnnotation, type AnnotationFields } from './paperAnnotations';
import type { UserAnnotation } from './paperRecords';

const EMPTY: readonly UserAnnotation[] = [];

/** `where` tells the page and colour a new mark takes, read when the mark is made. */
export function useStageMarks(
  given: readonly UserAnnotation[] | null | undefined,
  onUpdate: (list: UserAnnotation[]) => void,
  where: () => { page: number; color: string },
) {
  const list = Array.isArray(given) ? given : EMPTY;
  const marksRef = useRef({ given: list, list });
  if (marksRef.current.given !== list) marksRef.current = { given: list, list };

  const changeMarks = useCallback(
    (next: UserAnnotation[]) => {
      marksRef.current = { ...marksRef.current, list: next };
      onUpdate(next);
    },
    [onUpdate],
  );
  const latestWhere = useLatest(where);
  const addMark = useCallback(
    (fields: AnnotationFields) => changeMarks(addUserAnnotation(marksRef.current.list, fields, { ...latestWhere()(), now: new Date() })),
    [changeMarks, latestWhere],
  );
  const eraseMark = useCallback((id: string) => changeMarks(removeUserAnnotation(marksRef.current.list, id)), [changeMarks]);
  /** Changes the latest list with a rule of the marks (undo, clear a page). */
  const reviseMarks = useCallback((revise: (list: readonly UserAnnotation[]) => UserAnnotation[]) => changeMarks(revise(marksRef.current.list)), [changeMarks]);

  return { userMarks: marksRef.current.list, addMark, eraseMark, reviseMarks };
}
