// The calculator's own expression language: a tokenizer, a pass for implicit multiplication and
// unary signs, and a shunting-yard evaluator. Nothing here runs text as code.

export type AngleUnit = 'deg' | 'rad';

export type CalcToken =
  | { kind: 'number'; value: number }
  | { kind: 'ident'; name: string }
  | { kind: 'op'; name: string };

interface OperatorInfo {
  precedence: number;
  associativity: 'left' | 'right';
  operands: 1 | 2;
  apply: (...values: number[]) => number;
}

// "neg" is the unary minus the normalising pass makes of "-".
export const CALC_OPERATORS: Record<string, OperatorInfo> = {
  '+': { precedence: 1, associativity: 'left', operands: 2, apply: (a, b) => a + b },
  '-': { precedence: 1, associativity: 'left', operands: 2, apply: (a, b) => a - b },
  '×': { precedence: 2, associativity: 'left', operands: 2, apply: (a, b) => a * b },
  '÷': { precedence: 2, associativity: 'left', operands: 2, apply: (a, b) => (b === 0 ? NaN : a / b) },
  neg: { precedence: 3, associativity: 'right', operands: 1, apply: (a) => -a },
  '^': { precedence: 4, associativity: 'right', operands: 2, apply: (a, b) => a ** b },
  '√': { precedence: 5, associativity: 'right', operands: 1, apply: (a) => (a < 0 ? NaN : Math.sqrt(a)) },
  '%': { precedence: 6, associativity: 'left', operands: 1, apply: (a) => a / 100 },
  '!': { precedence: 6, associativity: 'left', operands: 1, apply: (a) => calcFactorial(a) },
};

const FUNCTION_PRECEDENCE = 5;

const toRad = (x: number, unit: AngleUnit) => (unit === 'deg' ? (x * Math.PI) / 180 : x);
const fromRad = (x: number, unit: AngleUnit) => (unit === 'deg' ? (x * 180) / Math.PI : x);

export const CALC_FUNCTIONS: Record<string, (x: number, unit: AngleUnit) => number> = {
  sin: (x, u) => Math.sin(toRad(x, u)),
  cos: (x, u) => Math.cos(toRad(x, u)),
  tan: (x, u) => {
    const r = toRad(x, u);
    return Math.abs(Math.cos(r)) < 1e-15 ? NaN : Math.tan(r);
  },
  asin: (x, u) => fromRad(Math.asin(x), u),
  acos: (x, u) => fromRad(Math.acos(x), u),
  atan: (x, u) => fromRad(Math.atan(x), u),
  sqrt: (x) => Math.sqrt(x),
  exp: (x) => Math.exp(x),
  ln: (x) => Math.log(x),
  log: (x) => Math.log10(x),
  abs: (x) => Math.abs(x),
};

export const CALC_CONSTANTS: Record<string, number> = { π: Math.PI, pi: Math.PI, e: Math.E };

const isFunctionName = (name: string) => Object.hasOwn(CALC_FUNCTIONS, name);

/** n! for whole n from 0 to 170 (the largest with a finite double); not a number otherwise. */
export function calcFactorial(n: number): number {
  if (!Number.isInteger(n) || n < 0 || n > 170) return NaN;
  let product = 1;
  for (let k = 2; k <= n; k += 1) product *= k;
  return product;
}

export class CalcError extends Error {}

