import { useEffect } from 'react';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { BoardController, type BoardCollaborators, type BoardView } from './boardController';

/** The board controller of one page: read on mount, late answers dropped once the page is gone. */
export function useBoard(collaborators: BoardCollaborators): { view: BoardView; model: BoardController } {
  const model = useOwnedStore(() => new BoardController(collaborators));
  useEffect(() => {
    void model.load();
  }, [model]);
  const view = useStore(model);
  return { view, model };
}
