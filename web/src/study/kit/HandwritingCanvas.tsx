// A full-window layer to write on by hand over the lesson, with a scientific calculator; it hands
// the page the ink as a PNG file and never closes itself. Loaded on first use.
import { CalculatorIcon, EraserIcon, HandPointingIcon, type Icon, PenNibIcon, SparkleIcon } from '@phosphor-icons/react';
import { type PointerEvent as ReactPointerEvent, useCallback, useEffect, useRef, useState } from 'react';
import { useLatest } from '../../core/useLatest';
import { useModalLayer } from '../../core/useModalLayer';
import { ScientificCalculator } from './ScientificCalculator';
import {
  DEFAULT_INK_COLOUR,
  DEFAULT_INK_WIDTH,
  INK_COLOURS,
  INK_WIDTHS,
  INPUT_MODES,
  type InkPointerType,
  type InkStroke,
  type InputMode,
  PAPER_COLOUR,
  PAPER_GRID_PX,
  PAPER_OPACITY_DEFAULT,
  PAPER_OPACITY_MAX,
  acceptsPointer,
  drawInkStroke,
  inkAppendSamples,
  inkFileName,
  inkOutline,
  inkSample,
  nextInputMode,
  outlinePath,
} from './inkOutline';

export interface HandwritingCanvasProps {
  onSave: (file: File) => Promise<unknown>;
  onClose: () => void;
  titulo?: string;
}

interface LiveStroke {
  stroke: InkStroke;
  pointerId: number;
  type: InkPointerType;
}

const EMPTY_TAIL = ' A lição continua visível por baixo: ajuste o papel.';
const MODE_ICONS: Record<InputMode, Icon> = { auto: SparkleIcon, pen: PenNibIcon, touch: HandPointingIcon };

const pointerTypeOf = (type: string): InkPointerType => (type === 'pen' || type === 'touch' ? type : 'mouse');

