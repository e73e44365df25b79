import { useState } from 'react';
import { formatCalcResult } from './calcExpression';
import { CALC_KEYS, INITIAL_CALC, pressCalcKey, typeCalcExpression } from './calcKeypad';

export function ScientificCalculator() {
  const [state, setState] = useState(INITIAL_CALC);
  const press = (key: string) => setState((s) => pressCalcKey(s, key));
  const degrees = state.angleUnit === 'deg';

  return (
    <section className="n-card flex w-[18rem] flex-col gap-2 p-3" aria-label="Calculadora científica">
      <header className="flex items-center justify-between gap-2">
        <h2 className="text-[13px] font-semibold whitespace-nowrap">Calculadora científica</h2>
        <div role="group" aria-label="Unidade dos ângulos" className="flex gap-1">
          {(['deg', 'rad'] as const).map((unit) => (
            <button
              key={unit}
              type="button"
              className={`n-btn px-2 py-0.5 text-xs ${state.angleUnit === unit ? 'n-btn-primary' : 'n-btn-ghost'}`}
              aria-pressed={state.angleUnit === unit}
              onClick={() => setState((s) => ({ ...s, angleUnit: unit }))}
            >
              {unit === 'deg' ? 'Graus' : 'Rad'}
            </button>
          ))}
        </div>
      </header>
      <input
        className="n-input text-right font-mono"
        aria-label="Expressão"
        placeholder="0"
        autoComplete="off"
        autoCorrect="off"
        autoCapitalize="off"
        spellCheck={false}
        value={state.expression}
        onChange={(e) => setState((s) => typeCalcExpression(s, e.target.value))}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            press('=');
          } else if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            press('C');
          }
        }}
      />
      {state.error ? (
        <p role="alert" aria-label="Resultado" className="min-h-8 text-right text-xs text-[var(--bad-text)]">
          {state.result}
        </p>
      ) : (
        <p aria-label="Resultado" className="min-h-8 text-right font-mono text-2xl">
          {state.result === '' ? '\u00a0' : state.result}
        </p>
      )}
      <div className="grid grid-cols-6 gap-1">
        {CALC_KEYS.flat().map(({ label, span }) => (
          <button
            key={label}
            type="button"
            className={`n-btn justify-center px-0 py-1.5 text-xs ${span === 2 ? 'col-span-2' : ''} ${
              label === '=' ? 'n-btn-primary' : 'n-btn-outline'
            }`}
            onClick={() => press(label)}
          >
            {label}
          </button>
        ))}
      </div>
      <footer className="text-[11px] text-[var(--color-neutral-400)]">
        <p>
          {degrees ? 'Ângulos em graus' : 'Ângulos em radianos'}
          {' · log base 10 · ln natural'}
        </p>
        {state.ans !== null && Number.isFinite(state.ans) && <p>Ans = {formatCalcResult(state.ans)}</p>}
      </footer>
    </section>
  );
}
