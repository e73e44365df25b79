// The calculator's keypad as a pure reducer over its state: each key edits the expression text, "="
// evaluates it.
import { type AngleUnit, evaluateExpression, formatCalcResult } from './calcExpression';

export const CALC_ERROR_TEXT = 'Expressão inválida ou resultado indefinido';

export interface CalcKey {
  label: string;
  /** Grid columns taken (of six). */
  span: 1 | 2;
}

const row = (...labels: string[]): CalcKey[] =>
  labels.map((label) => ({ label, span: label === '0' || label === '=' ? 2 : 1 }));

export const CALC_KEYS: readonly (readonly CalcKey[])[] = [
  row('sin', 'cos', 'tan', '(', ')', '⌫'),
  row('asin', 'acos', 'atan', 'ln', 'log', 'C'),
  row('x²', 'xʸ', '√', '1/x', '|x|', 'x!'),
  row('7', '8', '9', '÷', 'π', 'e'),
  row('4', '5', '6', '×', '%', 'Ans'),
  row('1', '2', '3', '-', 'exp', '±'),
  row('0', '.', '+', '='),
];

export interface CalcState {
  expression: string;
  result: string;
  error: boolean;
  ans: number | null;
  afterEquals: boolean;
  angleUnit: AngleUnit;
}

export const INITIAL_CALC: CalcState = {
  expression: '',
  result: '',
  error: false,
  ans: null,
  afterEquals: false,
  angleUnit: 'deg',
};

const FUNCTION_KEYS = new Set(['sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'ln', 'log', 'exp']);
const OPERATOR_KEYS: Record<string, string> = { '+': '+', '-': '-', '×': '×', '÷': '÷', '%': '%', xʸ: '^' };

function wrapped(key: string, b: string): string | null {
  switch (key) {
    case 'x²':
      return `(${b})^2`;
    case '√':
      return b === '' ? 'sqrt(' : `sqrt(${b})`;
    case '1/x':
      return `1÷(${b})`;
    case '|x|':
      return b === '' ? 'abs(' : `abs(${b})`;
    case 'x!':
      return `(${b})!`;
    case '±':
      return b === '' ? '-' : `-(${b})`;
    default:
      return null;
  }
}

function evaluate(state: CalcState): CalcState {
  let value: number;
  try {
    value = evaluateExpression(state.expression, { angleUnit: state.angleUnit, ans: state.ans });
  } catch {
    value = NaN;
  }
  if (!Number.isFinite(value)) return { ...state, result: CALC_ERROR_TEXT, error: true, afterEquals: false };
  return { ...state, result: formatCalcResult(value), error: false, ans: value, afterEquals: true };
}

export function pressCalcKey(previous: CalcState, key: string): CalcState {
  const state = { ...previous, error: false };
  if (key === '=') return evaluate(state);
  const b = state.afterEquals ? 'Ans' : state.expression;
  const next = (expression: string): CalcState => ({ ...state, expression, result: '', afterEquals: false });
  if (key === 'C') return { ...next(''), ans: null };
  if (key === '⌫') {
    const full = state.afterEquals && state.ans !== null ? String(state.ans) : state.expression;
    return next(full.slice(0, -1));
  }
  if (FUNCTION_KEYS.has(key)) return next(state.afterEquals ? `${key}(Ans)` : `${state.expression}${key}(`);
  const replaced = wrapped(key, b);
  if (replaced !== null) return next(replaced);
  if (Object.hasOwn(OPERATOR_KEYS, key)) return next(b + OPERATOR_KEYS[key]);
  return next((state.afterEquals ? '' : state.expression) + key);
}

/** Typing into the field replaces the expression. */
export function typeCalcExpression(state: CalcState, expression: string): CalcState {
  return { ...state, expression, afterEquals: false, result: '', error: false };
}
