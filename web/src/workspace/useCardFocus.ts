import { useCallback, useLayoutEffect, useState } from 'react';

/** Where the focus lands on a card: its move handle (so the next arrow key moves it on) or the tile. */
export type CardFocusPart = 'handle' | 'tile';

interface FollowedCard {
  id: string;
  part: CardFocusPart;
}

function tileOf(id: string): HTMLElement | null {
  for (const tile of document.querySelectorAll<HTMLElement>('[data-board-card]')) {
    if (tile.getAttribute('data-board-card') === id) return tile;
  }
  return null;
}

/**
 * Keeps the keyboard focus on a card that is drawn afresh: a card moved with the keyboard or a
 * menu lands in another column as a new tile, and a created card appears where the form was.
 * While its move is in flight the tile holds the focus (the handle is disabled then); once it
 * has landed the chosen part takes it. `columns` is what redraws the tiles.
 */
export function useCardFocus(columns: unknown): (id: string, part: CardFocusPart) => void {
  const [followed, setFollowed] = useState<FollowedCard | null>(null);

  useLayoutEffect(() => {
    if (!followed) return;
    const tile = tileOf(followed.id);
    if (!tile) return;
    if (tile.getAttribute('aria-busy') === 'true') {
      if (!tile.contains(document.activeElement)) tile.focus();
      return;
    }
    const handle = followed.part === 'handle' ? tile.querySelector<HTMLButtonElement>('[data-card-handle]:not(:disabled)') : null;
    (handle ?? tile).focus();
    setFollowed(null);
  }, [followed, columns]);

  return useCallback((id: string, part: CardFocusPart) => setFollowed({ id, part }), []);
}
