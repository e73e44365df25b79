import type { KeyboardEvent, MouseEvent } from 'react';
import type { PageBlock } from './paperRecords';

export type BlockActivation = 'click' | 'key';

export interface BlockLayerProps {
  blocks: readonly PageBlock[];
  hint: string;
  onBlockClick: (block: PageBlock, by: BlockActivation) => void;
}

export const pct = (v: number) => `${v * 100}%`;

// A block answers a click and, for the keyboard, Enter and Space; the click goes no further than it.
export function blockHandlers(block: PageBlock, onBlockClick: BlockLayerProps['onBlockClick']) {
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
