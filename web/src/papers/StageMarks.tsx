// The layers drawn over a page: the lecturer's marks, the user's marks, the ink and the box being
// dragged. The user's layers are memoised so that drawing a stroke redraws only the stroke.
import { memo, type CSSProperties, type MouseEvent } from 'react';
import { inkPath, markPage } from './paperAnnotations';
import { hexColour, rectOr, USER_COLOUR, type LecturerMark } from './stageGeometry';
import type { UserAnnotation, PageRect } from './paperRecords';

const pct = (v: number) => `${v * 100}%`;

function placed(rect: PageRect, minW: number, minH: number): CSSProperties {
  const [x0, y0, x1, y1] = rect;
  return {
    position: 'absolute',
    left: pct(x0),
    top: pct(y0),
    width: pct(Math.max(minW, x1 - x0)),
    height: pct(Math.max(minH, y1 - y0)),
  };
}

function lecturerStyle(mark: LecturerMark): CSSProperties {
  const c = mark.color;
  switch (mark.kind) {
    case 'margin_note':
      return { borderRight: `3px solid ${c}`, background: `linear-gradient(to left, ${c}24, transparent 35%)` };
    case 'underline':
      return { borderBottom: `2.5px solid ${c}`, background: `linear-gradient(to top, ${c}1f, transparent 55%)` };
    case 'box':
      return { border: `2px dashed ${c}`, borderRadius: 3 };
    default:
      return { background: `${c}40`, mixBlendMode: 'multiply', borderLeft: `3px solid ${c}`, borderRadius: 3 };
  }
}

export function LecturerMarks({ marks }: { marks: readonly LecturerMark[] }) {
  return (
    <>
      {marks.map((mark) => (
        <div
          key={mark.key}
          data-testid="professor-pdf-annotation"
          data-kind={mark.kind}
          style={{ ...placed(mark.rect, 0.08, 0.024), ...lecturerStyle(mark), pointerEvents: 'none' }}
        >
          {mark.label && mark.kind !== 'margin_note' ? (
            <span
              style={{
                position: 'absolute',
                top: -15,
                [mark.kind === 'underline' ? 'right' : 'left']: 0,
                background: mark.color,
                color: '#0f111c',
                fontSize: 9,
                fontWeight: 700,
                padding: '1px 5px',
                borderRadius: 3,
                whiteSpace: 'nowrap',
                lineHeight: '13px',
              }}
            >
              {mark.label}
            </span>
          ) : null}
        </div>
      ))}
    </>
  );
}

const USER_RECT: PageRect = [0.1, 0.2, 0.5, 0.25];

function userStyle(kind: string, colour: string): CSSProperties {
  if (kind === 'note') return { borderRight: `3px solid ${colour}`, background: `${colour}22` };
  if (kind === 'underline') return { background: 'transparent', borderBottom: `2.5px solid ${colour}`, borderRadius: 2 };
  return { background: `${colour}48`, mixBlendMode: 'multiply', borderRadius: 2 };
}

interface UserLayerProps {
  marks: readonly UserAnnotation[];
  page: number;
  erasing: boolean;
  onErase: (id: string) => void;
}

const eraseClick = (id: string, onErase: (id: string) => void) => (event: MouseEvent) => {
  event.stopPropagation();
  onErase(id);
};

export const UserMarks = memo(function UserMarks({ marks, page, erasing, onErase }: UserLayerProps) {
  return (
    <>
      {marks.map((mark) =>
        markPage(mark) !== page || mark.kind === 'ink' ? null : (
          <div
            key={mark.id}
            data-testid="user-pdf-annotation"
            data-kind={mark.kind}
            title={erasing ? 'Apagar esta anotação' : undefined}
            onClick={erasing ? eraseClick(mark.id, onErase) : undefined}
            style={{
              ...placed(rectOr(mark.rect, USER_RECT), 0.06, 0.02),
              ...userStyle(mark.kind, hexColour(mark.color, USER_COLOUR)),
              pointerEvents: erasing ? 'auto' : 'none',
              cursor: erasing ? 'pointer' : undefined,
            }}
          />
        ),
      )}
    </>
  );
});

// A mark's outline is computed once per mark object and box height.
const pathCache = new WeakMap<object, { box: number; d: string }>();
function cachedInkPath(mark: UserAnnotation, box: number): string {
  const hit = pathCache.get(mark);
  if (hit && hit.box === box) return hit.d;
  const d = inkPath(mark.points, box);
  pathCache.set(mark, { box, d });
  return d;
}

const overlayStyle: CSSProperties = { position: 'absolute', inset: 0, width: '100%', height: '100%', pointerEvents: 'none' };

export const InkMarks = memo(function InkMarks({ marks, page, erasing, onErase, boxHeight }: UserLayerProps & { boxHeight: number }) {
  return (
    <svg viewBox={`0 0 1000 ${boxHeight}`} preserveAspectRatio="none" style={overlayStyle} aria-hidden>
      {marks.map((mark) =>
        markPage(mark) !== page || mark.kind !== 'ink' || !Array.isArray(mark.points) ? null : (
          <path
            key={mark.id}
            data-testid="user-pdf-annotation"
            data-kind="ink"
            d={cachedInkPath(mark, boxHeight)}
            fill={hexColour(mark.color, USER_COLOUR)}
            style={{ mixBlendMode: 'multiply', pointerEvents: erasing ? 'visiblePainted' : 'none', cursor: erasing ? 'pointer' : undefined }}
            onClick={erasing ? eraseClick(mark.id, onErase) : undefined}
          />
        ),
      )}
    </svg>
  );
});

export function LiveStroke({ points, colour, boxHeight }: { points: ReadonlyArray<readonly number[]>; colour: string; boxHeight: number }) {
  if (points.length === 0) return null;
  return (
    <svg viewBox={`0 0 1000 ${boxHeight}`} preserveAspectRatio="none" style={overlayStyle} aria-hidden>
      <path data-testid="live-stroke" d={inkPath(points, boxHeight)} fill={colour} style={{ mixBlendMode: 'multiply' }} />
    </svg>
  );
}

export function DragBox({ box, colour }: { box: { left: number; top: number; width: number; height: number }; colour: string }) {
  return (
    <div
      data-testid="drag-box"
      style={{
        position: 'absolute',
        left: pct(box.left),
        top: pct(box.top),
        width: pct(box.width),
        height: pct(box.height),
        background: `${colour}28`,
        border: `1.5px dashed ${colour}`,
        pointerEvents: 'none',
      }}
    />
  );
}
