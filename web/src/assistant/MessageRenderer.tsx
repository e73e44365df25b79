import { Fragment, memo, useMemo, useState, type ReactNode } from 'react';
import { SHOW_MORE_TEXT } from '../core/useShownSlice';
import { A2uiBlock } from './A2uiBlock';
import { CardListBlock } from './CardListBlock';
import {
  barFill,
  clampPercent,
  classifyReplyLine,
  eventTypeColour,
  formatCount,
  inlinePieces,
  parseReplyBlocks,
  REPLY_PART_CHARS,
  replyPart,
} from './replyBlocks';

export interface MessageRendererProps {
  /** Text in the reply line format: assistant replies, read-tool results, card descriptions. */
  content?: string | null;
}

const oneLine = 'min-w-0 overflow-hidden text-ellipsis whitespace-nowrap';

/** A line's inline marks as React text and elements: bold, code and http(s) links. */
export function renderInline(text: string): ReactNode[] {
  return inlinePieces(text).map((piece, i) => {
    switch (piece.kind) {
      case 'bold':
        return <strong key={i} style={{ fontWeight: 600 }}>{piece.text}</strong>;
      case 'code':
        return (
          <code key={i} style={{ fontSize: 11, background: 'var(--color-neutral-800)', borderRadius: 4, padding: '1px 5px' }}>
            {piece.text}
          </code>
        );
      case 'link':
        return (
          <a
            key={i}
            href={piece.href}
            target="_blank"
            rel="noopener noreferrer"
            title={piece.href}
            className="underline"
            style={{ color: 'var(--color-accent-300)', wordBreak: 'break-all' }}
          >
            {piece.text}
          </a>
        );
      default:
        return <Fragment key={i}>{piece.text}</Fragment>;
    }
  });
}

/** One line of a text block, by its shape. */
export function renderReplyLine(line: string, isLast: boolean): ReactNode {
  const shape = classifyReplyLine(line);
  switch (shape.kind) {
    case 'empty':
      return <br />;
    case 'hidden':
      return null;
    case 'rule':
      return <hr className="n-rule my-2" />;
    case 'heading':
      return (
        <div role="heading" aria-level={shape.level + 2} className="mt-2 mb-1" style={{ fontSize: shape.level <= 2 ? 13 : 12, fontWeight: 500, color: 'var(--color-accent-200)' }}>
          {renderInline(shape.text)}
        </div>
      );
    case 'banner':
      return (
        <div className="my-1 uppercase" style={{ letterSpacing: '0.14em', fontSize: 11.5, color: 'var(--color-accent-300)' }}>
          {shape.mark} {shape.text}
        </div>
      );
    case 'bar': {
      const percent = clampPercent(shape.percent);
      return (
        <div className="my-1.5" data-shape="bar">
          <div className="flex items-baseline justify-between gap-3" style={{ fontSize: 12 }}>
            <span className={oneLine}>{shape.label}</span>
            <span className="shrink-0 tabular-nums" style={{ color: 'var(--color-neutral-300)' }}>
              {formatCount(shape.current)}/{formatCount(shape.max)} · {formatCount(shape.percent)}%
            </span>
          </div>
          <div
            className="n-bar mt-1"
            role="meter"
            aria-label={shape.label}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={percent}
          >
            <span style={{ width: `${percent}%`, background: barFill(shape.label) }} />
          </div>
        </div>
      );
    }
    case 'chips':
      return (
        <div className="my-1 flex flex-wrap gap-1.5">
          {shape.chips.map((chip, i) => (
            <span key={i} className="n-chip">
              <span aria-hidden="true">{chip.mark}</span>
              <span style={{ letterSpacing: '0.08em', color: 'var(--color-neutral-400)' }}>{chip.letters}</span>
              <span className="tabular-nums" style={{ fontWeight: 600 }}>{chip.value}</span>
            </span>
          ))}
        </div>
      );
    case 'event': {
      const colour = eventTypeColour(shape.type);
      return (
        <div className="my-0.5 flex items-center gap-2" style={{ fontSize: 12 }}>
          <span className="shrink-0 font-mono" style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>{shape.time}</span>
          <span
            className="shrink-0"
            style={{ fontSize: 10.5, letterSpacing: '0.04em', padding: '1px 7px', borderRadius: 6, color: colour, background: `color-mix(in srgb, ${colour} 16%, transparent)` }}
          >
            {shape.type}
          </span>
          {shape.detail ? <span className={oneLine} title={shape.detail}>{shape.detail}</span> : null}
        </div>
      );
    }
    case 'points':
      return (
        <div className="my-0.5 flex items-center gap-2" style={{ fontSize: 12 }}>
          <span className="shrink-0 tabular-nums" style={{ fontWeight: 600, color: shape.points < 0 ? 'var(--bad)' : 'var(--ok)' }}>
            {shape.points >= 0 ? '+' : ''}
            {shape.points} pontos
          </span>
          {shape.rest ? <span className={oneLine} title={shape.rest}>{shape.rest}</span> : null}
        </div>
      );
    case 'bullet':
      return <div style={{ paddingLeft: 12 }}>{renderInline(shape.text)}</div>;
    default:
      return (
        <>
          {renderInline(shape.text)}
          {isLast ? null : <br />}
        </>
      );
  }
}

const TextBlock = memo(function TextBlock({ lines }: { lines: string[] }) {
  return (
    <div>
      {lines.map((line, i) => (
        <Fragment key={i}>{renderReplyLine(line, i === lines.length - 1)}</Fragment>
      ))}
    </div>
  );
});

// Renders one text of the reply line format. Never throws; everything unknown shows as text. A long
// text draws its first part, and "Mostrar mais" doubles what is drawn, so the work follows what
// shows, not what the service sent.
export const MessageRenderer = memo(function MessageRenderer({ content }: MessageRendererProps) {
  const [limit, setLimit] = useState(REPLY_PART_CHARS);
  const text = content ?? '';
  const part = replyPart(text, limit);
  const blocks = useMemo(() => parseReplyBlocks(part), [part]);
  return (
    <div className="flex min-w-0 flex-col gap-2 break-words" style={{ fontSize: 13.5, lineHeight: 1.55 }}>
      {blocks.map((block, i) => {
        if (block.type === 'card_list') return <CardListBlock key={i} title={block.title} items={block.items} />;
        if (block.type === 'a2ui') return <A2uiBlock key={i} kind={block.kind} json={block.json} />;
        return <TextBlock key={i} lines={block.lines} />;
      })}
      {part.length < text.length ? (
        <button type="button" className="n-btn n-btn-ghost self-start" onClick={() => setLimit((shown) => shown * 2)}>
          {SHOW_MORE_TEXT}
        </button>
      ) : null}
    </div>
  );
});

export default MessageRenderer;
