// The four drawn kinds of lesson figure, each an SVG in the 320 × 200 space scaled to the width.
import { useRef, useState, type PointerEvent, type ReactNode, type Ref, type SVGProps } from 'react';
import { numberOr, type FigureSpec, type PlotFunctionSpec } from './figureSpec';
import {
  angleArc,
  angleAt,
  barsGeometry,
  CIRCLE,
  circlePoint,
  isPlotFunction,
  listOf,
  paletteColour,
  PLOT_FUNCTIONS,
  plotScale,
  runPath,
  samplePlot,
  shortNumber,
  toFigureSpace,
  triangleGeometry,
} from './figureGeometry';

type DrawingProps = { label: string; children: ReactNode; svgRef?: Ref<SVGSVGElement> } & Omit<SVGProps<SVGSVGElement>, 'ref'>;

function Drawing({ label, children, svgRef, ...rest }: DrawingProps) {
  return (
    <svg ref={svgRef} viewBox="0 0 320 200" role="img" aria-label={label} className="mx-auto block w-full max-w-md font-mono" {...rest}>
      {children}
    </svg>
  );
}

interface Factors {
  a: number;
  b: number;
}

export function FunctionPlot({ fig }: { fig: FigureSpec }) {
  const entries = listOf<PlotFunctionSpec>(fig.funcoes);
  const interactive = fig.interativo === true;
  // Set once, when the figure first appears.
  const [factors, setFactors] = useState<Factors[]>(() =>
    entries.map((entry) => ({ a: numberOr(entry?.a, 1), b: numberOr(entry?.b, 1) })),
  );
  const scale = plotScale(fig.dominio, fig.imagem);
  const { x0, x1, y0, y1, sx, sy } = scale;
  const known = entries
    .map((entry, index) => ({ entry, index }))
    .filter(({ entry }) => isPlotFunction(entry?.nome));
  const factorOf = (index: number): Factors =>
    interactive
      ? (factors[index] ?? { a: 1, b: 1 })
      : { a: numberOr(entries[index]?.a, 1), b: numberOr(entries[index]?.b, 1) };
  const setFactor = (index: number, member: keyof Factors, value: number) =>
    setFactors((all) => {
      const next = [...all];
      next[index] = { ...(next[index] ?? { a: 1, b: 1 }), [member]: value };
      return next;
    });
  const lo = Math.min(y0, y1);
  const hi = Math.max(y0, y1);
  const labelOf = (entry: PlotFunctionSpec) => entry.rotulo || PLOT_FUNCTIONS[entry.nome as string].label;
  // Without a function to draw there is no plot: no frame, axes or end labels either.
  if (known.length === 0) return null;

  return (
    <div className="flex flex-col gap-2">
      <Drawing label={fig.caption || 'gráfico'}>
        <rect x={26} y={8} width={284} height={166} fill="none" stroke="#1e293b" />
        {lo <= 0 && hi >= 0 ? <line x1={26} x2={310} y1={sy(0)} y2={sy(0)} stroke="#475569" strokeWidth={1} /> : null}
        {Math.min(x0, x1) <= 0 && Math.max(x0, x1) >= 0 ? (
          <line x1={sx(0)} x2={sx(0)} y1={8} y2={174} stroke="#475569" strokeWidth={1} />
        ) : null}
        <g fontSize={9} fill="#64748b">
          <text x={26} y={192}>{x0.toFixed(1)}</text>
          <text x={310} y={192} textAnchor="end">{x1.toFixed(1)}</text>
          <text x={4} y={14}>{y1.toFixed(1)}</text>
          <text x={4} y={174}>{y0.toFixed(1)}</text>
        </g>
        {known.map(({ entry, index }, n) => {
          const { a, b } = factorOf(index);
          const colour = paletteColour(index);
          const runs = samplePlot(PLOT_FUNCTIONS[entry.nome as string].fn, a, b, scale);
          return (
            <g key={index} data-curve={entry.nome as string}>
              {runs.map((run, r) => (
                <path key={r} d={runPath(run, scale)} fill="none" stroke={colour} strokeWidth={1.8} />
              ))}
              <text x={308} y={20 + 12 * n} textAnchor="end" fontSize={10} fill={colour}>
                {labelOf(entry)}
              </text>
            </g>
          );
        })}
      </Drawing>
      {interactive && known.length > 0 ? (
        <div className="flex flex-col gap-1 text-xs">
          {known.slice(0, 2).map(({ entry, index }) => {
            const { a, b } = factorOf(index);
            const label = labelOf(entry);
            return (
              <div key={index} className="flex flex-wrap items-center gap-2 font-mono" style={{ color: paletteColour(index) }}>
                <span className="min-w-12">{label}</span>
                <span>a={a.toFixed(1)}</span>
                <input
                  type="range"
                  aria-label={`a de ${label}`}
                  min={-3}
                  max={3}
                  step={0.1}
                  value={a}
                  onChange={(e) => setFactor(index, 'a', Number(e.target.value))}
                  className="min-w-0 flex-1"
                />
                <span>b={b.toFixed(1)}</span>
                <input
                  type="range"
                  aria-label={`b de ${label}`}
                  min={0.1}
                  max={3}
                  step={0.1}
                  value={b}
                  onChange={(e) => setFactor(index, 'b', Number(e.target.value))}
                  className="min-w-0 flex-1"
                />
              </div>
            );
          })}
          <p className="text-[var(--color-neutral-400)]">a estica/encolhe na vertical · b comprime/estica na horizontal</p>
        </div>
      ) : null}
    </div>
  );
}

