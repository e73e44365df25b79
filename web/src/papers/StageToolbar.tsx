// The stage's toolbar: pages, zoom, the lecturer's camera and marks, the raw PDF, the user's tools
// and, for the colour tools, the swatches, undo and clearing the page.
import {
  ArrowCounterClockwiseIcon,
  ArrowsOutSimpleIcon,
  CaretLeftIcon,
  CaretRightIcon,
  EraserIcon,
  EyeIcon,
  EyeSlashIcon,
  HandGrabbingIcon,
  HighlighterCircleIcon,
  MagnifyingGlassMinusIcon,
  MagnifyingGlassPlusIcon,
  NotePencilIcon,
  PencilLineIcon,
  SparkleIcon,
  TargetIcon,
  TextUnderlineIcon,
  TrashIcon,
  type Icon,
} from '@phosphor-icons/react';
import { COLOUR_TOOLS, PAPER_COLOURS, PAPER_TOOLS, type PaperColour, type PaperToolIcon, type PaperToolKey } from './paperAnnotations';
import { zoomPercent } from './stageGeometry';

const TOOL_ICONS: Record<PaperToolIcon, Icon> = {
  HandGrabbing: HandGrabbingIcon,
  Sparkle: SparkleIcon,
  HighlighterCircle: HighlighterCircleIcon,
  TextUnderline: TextUnderlineIcon,
  PencilLine: PencilLineIcon,
  NotePencil: NotePencilIcon,
  Eraser: EraserIcon,
};

export interface StageToolbarProps {
  page: number;
  pageCount: number;
  onPage: (delta: -1 | 1) => void;
  zoom: number;
  onZoomOut: () => void;
  onZoomIn: () => void;
  onZoomReset: () => void;
  following: boolean;
  onFocus: () => void;
  marksShown: boolean;
  marksCount: number;
  onToggleMarks: () => void;
  hasPdf: boolean;
  onRawPdf: () => void;
  tool: PaperToolKey;
  onTool: (tool: PaperToolKey) => void;
  colour: PaperColour;
  onColour: (colour: PaperColour) => void;
  hasUserMarks: boolean;
  onUndo: () => void;
  onClearPage: () => void;
}

const divider = <span className="mx-1 h-5 w-px shrink-0 bg-[var(--color-divider)]" aria-hidden />;
const iconButton = 'n-btn n-btn-ghost shrink-0 px-2 py-1';

