// Texts from the service draw in part when long: what draws first costs the same whatever the
// text's size, and "Mostrar mais" asks for the rest. Titles and names are cut short with their
// whole text on hover.
import { memo, useEffect, useState, type ReactNode } from 'react';
import { SHOW_MORE_TEXT } from './useShownSlice';

/** How much of a long plain text draws at first, in characters; each "Mostrar mais" doubles it. */
export const TEXT_PART_CHARS = 6000;

/** A title or a name longer than this is cut, with its whole text on hover. */
export const TITLE_CHARS = 140;

/** The text of a service field: absent is empty, anything else is turned into text. */
export function fieldText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

/** Where to cut `text` at or before `limit` without splitting a surrogate pair. */
export function safeCut(text: string, limit: number): number {
  if (limit >= text.length) return text.length;
  if (limit <= 0) return 0;
  const code = text.charCodeAt(limit - 1);
  return code >= 0xd800 && code <= 0xdbff ? limit - 1 : limit;
}

/** A title cut to `max` characters with "…", and the whole text when it was cut. */
export function cutTitle(value: unknown, max = TITLE_CHARS): { shown: string; whole: string | undefined } {
  const text = fieldText(value);
  if (text.length <= max) return { shown: text, whole: undefined };
  // The hover text is bounded too: a browser lays out the whole tooltip.
  return { shown: `${text.slice(0, safeCut(text, max - 1)).trimEnd()}…`, whole: text.slice(0, safeCut(text, TEXT_PART_CHARS)) };
}

/** A service title or name, cut at a sane length, with its whole text on hover. */
export function ShownTitle({ text, max }: { text: unknown; max?: number }) {
  const { shown, whole } = cutTitle(text, max);
  return whole === undefined ? <>{shown}</> : <span title={whole}>{shown}</span>;
}

function MoreButton({ onClick, inline }: { onClick: () => void; inline?: boolean }) {
  return (
    <button type="button" className={inline ? 'n-btn n-btn-ghost' : 'n-btn n-btn-ghost self-start'} onClick={onClick}>
      {SHOW_MORE_TEXT}
    </button>
  );
}

/** A service text drawn in part when long, with "Mostrar mais" for the rest. */
export function ShownText({ text }: { text: unknown }) {
  const whole = fieldText(text);
  const [limit, setLimit] = useState(TEXT_PART_CHARS);
  if (whole.length <= limit) return <>{whole}</>;
  return (
    <>
      {whole.slice(0, safeCut(whole, limit))}…{' '}
      <MoreButton inline onClick={() => setLimit((shown) => shown * 2)} />
    </>
  );
}

/**
 * Where the slice of `text` that starts at `start` ends: a budgeted reader (characters, formulas,
 * lines) answers an end after `start`, or `text.length`.
 */
export type PartEnd = (text: string, start: number) => number;

/** How a long text is drawn: where its first part ends, and its slices. */
export interface PartReader {
  /** The end of what draws before "Mostrar mais". */
  first: (text: string) => number;
  /** The end of each slice drawn in a task of its own, the first part's included. */
  slice: PartEnd;
}

export interface ShownParts {
  /** The slices drawn so far, as [start, end) pairs in order. */
  parts: ReadonlyArray<readonly [number, number]>;
  /** "Mostrar mais" while something is left and nothing is being drawn; null otherwise. */
  more: ReactNode;
  /** True when the drawn slices end before the text does. */
  cut: boolean;
}

interface PartsState {
  text: string;
  ends: number[];
  /** Where drawing stops: the first part's end, then after "Mostrar mais" the text's. */
  target: number;
}

function startParts(text: string, reader: PartReader): PartsState {
  const target = reader.first(text);
  return { text, ends: [Math.min(target, Math.max(1, reader.slice(text, 0)))], target };
}

/**
 * The slices of a long text to draw: one at once, the rest of the first part one slice a task,
 * and after "Mostrar mais" the rest of the text the same way, so the page answers between them.
 * A new text starts again from its first slice.
 */
export function useShownParts(text: string, reader: PartReader): ShownParts {
  const [state, setState] = useState(() => startParts(text, reader));
  const current = state.text === text ? state : startParts(text, reader);
  if (current !== state) setState(current);
  const last = current.ends[current.ends.length - 1];
  const cut = last < text.length;
  const drawing = last < current.target;

  useEffect(() => {
    if (!drawing) return;
    const timer = setTimeout(() => {
      setState((now) => {
        const from = now.ends[now.ends.length - 1];
        if (now.text !== text || from >= now.target) return now;
        const end = Math.min(now.target, Math.max(from + 1, reader.slice(text, from)));
        return { ...now, ends: [...now.ends, end] };
      });
    }, 0);
    return () => clearTimeout(timer);
  }, [drawing, last, text, reader]);

  const parts = current.ends.map((end, i) => [i === 0 ? 0 : current.ends[i - 1], end] as const);
  const more =
    cut && !drawing ? <MoreButton onClick={() => setState((now) => (now.text === text ? { ...now, target: text.length } : now))} /> : null;
  return { parts, more, cut };
}

/** One drawn part; memoised so drawing the next part leaves the earlier ones alone. */
const Part = memo(function Part({ text, start, end, render }: { text: string; start: number; end: number; render: (part: string) => ReactNode }) {
  return <>{render(text.slice(start, end))}</>;
});

/**
 * A long service text drawn part by part, each part through `render`. Used by readers whose drawing
 * has a cost of its own (formulas, lines); `reader` holds their budgets.
 */
export function ShownParts({
  text,
  reader,
  render,
  expandable = true,
}: {
  text: string;
  reader: PartReader;
  render: (part: string) => ReactNode;
  /** False inside a control (an option button): the first part and "…", without "Mostrar mais". */
  expandable?: boolean;
}) {
  const { parts, more, cut } = useShownParts(text, reader);
  return (
    <>
      {parts.map(([start, end]) => (
        <Part key={start} text={text} start={start} end={end} render={render} />
      ))}
      {cut && (
        <span className={expandable ? 'block' : undefined} aria-hidden="true">
          …
        </span>
      )}
      {expandable ? more : null}
    </>
  );
}

/** A plain reader: a first part of `first` characters, in slices of `slice`. */
export function charParts(first = TEXT_PART_CHARS, slice = first): PartReader {
  return { first: (text) => safeCut(text, first), slice: (text, start) => safeCut(text, start + slice) };
}
