import { FilePdfIcon } from '@phosphor-icons/react';
import { memo } from 'react';
import { blockHandlers, pct, type BlockLayerProps } from './pageBlockHandlers';
import { rectOr } from './stageGeometry';
import type { PageRect } from './paperRecords';

const TEXT_BLOCK_RECT: PageRect = [0.06, 0.1, 0.94, 0.2];

interface TextPageProps extends BlockLayerProps {
  label: string;
  status: string;
}

// Without an image: the file's name and the page's state on top, each block's text at its place.
export const TextPage = memo(function TextPage({ blocks, label, status, hint, onBlockClick }: TextPageProps) {
  return (
    <>
      <div
        className="absolute inset-x-0 top-0 flex items-center justify-between gap-2 px-3 py-1.5"
        style={{ fontFamily: 'ui-monospace, monospace', fontSize: 10, color: '#52525b' }}
      >
        <span className="inline-flex min-w-0 items-center gap-1 truncate">
          <FilePdfIcon size={12} aria-hidden />
          {label}
        </span>
        <span className="shrink-0">{status}</span>
      </div>
      {blocks.map((block, i) => {
        const [x0, y0, x1, y1] = rectOr(block.bbox, TEXT_BLOCK_RECT);
        return (
          <div
            key={block.id ?? i}
            className="pdf-text-block"
            title={hint}
            {...blockHandlers(block, onBlockClick)}
            style={{
              position: 'absolute',
              left: pct(x0),
              top: pct(y0),
              width: pct(Math.max(0.1, x1 - x0)),
              minHeight: pct(Math.max(0.03, y1 - y0)),
              fontSize: 11,
              lineHeight: 1.38,
              color: '#1e293b',
              padding: '2px 4px',
              cursor: 'inherit',
            }}
          >
            {typeof block.text === 'string' ? block.text : ''}
          </div>
        );
      })}
    </>
  );
});
