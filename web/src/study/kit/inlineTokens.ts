// The inline markdown of prose between formulas, as tokens: links, bold, italic and code around
// plain text. Nothing nests. The scan is linear in the text: every closer is looked for with a
// search that only moves forward, and the ends of link addresses are worked out once, right to left.
import { nextChar } from './forwardSearch';

export type InlineToken =
  | { kind: 'text'; text: string }
  | { kind: 'link'; label: string; address: string }
  | { kind: 'bold' | 'italic' | 'code'; text: string };

// What `\s` matches, with the common characters decided without a pattern.
function isSpace(c: string): boolean {
  const code = c.charCodeAt(0);
  return code === 32 || (code >= 9 && code <= 13) || (code >= 0xa0 && /\s/.test(c));
}

/**
 * For each position p, where an address that begins at p ends: it runs over characters that are
 * neither whitespace nor parentheses, and over parenthesised groups of such characters one level
 * deep. A link holds when a closing parenthesis stands at that end.
 */
function addressEnds(text: string): Int32Array {
  const n = text.length;
  const ends = new Int32Array(n + 1);
  ends[n] = n;
  // The nearest position after p that holds whitespace or a parenthesis (n for none).
  let stop = n;
  for (let p = n - 1; p >= 0; p -= 1) {
    const c = text[p];
    const space = isSpace(c);
    if (c === '(') ends[p] = stop < n && text[stop] === ')' ? ends[stop + 1] : p;
    else if (c === ')' || space) ends[p] = p;
    else ends[p] = ends[p + 1];
    if (space || c === '(' || c === ')') stop = p;
  }
  return ends;
}

/**
 * Leftmost match first; at one position a link beats bold, bold beats italic, italic beats code:
 * - a link: "[", a label of at least one character without "]" or a newline, "](", an address
 *   (see `addressEnds`) and ")";
 * - bold: "**", text without "*", "**"; italic: "*", text without "*", "*";
 * - code: "`", text without "`", "`".
 */
export function inlineTokens(text: string): InlineToken[] {
  const out: InlineToken[] = [];
  const labelStop = nextChar(text, ']\n');
  const star = nextChar(text, '*');
  const tick = nextChar(text, '`');
  let ends: Int32Array | null = null;
  let rest = 0;
  const take = (start: number, end: number, token: InlineToken) => {
    if (start > rest) out.push({ kind: 'text', text: text.slice(rest, start) });
    out.push(token);
    rest = end;
  };

  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (c === '[') {
      const close = labelStop(i + 1);
      if (close > i + 1 && text[close] === ']' && text[close + 1] === '(') {
        ends ??= addressEnds(text);
        const end = ends[close + 2];
        if (text[end] === ')') {
          take(i, end + 1, { kind: 'link', label: text.slice(i + 1, close), address: text.slice(close + 2, end) });
          i = end + 1;
          continue;
        }
      }
    } else if (c === '*') {
      const double = text[i + 1] === '*';
      const close = star(double ? i + 2 : i + 1);
      if (double && close > i + 2 && text[close + 1] === '*') {
        take(i, close + 2, { kind: 'bold', text: text.slice(i + 2, close) });
        i = close + 2;
        continue;
      }
      if (!double && close > i + 1) {
        take(i, close + 1, { kind: 'italic', text: text.slice(i + 1, close) });
        i = close + 1;
        continue;
      }
    } else if (c === '`') {
      const close = tick(i + 1);
      if (close > i + 1) {
        take(i, close + 1, { kind: 'code', text: text.slice(i + 1, close) });
        i = close + 1;
        continue;
      }
    }
    i += 1;
  }
  if (rest < text.length) out.push({ kind: 'text', text: text.slice(rest) });
  return out;
}