export function RightTriangleFigure({ fig }: { fig: FigureSpec }) {
  const { opposite, adjacent, hypotenuse, angle, corners } = triangleGeometry(fig.oposto, fig.adjacente);
  const [[ax, ay], [bx, by], [cx, cy]] = corners;
  const name = fig.rotulo_angulo || 'θ';
  const arcEnd = [46 + 22 * Math.cos((angle * Math.PI) / 180), 166 - 22 * Math.sin((angle * Math.PI) / 180)];
  return (
    <Drawing label={fig.caption || 'triângulo retângulo'}>
      <polygon points={`${ax},${ay} ${bx},${by} ${cx.toFixed(1)},${cy.toFixed(1)}`} fill="#818cf81a" stroke="#818cf8" strokeWidth={1.8} />
      <path d={`M${(bx - 10).toFixed(1)} 166 L${(bx - 10).toFixed(1)} 156 L${bx.toFixed(1)} 156`} fill="none" stroke="#475569" strokeWidth={1.2} />
      <path d={`M68 166 A22 22 0 0 0 ${arcEnd[0].toFixed(1)} ${arcEnd[1].toFixed(1)}`} fill="none" stroke="#fbbf24" strokeWidth={1.4} />
      <text x={72} y={158} fontSize={11} fill="#fbbf24">
        {`${name} = ${angle.toFixed(1)}°`}
      </text>
      <g fontSize={10}>
        <text x={((ax + bx) / 2).toFixed(1)} y={182} textAnchor="middle" fill="#94a3b8">
          {`adjacente = ${shortNumber(adjacent)}`}
        </text>
        <text x={(bx + 6).toFixed(1)} y={((by + cy) / 2).toFixed(1)} fill="#94a3b8">
          {`oposto = ${shortNumber(opposite)}`}
        </text>
        <text x={((ax + cx) / 2 - 8).toFixed(1)} y={((ay + cy) / 2 - 8).toFixed(1)} textAnchor="end" fill="#34d399">
          {`hip = ${hypotenuse.toFixed(2)}`}
        </text>
      </g>
    </Drawing>
  );
}

