// One figure of a lesson or a tutor answer, drawn from its data in a figure box.
import type { FigureSpec } from './figureSpec';
import { BarsFigure, FunctionPlot, RightTriangleFigure, TrigCircleFigure } from './figureDrawings';
import { WidgetSandbox } from './WidgetSandbox';

const DRAWINGS: Record<string, (props: { fig: FigureSpec }) => JSX.Element | null> = {
  funcao: FunctionPlot,
  triangulo_retangulo: RightTriangleFigure,
  circulo_trigonometrico: TrigCircleFigure,
  barras: BarsFigure,
  widget: WidgetSandbox,
};

export function LessonFigure({ fig }: { fig: FigureSpec | null | undefined }) {
  const kind = typeof fig?.kind === 'string' && Object.prototype.hasOwnProperty.call(DRAWINGS, fig.kind) ? fig.kind : null;
  if (!fig || kind === null) return null;
  const Drawing = DRAWINGS[kind];
  return (
    <figure className="m-0 flex flex-col gap-2 rounded-[var(--radius-md)] border border-[var(--color-divider)] bg-black/25 p-3">
      {fig.interativo === true || kind === 'widget' ? (
        <span className="text-[10px] uppercase tracking-widest text-[var(--color-accent-300)]">🧩 exploração interativa</span>
      ) : null}
      <Drawing fig={fig} />
      {fig.caption ? <figcaption className="text-center text-xs text-[var(--color-neutral-400)]">{fig.caption}</figcaption> : null}
    </figure>
  );
}