export function HandwritingCanvas({ onSave, onClose, titulo = 'Anotação' }: HandwritingCanvasProps) {
  const [cor, setCor] = useState(DEFAULT_INK_COLOUR);
  const [espessura, setEspessura] = useState<number>(DEFAULT_INK_WIDTH);
  const [borracha, setBorracha] = useState(false);
  const [opacidade, setOpacidade] = useState(PAPER_OPACITY_DEFAULT);
  const [calculadora, setCalculadora] = useState(false);
  const [modo, setModo] = useState<InputMode>('auto');
  const [vazia, setVazia] = useState(true);
  const [salvando, setSalvando] = useState(false);

  const overlayRef = useRef<HTMLDivElement>(null);
  // Escape belongs to the study page, which closes the canvas first.
  useModalLayer(overlayRef);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const baseRef = useRef<HTMLCanvasElement | null>(null);
  const strokesRef = useRef<InkStroke[]>([]);
  const liveRef = useRef<LiveStroke | null>(null);
  const penSeenRef = useRef(false);
  const baseStaleRef = useRef(true);
  const frameRef = useRef(0);
  const savingRef = useRef(false);
  const mountedRef = useRef(true);
  // The tool of the newest committed render, read when a stroke starts or a pointer moves.
  const currentTool = useLatest({ cor, espessura, borracha, modo });

  const ratio = () => window.devicePixelRatio || 1;

  const rebuildBase = useCallback((canvas: HTMLCanvasElement) => {
    const base = (baseRef.current ??= document.createElement('canvas'));
    base.width = canvas.width;
    base.height = canvas.height;
    const context = base.getContext('2d');
    baseStaleRef.current = false;
    if (!context) return;
    context.setTransform(ratio(), 0, 0, ratio(), 0, 0);
    for (const stroke of strokesRef.current) if (stroke.caminho) drawInkStroke(context, stroke, stroke.caminho);
  }, []);

  const drawFrame = useCallback(() => {
    frameRef.current = 0;
    const canvas = canvasRef.current;
    const context = canvas?.getContext('2d');
    if (!canvas || !context) return;
    const base = baseRef.current;
    if (baseStaleRef.current || !base || base.width !== canvas.width || base.height !== canvas.height) rebuildBase(canvas);
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (baseRef.current && baseRef.current.width > 0 && baseRef.current.height > 0) context.drawImage(baseRef.current, 0, 0);
    context.setTransform(ratio(), 0, 0, ratio(), 0, 0);
    const live = liveRef.current;
    if (live) drawInkStroke(context, live.stroke, outlinePath(inkOutline(live.stroke, false)));
  }, [rebuildBase]);

  const requestFrame = useCallback(() => {
    if (frameRef.current === 0) frameRef.current = requestAnimationFrame(drawFrame);
  }, [drawFrame]);

  const resize = useCallback(() => {
    const canvas = canvasRef.current;
    const overlay = overlayRef.current;
    if (!canvas || !overlay) return;
    canvas.width = Math.floor(overlay.clientWidth * ratio());
    canvas.height = Math.floor(overlay.clientHeight * ratio());
    canvas.getContext('2d')?.setTransform(ratio(), 0, 0, ratio(), 0, 0);
    drawFrame();
  }, [drawFrame]);

  // Bakes the live stroke's outline into the base layer.
  const finish = useCallback(() => {
    const live = liveRef.current;
    if (!live) return;
    liveRef.current = null;
    const path = outlinePath(inkOutline(live.stroke, true));
    live.stroke.caminho = path;
    const base = baseRef.current;
    const context = base?.getContext('2d');
    if (context && !baseStaleRef.current) {
      context.setTransform(ratio(), 0, 0, ratio(), 0, 0);
      drawInkStroke(context, live.stroke, path);
    } else {
      baseStaleRef.current = true;
    }
    requestFrame();
  }, [requestFrame]);

  const release = (pointerId: number) => {
    const canvas = canvasRef.current;
    try {
      if (canvas?.hasPointerCapture(pointerId)) canvas.releasePointerCapture(pointerId);
    } catch {
      // the pointer is already gone
    }
  };

  const start = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    const canvas = event.currentTarget;
    const type = pointerTypeOf(event.pointerType);
    const tool = currentTool();
    const stroke: InkStroke = {
      cor: tool.cor,
      espessura: tool.espessura,
      borracha: tool.borracha,
      tipoPonteiro: type,
      pontos: [inkSample(event.nativeEvent, canvas.getBoundingClientRect(), type)],
      caminho: null,
    };
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch {
      // capture is a convenience; drawing works without it
    }
    liveRef.current = { stroke, pointerId: event.pointerId, type };
    strokesRef.current.push(stroke);
    setVazia(false);
    requestFrame();
  };

  const onPointerDown = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    event.preventDefault();
    const canvas = event.currentTarget;
    const live = liveRef.current;
    if (live) {
      const samePointer = event.pointerId === live.pointerId;
      let captured = true;
      try {
        captured = canvas.hasPointerCapture(live.pointerId);
      } catch {
        captured = false;
      }
      if (samePointer || !captured || (event.pointerType === 'pen' && live.type === 'pen')) {
        finish();
        if (!samePointer) release(live.pointerId);
      }
    }
    if (event.pointerType === 'pen') penSeenRef.current = true;
    const { modo: mode } = currentTool();
    if (!acceptsPointer(mode, event, penSeenRef.current)) return;
    const still = liveRef.current;
    if (still) {
      if (mode !== 'auto' || event.pointerType !== 'pen' || still.type !== 'touch') return;
      // A pen takes over from the finger (or palm) that was drawing: that stroke goes entirely.
      liveRef.current = null;
      strokesRef.current = strokesRef.current.filter((s) => s !== still.stroke);
      baseStaleRef.current = true;
      release(still.pointerId);
      setVazia(strokesRef.current.length === 0);
    }
    start(event);
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    const live = liveRef.current;
    if (!live) {
      const pressed = event.buttons > 0 || event.pressure > 0;
      if (pressed && acceptsPointer(currentTool().modo, event, penSeenRef.current)) start(event);
      return;
    }
    if (event.pointerId !== live.pointerId) return;
    if (inkAppendSamples(live.stroke, event.nativeEvent, event.currentTarget.getBoundingClientRect()) > 0) requestFrame();
  };

  const onPointerUp = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    const live = liveRef.current;
    if (!live || event.pointerId !== live.pointerId) return;
    inkAppendSamples(live.stroke, event.nativeEvent, event.currentTarget.getBoundingClientRect());
    finish();
  };

  const onPointerEnd = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    if (liveRef.current && event.pointerId === liveRef.current.pointerId) finish();
  };

  const rebuild = () => {
    baseStaleRef.current = true;
    setVazia(strokesRef.current.length === 0);
    requestFrame();
  };

  const undo = () => {
    const removed = strokesRef.current.pop();
    if (removed && liveRef.current?.stroke === removed) liveRef.current = null;
    rebuild();
  };

  const clear = () => {
    strokesRef.current = [];
    liveRef.current = null;
    rebuild();
  };

  const save = async () => {
    const canvas = canvasRef.current;
    const overlay = overlayRef.current;
    if (vazia || savingRef.current || !canvas || !overlay) return;
    savingRef.current = true;
    setSalvando(true);
    try {
      if (frameRef.current !== 0) cancelAnimationFrame(frameRef.current);
      drawFrame();
      const out = document.createElement('canvas');
      out.width = overlay.clientWidth * 2;
      out.height = overlay.clientHeight * 2;
      const context = out.getContext('2d');
      if (context) {
        context.fillStyle = PAPER_COLOUR;
        context.fillRect(0, 0, out.width, out.height);
        if (canvas.width > 0 && canvas.height > 0) context.drawImage(canvas, 0, 0, out.width, out.height);
      }
      const blob = await new Promise<Blob | null>((done) => out.toBlob(done, 'image/png'));
      if (!blob) return;
      const file = new File([blob], inkFileName(titulo, new Date()), { type: 'image/png' });
      await onSave(file);
    } catch {
      // the page reports a failed save; the ink stays for another try
    } finally {
      savingRef.current = false;
      if (mountedRef.current) setSalvando(false);
    }
  };

  useEffect(() => {
    mountedRef.current = true;
    resize();
    window.addEventListener('resize', resize);
    const preventSelection = (event: Event) => event.preventDefault();
    document.addEventListener('selectstart', preventSelection);
    const bodySelect = document.body.style.userSelect;
    document.body.style.userSelect = 'none';
    window.getSelection()?.removeAllRanges();
    return () => {
      mountedRef.current = false;
      window.removeEventListener('resize', resize);
      document.removeEventListener('selectstart', preventSelection);
      document.body.style.userSelect = bodySelect;
      if (frameRef.current !== 0) cancelAnimationFrame(frameRef.current);
      frameRef.current = 0;
    };
  }, [resize]);

  const modeInfo = INPUT_MODES.find((m) => m.mode === modo) ?? INPUT_MODES[0];
  const ModeIcon = MODE_ICONS[modo];
  const paperPercent = Math.round(opacidade * 100);
  const gridLine = 'color-mix(in srgb, var(--color-text) 7%, transparent)';

  return (
    <div ref={overlayRef} className="fixed inset-0 z-[80] overflow-hidden" role="dialog" aria-modal="true" aria-label={titulo}>
      {opacidade > 0 && (
        <div
          aria-hidden="true"
          className="absolute inset-0"
          style={{
            backgroundColor: `color-mix(in srgb, var(--color-bg) ${paperPercent}%, transparent)`,
            backgroundImage: `linear-gradient(${gridLine} 1px, transparent 1px), linear-gradient(90deg, ${gridLine} 1px, transparent 1px)`,
            backgroundSize: `${PAPER_GRID_PX}px ${PAPER_GRID_PX}px`,
          }}
        />
      )}
      <canvas
        ref={canvasRef}
        data-testid="ink-canvas"
        className="absolute inset-0 h-full w-full"
        style={{ touchAction: 'none' }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerEnd}
        onLostPointerCapture={onPointerEnd}
        onContextMenu={(e) => e.preventDefault()}
      />
      <div className="pointer-events-none absolute inset-x-0 top-2 flex flex-col items-center gap-1 px-2">
        <div
          role="toolbar"
          aria-label="Ferramentas de escrita"
          className="n-card pointer-events-auto flex max-w-full flex-wrap items-center justify-center gap-1 p-1.5"
        >
          {INK_COLOURS.map(({ nome, cor: value }) => (
            <button
              key={value}
              type="button"
              title={nome}
              aria-label={nome}
              aria-pressed={!borracha && cor === value}
              className="grid h-8 w-8 place-items-center rounded-full"
              onClick={() => {
                setCor(value);
                setBorracha(false);
              }}
            >
              <span
                className="block h-5 w-5 rounded-full"
                style={{
                  background: value,
                  boxShadow: !borracha && cor === value ? `0 0 0 2px var(--color-bg), 0 0 0 4px ${value}` : undefined,
                }}
              />
            </button>
          ))}
          <span className="mx-1 h-6 w-px bg-[var(--color-divider)]" aria-hidden="true" />
          {INK_WIDTHS.map((width) => (
            <button
              key={width}
              type="button"
              title={`Traço ${width}px`}
              aria-label={`Traço ${width}px`}
              aria-pressed={!borracha && espessura === width}
              className={`n-btn h-8 w-8 justify-center p-0 ${!borracha && espessura === width ? 'n-btn-primary' : 'n-btn-ghost'}`}
              onClick={() => {
                setEspessura(width);
                setBorracha(false);
              }}
            >
              <span className="block rounded-full bg-current" style={{ width: width + 2, height: width + 2 }} />
            </button>
          ))}
          <button
            type="button"
            aria-pressed={borracha}
            className={`n-btn px-2 text-xs ${borracha ? 'n-btn-primary' : 'n-btn-ghost'}`}
            onClick={() => setBorracha((on) => !on)}
          >
            <EraserIcon size={16} aria-hidden="true" /> Borracha
          </button>
          <button type="button" className="n-btn n-btn-ghost px-2 text-xs" disabled={vazia} onClick={undo}>
            Desfazer
          </button>
          <button type="button" className="n-btn n-btn-ghost px-2 text-xs" disabled={vazia} onClick={clear}>
            Limpar
          </button>
          <span className="mx-1 h-6 w-px bg-[var(--color-divider)]" aria-hidden="true" />
          <input
            type="range"
            min={0}
            max={PAPER_OPACITY_MAX * 100}
            value={paperPercent}
            aria-label="Opacidade do papel"
            title="Opacidade do papel"
            className="w-20"
            onChange={(e) => setOpacidade(Math.min(PAPER_OPACITY_MAX, Math.max(0, Number(e.target.value) / 100)))}
          />
          <button
            type="button"
            aria-pressed={calculadora}
            title="Calculadora científica"
            aria-label="Calculadora científica"
            className={`n-btn px-2 text-xs ${calculadora ? 'n-btn-primary' : 'n-btn-ghost'}`}
            onClick={() => setCalculadora((on) => !on)}
          >
            <CalculatorIcon size={18} aria-hidden="true" />
          </button>
          <button
            type="button"
            title={modeInfo.title}
            className="n-btn n-btn-ghost px-2 text-xs"
            onClick={() => setModo((m) => nextInputMode(m))}
          >
            <ModeIcon size={16} aria-hidden="true" /> {modeInfo.label}
          </button>
          <span className="mx-1 h-6 w-px bg-[var(--color-divider)]" aria-hidden="true" />
          <button type="button" className="n-btn n-btn-primary px-2 text-xs" disabled={vazia || salvando} onClick={() => void save()}>
            {salvando ? 'enviando…' : 'Salvar no notebook'}
          </button>
          <button type="button" className="n-btn n-btn-outline px-2 text-xs" disabled={salvando} onClick={onClose}>
            Fechar
          </button>
        </div>
        {vazia && (
          <p className="text-center text-xs text-[var(--color-neutral-400)]">
            {modeInfo.hint}
            {EMPTY_TAIL}
          </p>
        )}
      </div>
      {calculadora && (
        <div className="absolute right-3 bottom-3">
          <ScientificCalculator />
        </div>
      )}
    </div>
  );
}

export default HandwritingCanvas;