export function StageToolbar(props: StageToolbarProps) {
  const { page, pageCount, zoom, following, marksShown, marksCount, tool, colour } = props;
  const colourTool = COLOUR_TOOLS.includes(tool);
  return (
    <div className="paper-toolbar flex flex-col gap-1.5">
      <div className="paper-toolbar-group flex items-center gap-1" role="toolbar" aria-label="Controles da página">
        <button type="button" className={iconButton} aria-label="Página anterior do PDF" title="Página anterior do PDF" disabled={page <= 1} onClick={() => props.onPage(-1)}>
          <CaretLeftIcon size={16} aria-hidden />
        </button>
        <span className="shrink-0 text-sm tabular-nums">
          Pág. {page}/{pageCount}
        </span>
        <button type="button" className={iconButton} aria-label="Próxima página do PDF" title="Próxima página do PDF" disabled={page >= pageCount} onClick={() => props.onPage(1)}>
          <CaretRightIcon size={16} aria-hidden />
        </button>
        {divider}
        <button type="button" className={iconButton} aria-label="Reduzir zoom" title="Reduzir zoom no PDF" onClick={props.onZoomOut}>
          <MagnifyingGlassMinusIcon size={16} aria-hidden />
        </button>
        <button type="button" className={`${iconButton} tabular-nums text-sm`} title="Restaurar zoom 100%" onClick={props.onZoomReset}>
          {zoomPercent(zoom)}
        </button>
        <button type="button" className={iconButton} aria-label="Aumentar zoom" title="Aumentar zoom no PDF" onClick={props.onZoomIn}>
          <MagnifyingGlassPlusIcon size={16} aria-hidden />
        </button>
        {divider}
        <button
          type="button"
          className={`n-btn ${following ? 'n-btn-outline' : 'n-btn-ghost'} inline-flex shrink-0 items-center gap-1 px-2 py-1`}
          style={following ? { borderColor: 'var(--color-accent)' } : undefined}
          aria-pressed={following}
          title="Sincronizar câmera com a região explicada pelo Professor"
          onClick={props.onFocus}
        >
          <TargetIcon size={16} aria-hidden />
          <span className="paper-view-label">Foco do Professor</span>
        </button>
        <button
          type="button"
          className={`${iconButton} inline-flex items-center gap-1`}
          aria-label={`Marcações do Professor (${marksCount})`}
          aria-pressed={marksShown}
          title="Mostrar ou ocultar destaques e notas do Professor"
          onClick={props.onToggleMarks}
        >
          {marksShown ? <EyeIcon size={16} aria-hidden /> : <EyeSlashIcon size={16} aria-hidden />}
          <span className="paper-view-label">Professor</span>
          <span>({marksCount})</span>
        </button>
        {props.hasPdf ? (
          <button type="button" className={`${iconButton} inline-flex items-center gap-1`} title="Abrir PDF original em nova aba" onClick={props.onRawPdf}>
            <ArrowsOutSimpleIcon size={16} aria-hidden />
            <span className="paper-view-label">PDF bruto</span>
          </button>
        ) : null}
      </div>
      <div className="paper-toolbar-group flex items-center gap-1" role="toolbar" aria-label="Ferramentas de anotação">
        {PAPER_TOOLS.map((each) => {
          const ToolIcon = TOOL_ICONS[each.icon];
          const chosen = each.key === tool;
          return (
            <button
              key={each.key}
              type="button"
              className={`paper-tool n-btn ${chosen ? 'n-btn-primary' : 'n-btn-ghost'} inline-flex shrink-0 items-center gap-1 px-2 py-1`}
              aria-label={each.label}
              aria-pressed={chosen}
              title={each.hint}
              onClick={() => props.onTool(each.key)}
            >
              <ToolIcon size={16} aria-hidden />
              <span className="paper-tool-label">{each.label}</span>
            </button>
          );
        })}
        {colourTool || props.hasUserMarks ? (
          <>
            {divider}
            {colourTool
              ? PAPER_COLOURS.map((each) => {
                  const chosen = each.id === colour.id;
                  return (
                    <button
                      key={each.id}
                      type="button"
                      className="inline-flex h-7 w-7 shrink-0 items-center justify-center rounded-full"
                      aria-label={`Cor ${each.label}`}
                      title={`Cor ${each.label}`}
                      aria-pressed={chosen}
                      onClick={() => props.onColour(each)}
                    >
                      <span
                        className="block h-4 w-4 rounded-full transition-transform"
                        style={{
                          background: each.hex,
                          transform: chosen ? 'scale(1.15)' : undefined,
                          boxShadow: chosen ? `0 0 0 2px var(--color-bg), 0 0 0 4px ${each.hex}` : undefined,
                        }}
                      />
                    </button>
                  );
                })
              : null}
            {props.hasUserMarks ? (
              <>
                <button type="button" className={iconButton} aria-label="Desfazer última anotação" title="Desfazer última anotação" onClick={props.onUndo}>
                  <ArrowCounterClockwiseIcon size={16} aria-hidden />
                </button>
                <button
                  type="button"
                  className={iconButton}
                  aria-label="Limpar suas anotações nesta página"
                  title="Limpar suas anotações nesta página"
                  onClick={props.onClearPage}
                >
                  <TrashIcon size={16} aria-hidden />
                </button>
              </>
            ) : null}
          </>
        ) : null}
      </div>
    </div>
  );
}
