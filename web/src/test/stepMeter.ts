// A step counter for "work linear in the input" properties, without a timer: while `run` runs,
// the string and pattern primitives that read text count the characters they may read (a slice
// its length, a trim or split the whole string, an indexOf the part it searched, a pattern match
// one step plus what it matched). Code that reads the rest of its input once per piece of it
// counts a square of the input; a single pass counts a small multiple of it.

type Method = (this: unknown, ...args: unknown[]) => unknown;

let steps = 0;

function meter<T extends object>(target: T, name: keyof T & string, cost: (self: unknown, args: unknown[], result: unknown) => number) {
  const original = target[name] as unknown as Method;
  const counted: Method = function (this: unknown, ...args: unknown[]) {
    const result = original.apply(this, args);
    steps += cost(this, args, result);
    return result;
  };
  (target as Record<string, unknown>)[name] = counted;
  return () => {
    (target as Record<string, unknown>)[name] = original;
  };
}

const lengthOf = (value: unknown) => (typeof value === 'string' ? value.length : 0);
const self = (s: unknown) => lengthOf(String(s)) + 1;

function searched(s: unknown, args: unknown[], result: unknown): number {
  const text = String(s);
  const from = typeof args[1] === 'number' ? Math.max(0, args[1]) : 0;
  const found = typeof result === 'number' && result >= 0 ? result : text.length;
  return Math.abs(found - from) + 1;
}

/** The steps `run` takes, counted as described above. */
export function countSteps(run: () => void): number {
  const restore = [
    meter(String.prototype, 'slice', (_s, _a, r) => lengthOf(r) + 1),
    meter(String.prototype, 'substring', (_s, _a, r) => lengthOf(r) + 1),
    meter(String.prototype, 'trim', self),
    meter(String.prototype, 'trimStart', self),
    meter(String.prototype, 'trimEnd', self),
    meter(String.prototype, 'split', self),
    meter(String.prototype, 'replace', self),
    meter(String.prototype, 'toLowerCase', self),
    meter(String.prototype, 'indexOf', searched),
    meter(String.prototype, 'lastIndexOf', searched),
    meter(String.prototype, 'includes', self),
    meter(String.prototype, 'padStart', self),
    meter(RegExp.prototype, 'exec', (_s, _a, r) => 1 + (Array.isArray(r) ? lengthOf(r[0]) : 0)),
    meter(JSON, 'parse', (_s, a) => lengthOf(a[0]) + 1),
  ];
  steps = 0;
  try {
    run();
  } finally {
    for (const undo of restore) undo();
  }
  return steps;
}
