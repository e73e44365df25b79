import { render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { STAGE_FOCUS, useStageFocus } from './useStageFocus';

// A view with two stages: each has a heading that can hold the focus (or none) and a control.
function View({ stage, marked = true, dialog = false }: { stage: string | null; marked?: boolean; dialog?: boolean }) {
  const root = useStageFocus(stage);
  return (
    <>
      <button type="button">Fora</button>
      <div ref={root}>
        <h2 {...(marked ? STAGE_FOCUS : {})} tabIndex={-1}>
          Etapa {stage ?? 'nenhuma'}
        </h2>
        <button type="button" key={stage}>
          Continuar {stage}
        </button>
        {dialog && (
          <div role="dialog" aria-label="Por cima">
            <button type="button">Dentro do diálogo</button>
          </div>
        )}
      </div>
    </>
  );
}

function start(stage: string | null = 'a') {
  const view = render(
    <StrictMode>
      <View stage={stage} />
    </StrictMode>,
  );
  const rerender = (props: Parameters<typeof View>[0]) =>
    view.rerender(
      <StrictMode>
        <View {...props} />
      </StrictMode>,
    );
  return rerender;
}

test('the first render moves nothing, also in strict mode', () => {
  start();
  expect(document.body).toHaveFocus();
});

test.each<[string, (rerender: ReturnType<typeof start>) => void, () => HTMLElement]>([
  [
    'a step that took its control away: the new heading',
    (rerender) => {
      screen.getByRole('button', { name: 'Continuar a' }).focus();
      rerender({ stage: 'b' });
    },
    () => screen.getByRole('heading', { name: 'Etapa b' }),
  ],
  [
    'a stage without a marked heading: its first control',
    (rerender) => {
      screen.getByRole('button', { name: 'Continuar a' }).focus();
      rerender({ stage: 'b', marked: false });
    },
    () => screen.getByRole('button', { name: 'Continuar b' }),
  ],
  [
    'a live control outside the stage: it keeps the focus',
    (rerender) => {
      screen.getByRole('button', { name: 'Fora' }).focus();
      rerender({ stage: 'b' });
    },
    () => screen.getByRole('button', { name: 'Fora' }),
  ],
  [
    'a dialog over the stage: it keeps the focus',
    (rerender) => {
      rerender({ stage: 'a', dialog: true });
      screen.getByRole('button', { name: 'Dentro do diálogo' }).focus();
      rerender({ stage: 'b', dialog: true });
    },
    () => screen.getByRole('button', { name: 'Dentro do diálogo' }),
  ],
  [
    'a null stage: nothing moves, even with the focus nowhere',
    (rerender) => rerender({ stage: null }),
    () => document.body,
  ],
])('%s', (_case, step, focused) => {
  const rerender = start();
  step(rerender);
  expect(focused()).toHaveFocus();
});
