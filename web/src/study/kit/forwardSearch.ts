// The scanners of the kit's renderers look for closers ahead of each opener. Asked from positions
// that only move forward, a search that remembers its last answer reads each character of the text
// a bounded number of times, so a line full of openers without closers costs its length, not its
// length squared.

/** Wraps `search` (the first index at or after a position, or -1) with the memory of its last answer. */
export function forwardSearch(search: (from: number) => number): (from: number) => number {
  let askedFrom = Number.POSITIVE_INFINITY;
  let found = -1;
  return (from) => {
    // The last answer holds for any later position up to it; "none" holds for every later one.
    if (from >= askedFrom && (found === -1 || found >= from)) return found;
    askedFrom = from;
    found = search(from);
    return found;
  };
}

/** The first index at or after a position where `text` holds `needle`. */
export const nextText = (text: string, needle: string) => forwardSearch((from) => text.indexOf(needle, from));

/** The first index at or after a position whose character is one of `chars`. */
export function nextChar(text: string, chars: string): (from: number) => number {
  return forwardSearch((from) => {
    for (let i = from; i < text.length; i += 1) if (chars.includes(text[i])) return i;
    return -1;
  });
}
