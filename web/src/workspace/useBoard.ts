import { useEffect, useState, useSyncExternalStore } from 'react';
import { BoardModel, type BoardCollaborators, type BoardView } from './boardMoves';

/** The board model of one page: read on mount, late answers dropped after unmount. */
export function useBoard(collaborators: BoardCollaborators): { view: BoardView; model: BoardModel } {
  const [model] = useState(() => new BoardModel(collaborators));
  useEffect(() => {
    model.start();
    void model.load();
    return () => model.dispose();
  }, [model]);
  const view = useSyncExternalStore(model.subscribe, model.getView);
  return { view, model };
}
