// Where the parts of a long lesson-style text end. What draws before "Mostrar mais" holds at most
// the bounded piece's characters, `PART_FORMULAS` formulas and, for a text read line by line,
// `PART_LINES` lines; it draws in slices of a quarter of that, one a task, as the rest does after
// "Mostrar mais". So drawing costs the same whatever the whole text holds. Finding an end reads
// the part, not the text.
import { safeCut, TEXT_PART_CHARS, type PartReader } from '../../core/ShownText';
import { formulaSpans } from './mathSegments';

/** Formulas typeset in one part at most. */
export const PART_FORMULAS = 200;

/** Lines of a line-by-line text drawn in one part at most. */
export const PART_LINES = 400;

interface Budget {
  chars: number;
  formulas: number;
  lines: number;
}

const FIRST: Budget = { chars: TEXT_PART_CHARS, formulas: PART_FORMULAS, lines: PART_LINES };
const SLICE: Budget = { chars: TEXT_PART_CHARS / 4, formulas: PART_FORMULAS / 4, lines: PART_LINES / 4 };

const OPENERS = ['$$', '\\[', '\\(', '$'] as const;

// The end of the formula opened at `at`, or -1 when it never closes (as the segmenter reads it).
function formulaEnd(text: string, at: number): number {
  const pair = text.slice(at, at + 2);
  if (pair === '$$' || pair === '\\[' || pair === '\\(') {
    const closer = pair === '$$' ? '$$' : pair === '\\[' ? '\\]' : '\\)';
    const close = text.indexOf(closer, at + 3);
    if (close >= 0) return close + 2;
  }
  if (text[at] !== '$') return -1;
  for (let i = at + 1; i < text.length; i += 1) {
    if (text[i] === '\n') return -1;
    if (text[i] === '$') return i >= at + 2 ? i + 1 : -1;
  }
  return -1;
}

/**
 * The end of a part that starts at `at` and would end inside a run of text at `limit`: never inside
 * a formula. A formula that crosses `limit` goes to the next part; one that starts the part and is
 * longer than it is taken whole (its own drawing is bounded: a long formula shows as cut source).
 */
function cutInside(text: string, at: number, limit: number): number {
  const piece = text.slice(at, limit);
  // Past the last delimited formula, an opener is one that does not close within the piece.
  const delimited = formulaSpans(piece).filter((span) => span[2]);
  const after = delimited.length > 0 ? delimited[delimited.length - 1][1] : 0;
  let open = -1;
  for (const opener of OPENERS) {
    const found = piece.indexOf(opener, after);
    if (found >= 0 && (open < 0 || found < open)) open = found;
  }
  if (open < 0) return limit;
  if (open > 0) return at + open;
  const end = formulaEnd(text, at);
  return end > limit ? end : limit;
}

/** The end of a part of a text read as one run (a question, an option, a formula-bearing phrase). */
export function runPartEnd(text: string, start: number, budget: Budget = FIRST): number {
  const limit = safeCut(text, start + budget.chars);
  const piece = text.slice(start, limit);
  const spans = formulaSpans(piece);
  if (spans.length > budget.formulas) return start + spans[budget.formulas - 1][1];
  return limit >= text.length ? text.length : cutInside(text, start, limit);
}

// The end just after the last space of the second half of [at, limit), so a word is not split
// across parts; `limit` itself when there is none.
function spaceBefore(text: string, at: number, limit: number): number {
  const space = text.lastIndexOf(' ', limit - 1);
  return space >= at + (limit - at) / 2 ? space + 1 : limit;
}

/** The end of a part of a text read line by line (`LessonMarkdown`): whole lines where they fit. */
export function linePartEnd(text: string, start: number, budget: Budget = FIRST): number {
  const limit = safeCut(text, start + budget.chars);
  let at = start;
  let formulas = 0;
  for (let lines = 0; lines < budget.lines && at < text.length; lines += 1) {
    let end = at;
    while (end < limit && text.charCodeAt(end) !== 10) end += 1;
    const whole = end < text.length && text.charCodeAt(end) === 10;
    if (!whole && end < text.length) {
      // The line goes on past the part. When it fits whole in a part of its own, the part ends
      // with the lines before it; a longer one is cut where the part ends, within the formulas
      // left, after a word. (Only a part's length of the line is read.)
      const fitsNext = at + budget.chars >= text.length || text.slice(at, at + budget.chars + 1).includes('\n');
      if (lines > 0 && fitsNext) return at;
      const spans = formulaSpans(text.slice(at, end));
      if (formulas + spans.length > budget.formulas) return lines > 0 ? at : at + spans[budget.formulas - formulas - 1][1];
      const cut = cutInside(text, at, limit);
      // A formula longer than the part starts a part of its own.
      if (lines > 0 && cut > limit) return at;
      return cut === limit ? spaceBefore(text, at, limit) : cut;
    }
    const spans = formulaSpans(text.slice(at, end));
    if (formulas + spans.length > budget.formulas) {
      return lines > 0 ? at : at + spans[budget.formulas - 1][1];
    }
    formulas += spans.length;
    at = whole ? end + 1 : end;
  }
  return at;
}

/** A text read as one run, drawn in bounded parts. */
export const runParts: PartReader = { first: (text) => runPartEnd(text, 0), slice: (text, start) => runPartEnd(text, start, SLICE) };

/** A text read line by line, drawn in bounded parts. */
export const lineParts: PartReader = { first: (text) => linePartEnd(text, 0), slice: (text, start) => linePartEnd(text, start, SLICE) };
