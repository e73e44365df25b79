import { describe, expect, it } from 'vitest';
import { type AngleUnit, calcFactorial, evaluateExpression, formatCalcResult, tokenizeExpression } from './calcExpression';
import { CALC_ERROR_TEXT, CALC_KEYS, INITIAL_CALC, pressCalcKey, typeCalcExpression } from './calcKeypad';

// What "=" would show for the text: the formatted value, or the error text.
function shown(text: string, angleUnit: AngleUnit = 'deg', ans?: number): string {
  const typed = typeCalcExpression({ ...INITIAL_CALC, angleUnit, ans: ans ?? null }, text);
  return pressCalcKey(typed, '=').result;
}

describe('evaluateExpression', () => {
  const cases: Array<[text: string, result: string, unit?: AngleUnit]> = [
    ['2+3×4', '14'],
    ['2^3^2', '512'],
    ['−2^2', '-4'],
    ['-2^2', '-4'],
    ['2×−3', '-6'],
    ['2*3/4', '1.5'],
    ['+5-+2', '3'],
    ['50%', '0.5'],
    ['3!', '6'],
    ['3!2', '12'],
    ['171!', CALC_ERROR_TEXT],
    ['2.5!', CALC_ERROR_TEXT],
    ['sin 30', '0.5'],
    ['sin(30)+1', '1.5'],
    ['2sin(30)', '1'],
    ['tan 90', CALC_ERROR_TEXT],
    ['tan 45', '1'],
    ['asin 1', '90'],
    ['asin 1', '1.57079632679', 'rad'],
    ['cos(pi)', '-1', 'rad'],
    ['SQRT(16)+abs(-2)', '6'],
    ['log 1000 + ln e', '4'],
    ['1÷0', CALC_ERROR_TEXT],
    ['√−4', CALC_ERROR_TEXT],
    ['√16', '4'],
    ['2π', '6.28318530718'],
    ['2(3+1)', '8'],
    ['(1)(2)', '2'],
    ['1,5×2', '3'],
    ['.5+.25', '0.75'],
    ['2e3', '2000'],
    ['2E-3', '0.002'],
    ['2e', '5.43656365692'],
    ['0.1+0.2', '0.3'],
    ['2^', CALC_ERROR_TEXT],
    ['sin', CALC_ERROR_TEXT],
    ['(2+3', CALC_ERROR_TEXT],
    ['2+3)', CALC_ERROR_TEXT],
    ['$', CALC_ERROR_TEXT],
    ['1;2', CALC_ERROR_TEXT],
    ['ans', CALC_ERROR_TEXT],
    ['', CALC_ERROR_TEXT],
  ];
  it.each(cases)('%s shows %s', (text, result, unit = 'deg') => {
    expect(shown(text, unit)).toBe(result);
  });

  it('reads "ans" as the previous result once there is one', () => {
    expect(shown('ans×2', 'deg', 21)).toBe('42');
  });

  it('fails with its own words', () => {
    const cases: Array<[text: string, message: string]> = [
      ['2$', 'caractere inválido: $'],
      ['   ', 'expressão inválida'],
      ['foo+1', 'desconhecido: foo'],
      ['ans', 'desconhecido: ans'],
      ['(1', 'parêntese sem par'],
      ['1)', 'parêntese sem par'],
      ['sin()', 'função sem argumento'],
      ['√', 'expressão incompleta'],
      ['1+', 'expressão incompleta'],
    ];
    for (const [text, message] of cases) expect(() => evaluateExpression(text), text).toThrow(message);
  });

  it('turns the typed operators into the shown ones', () => {
    expect(tokenizeExpression('6*2/3').map((t) => (t.kind === 'op' ? t.name : 'n'))).toEqual(['n', '×', 'n', '÷', 'n']);
  });
});

describe('calcFactorial and formatCalcResult', () => {
  it.each([
    [0, 1],
    [5, 120],
    [-1, NaN],
    [170.5, NaN],
  ])('%s! is %s', (n, value) => expect(calcFactorial(n)).toBe(value));

  it('keeps 170! finite', () => expect(Number.isFinite(calcFactorial(170))).toBe(true));

  it.each([
    [0.1 + 0.2, '0.3'],
    [1 / 3, '0.333333333333'],
    [123456789012345, '123456789012000'],
    [1e21, '1e+21'],
    [-0.5, '-0.5'],
  ])('%s is written %s', (value, text) => expect(formatCalcResult(value)).toBe(text));
});

describe('the keypad', () => {
  const press = (keys: string[], from = INITIAL_CALC) => keys.reduce(pressCalcKey, from);

  it('has 40 keys on six columns, "0" and "=" two wide', () => {
    expect(CALC_KEYS.flat()).toHaveLength(40);
    for (const keys of CALC_KEYS) expect(keys.reduce((sum, k) => sum + k.span, 0)).toBe(6);
  });

  it.each<[keys: string[], expression: string, result: string]>([
    [['2', '+', '3', '=', 'x²', '='], '(Ans)^2', '25'],
    [['2', '+', '3', '=', '7'], '7', ''],
    [['2', '+', '3', '=', '×', '2', '='], 'Ans×2', '10'],
    [['9', '=', 'sin'], 'sin(Ans)', ''],
    [['9', 'sin'], '9sin(', ''],
    [['0', '.', '1', '+', '0', '.', '2', '=', '⌫'], '0.3000000000000000', ''],
    [['1', '2', '⌫'], '1', ''],
    [['±'], '-', ''],
    [['5', '±', '='], '-(5)', '-5'],
    [['4', '=', '±'], '-(Ans)', ''],
    [['√'], 'sqrt(', ''],
    [['9', '√', '='], 'sqrt(9)', '3'],
    [['|x|'], 'abs(', ''],
    [['4', '1/x', '='], '1÷(4)', '0.25'],
    [['3', 'x!', '='], '(3)!', '6'],
    [['2', 'xʸ', '1', '0', '='], '2^10', '1024'],
    [['2', '=', 'Ans'], 'Ans', ''],
    [['2', '÷', '0', '='], '2÷0', CALC_ERROR_TEXT],
  ])('%j gives %s and %s', (keys, expression, result) => {
    const state = press(keys);
    expect(state.expression).toBe(expression);
    expect(state.result).toBe(result);
  });

  it('marks the error and clears it on the next key', () => {
    const failed = press(['1', '÷', '0', '=']);
    expect(failed.error).toBe(true);
    expect(pressCalcKey(failed, '⌫').error).toBe(false);
  });

  it('forgets the previous result on "C"', () => {
    const after = press(['6', '=', 'C']);
    expect(after).toMatchObject({ expression: '', result: '', ans: null, afterEquals: false });
    expect(press(['Ans', '='], after).result).toBe(CALC_ERROR_TEXT);
  });

  it('keeps the last good result through a failed "="', () => {
    const state = press(['6', '=', '÷', '0', '=']);
    expect(state.ans).toBe(6);
    expect(press(['C', '1', '='], state).ans).toBe(1);
  });
});