// Sticky: each reads at the tokenizer's position, so a long expression is read once, not once
// per token from there to its end.
const NUMBER_RE = /(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?/y;
const IDENT_RE = /[A-Za-zπ]+/y;
const SINGLE: Record<string, string> = { '*': '×', '/': '÷' };

export function tokenizeExpression(text: string): CalcToken[] {
  const source = text.trim().replace(/,/g, '.').replace(/−/g, '-');
  const tokens: CalcToken[] = [];
  let i = 0;
  while (i < source.length) {
    if (/\s/.test(source[i])) {
      i += 1;
      continue;
    }
    NUMBER_RE.lastIndex = i;
    const number = NUMBER_RE.exec(source);
    if (number) {
      tokens.push({ kind: 'number', value: Number(number[0]) });
      i += number[0].length;
      continue;
    }
    IDENT_RE.lastIndex = i;
    const ident = IDENT_RE.exec(source);
    if (ident) {
      tokens.push({ kind: 'ident', name: ident[0].toLowerCase() });
      i += ident[0].length;
      continue;
    }
    const ch = source[i];
    const name = SINGLE[ch] ?? ch;
    if (name !== 'neg' && (Object.hasOwn(CALC_OPERATORS, name) || name === '(' || name === ')')) {
      tokens.push({ kind: 'op', name });
      i += 1;
      continue;
    }
    throw new CalcError(`caractere inválido: ${ch}`);
  }
  if (tokens.length === 0) throw new CalcError('expressão inválida');
  return tokens;
}

function endsOperand(t: CalcToken): boolean {
  if (t.kind === 'number') return true;
  if (t.kind === 'ident') return !isFunctionName(t.name);
  return t.name === ')' || t.name === '%' || t.name === '!';
}

function startsOperand(t: CalcToken): boolean {
  return t.kind === 'number' || t.kind === 'ident' || (t.kind === 'op' && (t.name === '(' || t.name === '√'));
}

export function normaliseTokens(tokens: readonly CalcToken[]): CalcToken[] {
  const out: CalcToken[] = [];
  let previous: CalcToken | null = null;
  for (const token of tokens) {
    if (previous && endsOperand(previous) && startsOperand(token)) out.push({ kind: 'op', name: '×' });
    const unaryPlace = previous === null || (previous.kind === 'op' && !endsOperand(previous));
    if (token.kind === 'op' && token.name === '-' && unaryPlace) out.push({ kind: 'op', name: 'neg' });
    else if (!(token.kind === 'op' && token.name === '+' && unaryPlace)) out.push(token);
    previous = token;
  }
  return out;
}

type StackItem = { kind: 'op'; name: string } | { kind: 'fn'; name: string };
type OutputItem = { kind: 'number'; value: number } | StackItem;

const precedenceOf = (item: StackItem) =>
  item.kind === 'fn' ? FUNCTION_PRECEDENCE : (CALC_OPERATORS[item.name]?.precedence ?? 0);

export interface EvaluateOptions {
  angleUnit?: AngleUnit;
  ans?: number | null;
}

/** The value of the expression; throws a `CalcError` with the failure text. */
export function evaluateExpression(text: string, { angleUnit = 'deg', ans }: EvaluateOptions = {}): number {
  const tokens = normaliseTokens(tokenizeExpression(text));
  const output: OutputItem[] = [];
  const stack: StackItem[] = [];
  for (const token of tokens) {
    if (token.kind === 'number') {
      output.push(token);
    } else if (token.kind === 'ident') {
      if (isFunctionName(token.name)) stack.push({ kind: 'fn', name: token.name });
      else if (token.name === 'ans' && typeof ans === 'number' && Number.isFinite(ans)) output.push({ kind: 'number', value: ans });
      else if (Object.hasOwn(CALC_CONSTANTS, token.name)) output.push({ kind: 'number', value: CALC_CONSTANTS[token.name] });
      else throw new CalcError(`desconhecido: ${token.name}`);
    } else if (token.name === '(') {
      stack.push({ kind: 'op', name: '(' });
    } else if (token.name === ')') {
      while (stack.length > 0 && !(stack[stack.length - 1].kind === 'op' && stack[stack.length - 1].name === '(')) {
        output.push(stack.pop()!);
      }
      if (stack.length === 0) throw new CalcError('parêntese sem par');
      stack.pop();
      if (stack.length > 0 && stack[stack.length - 1].kind === 'fn') output.push(stack.pop()!);
    } else if (token.name === 'neg' || token.name === '√') {
      stack.push({ kind: 'op', name: token.name });
    } else {
      const info = CALC_OPERATORS[token.name];
      if (!info) throw new CalcError(`operador desconhecido: ${token.name}`);
      while (stack.length > 0) {
        const top = stack[stack.length - 1];
        if (top.kind === 'op' && top.name === '(') break;
        const p = precedenceOf(top);
        if (p > info.precedence || (p === info.precedence && info.associativity === 'left')) output.push(stack.pop()!);
        else break;
      }
      stack.push({ kind: 'op', name: token.name });
    }
  }
  while (stack.length > 0) {
    const top = stack.pop()!;
    if (top.kind === 'op' && top.name === '(') throw new CalcError('parêntese sem par');
    output.push(top);
  }

  const values: number[] = [];
  for (const item of output) {
    if (item.kind === 'number') {
      values.push(item.value);
    } else if (item.kind === 'fn') {
      if (values.length < 1) throw new CalcError('função sem argumento');
      values.push(CALC_FUNCTIONS[item.name](values.pop()!, angleUnit));
    } else {
      const info = CALC_OPERATORS[item.name];
      if (!info) throw new CalcError(`operador desconhecido: ${item.name}`);
      if (values.length < info.operands) throw new CalcError('expressão incompleta');
      if (info.operands === 1) {
        values.push(info.apply(values.pop()!));
      } else {
        const right = values.pop()!;
        const left = values.pop()!;
        values.push(info.apply(left, right));
      }
    }
  }
  if (values.length !== 1) throw new CalcError('expressão inválida');
  return values[0];
}

/** Twelve significant digits in the shortest plain form (0.1 + 0.2 shows 0.3). */
export function formatCalcResult(value: number): string {
  return String(Number(value.toPrecision(12)));
}
