import { memo } from 'react';
import { blockHandlers, pct, type BlockLayerProps } from './pageBlockHandlers';
import { rectOr } from './stageGeometry';
import type { PageRect } from './paperRecords';

const AREA_RECT: PageRect = [0, 0, 0, 0];

// Over the page image: a transparent clickable area at each text block. Not a <button>: the style
// sheet gives buttons a 44-pixel touch height, which would stack the areas of short lines.
export const BlockAreas = memo(function BlockAreas({ blocks, hint, onBlockClick }: BlockLayerProps) {
  return (
    <>
      {blocks.map((block, i) => {
        const [x0, y0, x1, y1] = rectOr(block.bbox, AREA_RECT);
        return (
          <div
            key={block.id ?? i}
            className="pdf-block-area"
            title={hint}
            aria-label={typeof block.text === 'string' && block.text ? block.text.slice(0, 80) : `Bloco ${i + 1}`}
            {...blockHandlers(block, onBlockClick)}
            style={{
              position: 'absolute',
              left: pct(x0),
              top: pct(y0),
              width: pct(Math.max(0.04, x1 - x0)),
              height: pct(Math.max(0.02, y1 - y0)),
              cursor: 'inherit',
            }}
          />
        );
      })}
    </>
  );
});
