// Splits service text into prose and TeX formulas. Formulas come delimited ($…$, $$…$$, \(…\),
// \[…\]) or bare: a known command such as \frac or \sin written straight into the prose, whose
// extent is guessed by `bareCommandEnd`.
import { nextChar, nextText } from './forwardSearch';

export interface Segment {
  tipo: 'texto' | 'math';
  /** The text, or the TeX source without its delimiters, trimmed. */
  valor: string;
  /** Math only: a display formula. */
  display?: boolean;
}

/** Command names recognised outside delimiters. */
export const TEX_COMMANDS: readonly string[] = [
  'frac', 'dfrac', 'tfrac', 'sqrt', 'log', 'ln', 'lim', 'sum', 'int', 'cdot', 'times', 'div', 'pm',
  'mp', 'leq', 'geq', 'neq', 'approx', 'equiv', 'infty', 'alpha', 'beta', 'gamma', 'theta', 'lambda',
  'mu', 'sigma', 'pi', 'Delta', 'Omega', 'left', 'right', 'text', 'mathrm', 'mathbb', 'exp', 'sin',
  'cos', 'tan', 'to', 'rightarrow', 'partial', 'nabla',
];

/** Bare formulas taken from one text segment at most; the rest of it stays text. */
export const MAX_BARE_FORMULAS = 30;

const COMMAND_SET = new Set(TEX_COMMANDS);


const isLetter = (c: string | undefined) => c !== undefined && /^[A-Za-z]$/.test(c);
const isDigit = (c: string | undefined) => c !== undefined && c >= '0' && c <= '9';
const FORMULA_CHARS = new Set([' ', '+', '-', '*', '/', '^', '_', '(', ')', '[', ']', '=', '<', '>', '|', '!', "'", '`']);
const GIVEN_BACK = new Set(['+', '-', '*', '/', '=', '<', '>', ',']);

/** Where a bare formula that begins at `start` (its backslash) ends, exclusive. */
export function bareCommandEnd(text: string, start: number): number {
  let depth = 0;
  let i = start;
  while (i < text.length) {
    const c = text[i];
    if (c === '{') {
      depth += 1;
      i += 1;
    } else if (c === '}') {
      depth -= 1;
      i += 1;
    } else if (c === '\\') {
      i += 1;
      while (isLetter(text[i])) i += 1;
    } else if (depth > 0) {
      i += 1;
    } else if ((c === ',' || c === '.') && isDigit(text[i - 1]) && isDigit(text[i + 1])) {
      i += 1;
    } else if (isDigit(c) || FORMULA_CHARS.has(c)) {
      i += 1;
    } else if (isLetter(c) && !isLetter(text[i + 1])) {
      i += 1;
    } else {
      break;
    }
  }
  while (i > start && (/\s/.test(text[i - 1]) || GIVEN_BACK.has(text[i - 1]))) i -= 1;
  return i;
}

// The first bare command at or after `from`: a backslash and a whole run of ASCII letters that
// names a known command (so \top and \sinh are not one).
function findBareCommand(text: string, from: number): number {
  const command = /\\([A-Za-z]+)/g;
  command.lastIndex = from;
  for (let m = command.exec(text); m !== null; m = command.exec(text)) {
    if (COMMAND_SET.has(m[1])) return m.index;
  }
  return -1;
}

function splitBareCommands(text: string, out: Segment[]): void {
  let rest = 0;
  for (let found = 0; found < MAX_BARE_FORMULAS; found += 1) {
    const start = findBareCommand(text, rest);
    if (start < 0) break;
    const end = bareCommandEnd(text, start);
    if (end <= start) break;
    if (start > rest) out.push({ tipo: 'texto', valor: text.slice(rest, start) });
    out.push({ tipo: 'math', valor: text.slice(start, end).trim(), display: false });
    rest = end;
  }
  if (rest < text.length) out.push({ tipo: 'texto', valor: text.slice(rest) });
}

interface Delimited {
  start: number;
  end: number;
  /** The TeX source between the delimiters, untrimmed. */
  inner: string;
  display: boolean;
}

/**
 * The delimited formulas of a text, leftmost first. At each position the forms are tried in this
 * order, each the shortest that closes: "$$…$$", "\[…\]", "\(…\)" (any characters, newlines
 * included, at least one) and "$…$" (at least one character, none a "$" or a newline). Each
 * closer is looked for ahead of its opener with a search that only moves forward, so a text of
 * unclosed openers is read once.
 */
function delimitedFormulas(text: string): Delimited[] {
  const found: Delimited[] = [];
  const closers = { $$: nextText(text, '$$'), '\\[': nextText(text, '\\]'), '\\(': nextText(text, '\\)') };
  const dollarOrNewline = nextChar(text, '$\n');
  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (c !== '$' && c !== '\\') {
      i += 1;
      continue;
    }
    const pair = text.slice(i, i + 2);
    if (pair === '$$' || pair === '\\[' || pair === '\\(') {
      const close = closers[pair](i + 3);
      if (close >= 0) {
        found.push({ start: i, end: close + 2, inner: text.slice(i + 2, close), display: pair !== '\\(' });
        i = close + 2;
        continue;
      }
    }
    if (c === '$') {
      const stop = dollarOrNewline(i + 1);
      if (stop >= i + 2 && text[stop] === '$') {
        found.push({ start: i, end: stop + 1, inner: text.slice(i + 1, stop), display: false });
        i = stop + 1;
        continue;
      }
    }
    i += 1;
  }
  return found;
}

export function splitMathSegments(text: string): Segment[] {
  const segments: Segment[] = [];
  let rest = 0;
  for (const formula of delimitedFormulas(text)) {
    if (formula.start > rest) splitBareCommands(text.slice(rest, formula.start), segments);
    segments.push({ tipo: 'math', valor: formula.inner.trim(), display: formula.display });
    rest = formula.end;
  }
  if (rest < text.length) splitBareCommands(text.slice(rest), segments);
  return segments;
}

/** A formula's place in its text: [start, end, delimited]. */
export type FormulaSpan = readonly [number, number, boolean];

/** Where each formula of `text` starts and ends, in order, as `splitMathSegments` finds them. */
export function formulaSpans(text: string): FormulaSpan[] {
  const spans: FormulaSpan[] = [];
  const bare = (from: number, to: number) => {
    const segment = text.slice(from, to);
    let rest = 0;
    for (let found = 0; found < MAX_BARE_FORMULAS; found += 1) {
      const start = findBareCommand(segment, rest);
      if (start < 0) break;
      const end = bareCommandEnd(segment, start);
      if (end <= start) break;
      spans.push([from + start, from + end, false]);
      rest = end;
    }
  };
  let rest = 0;
  for (const formula of delimitedFormulas(text)) {
    if (formula.start > rest) bare(rest, formula.start);
    spans.push([formula.start, formula.end, true]);
    rest = formula.end;
  }
  if (rest < text.length) bare(rest, text.length);
  return spans;
}