export function TrigCircleFigure({ fig }: { fig: FigureSpec }) {
  const interactive = fig.interativo === true;
  const [angle, setAngle] = useState(() => numberOr(fig.angulo_graus, 30));
  const [dragging, setDragging] = useState(false);
  const svgRef = useRef<SVGSVGElement>(null);
  const [px, py] = circlePoint(angle);
  const { cx, cy, r } = CIRCLE;
  const arc = angleArc(angle);
  const sin = Math.sin((angle * Math.PI) / 180);
  const cos = Math.cos((angle * Math.PI) / 180);

  const moveTo = (event: PointerEvent<SVGSVGElement>) => {
    const box = svgRef.current?.getBoundingClientRect();
    if (!box) return;
    const [x, y] = toFigureSpace(event.clientX, event.clientY, box);
    setAngle(angleAt(x, y));
  };
  const handlers = interactive
    ? {
        onPointerDown: (event: PointerEvent<SVGSVGElement>) => {
          event.currentTarget.setPointerCapture?.(event.pointerId);
          setDragging(true);
          moveTo(event);
        },
        onPointerMove: (event: PointerEvent<SVGSVGElement>) => {
          if (dragging) moveTo(event);
        },
        onPointerUp: () => setDragging(false),
        onPointerCancel: () => setDragging(false),
        style: { touchAction: 'none', cursor: dragging ? 'grabbing' : 'grab' },
      }
    : {};

  return (
    <Drawing label={fig.caption || 'círculo trigonométrico'} svgRef={svgRef} {...handlers}>
      <circle cx={cx} cy={cy} r={r} fill="none" stroke="#334155" strokeWidth={1.4} />
      <line x1={cx - r - 14} x2={cx + r + 14} y1={cy} y2={cy} stroke="#475569" />
      <line x1={cx} x2={cx} y1={cy - r - 14} y2={cy + r + 14} stroke="#475569" />
      <path d={arc.path} fill="none" stroke="#818cf8" strokeWidth={1.2} opacity={0.7} data-large-arc={arc.largeArc} />
      <line x1={cx} y1={cy} x2={px.toFixed(1)} y2={py.toFixed(1)} stroke="#818cf8" strokeWidth={2} />
      <line x1={px.toFixed(1)} y1={py.toFixed(1)} x2={px.toFixed(1)} y2={cy} stroke="#34d399" strokeWidth={1.5} strokeDasharray="3 2" />
      <line x1={px.toFixed(1)} y1={py.toFixed(1)} x2={cx} y2={py.toFixed(1)} stroke="#fbbf24" strokeWidth={1.5} strokeDasharray="3 2" />
      {interactive ? <circle cx={px.toFixed(1)} cy={py.toFixed(1)} r={16} fill="transparent" /> : null}
      <circle cx={px.toFixed(1)} cy={py.toFixed(1)} r={interactive ? 5 : 3.5} fill="#818cf8" />
      <g fontSize={10}>
        <text x={168} y={94} fill="#fbbf24">{`${Math.round(angle)}°`}</text>
        <text x={(px + 5).toFixed(1)} y={((py + cy) / 2 + 3).toFixed(1)} fill="#34d399">
          {`sen = ${sin.toFixed(3)}`}
        </text>
        <text x={((px + cx) / 2).toFixed(1)} y={(py - 5).toFixed(1)} textAnchor="middle" fill="#fbbf24">
          {`cos = ${cos.toFixed(3)}`}
        </text>
      </g>
      {interactive ? (
        <text x={312} y={192} textAnchor="end" fontSize={9} fill="#64748b">
          arraste o ponto
        </text>
      ) : null}
    </Drawing>
  );
}

export function BarsFigure({ fig }: { fig: FigureSpec }) {
  const bars = barsGeometry(fig.itens);
  if (bars.length === 0) return null;
  return (
    <Drawing label={fig.caption || 'gráfico de barras'}>
      {bars.map((bar, i) => (
        <g key={i}>
          <rect x={bar.x.toFixed(1)} y={bar.y.toFixed(1)} width={bar.width.toFixed(1)} height={bar.height.toFixed(1)} fill={bar.colour} opacity={0.75} rx={2} />
          <text x={bar.centre.toFixed(1)} y={182} textAnchor="middle" fontSize={9} fill="#94a3b8">
            {bar.label}
          </text>
          <text x={bar.centre.toFixed(1)} y={(166 - bar.height).toFixed(1)} textAnchor="middle" fontSize={9} fill="#cbd5e1">
            {bar.value}
          </text>
        </g>
      ))}
    </Drawing>
  );
}
