// Where dictated text goes in a field: at the selection (replacing it), with a single blank between
// it and its neighbours unless white space is already there.

export interface TextSelection {
  start: number;
  end: number;
}

export interface DictatedInsertion {
  value: string;
  /** The caret position right after the inserted piece (its trailing blank included). */
  cursor: number;
}

const WHITE_SPACE = /\s/;

function clamp(position: number, length: number): number {
  if (!Number.isFinite(position)) return length;
  return Math.min(Math.max(Math.trunc(position), 0), length);
}

export function insertDictatedText(
  value: string,
  dictated: string,
  selection?: TextSelection | null,
): DictatedInsertion {
  const start = selection ? clamp(selection.start, value.length) : value.length;
  const end = selection ? Math.max(start, clamp(selection.end, value.length)) : value.length;
  const before = value.slice(0, start);
  const after = value.slice(end);
  const text = dictated.trim();
  // Nothing heard: the field, its selection included, stays as it is.
  if (text === '') return { value, cursor: end };

  const lead = before !== '' && !WHITE_SPACE.test(before[before.length - 1]) ? ' ' : '';
  const trail = after !== '' && !WHITE_SPACE.test(after[0]) ? ' ' : '';
  const piece = lead + text + trail;
  return { value: before + piece + after, cursor: before.length + piece.length };
}
