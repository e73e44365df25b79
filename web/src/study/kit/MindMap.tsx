// The tutor's concept map: the tree drawn as an SVG picture, and one button per concept, since the
// picture itself is hidden from assistive technology.
import { useMemo, useRef, useState } from 'react';
import { saveBlobAs } from '../../core/saveFile';
import { ShownText, ShownTitle } from '../../core/ShownText';
import { MAP_NODE_HEIGHT, MAP_NODE_WIDTH, mapLabel, mindMapLayout, type TeachingNode } from './teaching';

export const MAP_FILE_NAME = 'mapa-da-aula.svg';
const SVG_NS = 'http://www.w3.org/2000/svg';

// Offers the picture's text as a file.
function exportSvg(svg: SVGSVGElement | null): void {
  if (!svg) return;
  saveBlobAs(new Blob([new XMLSerializer().serializeToString(svg)], { type: 'image/svg+xml' }), MAP_FILE_NAME);
}

export function MindMap({ nodes }: { nodes: readonly TeachingNode[] }) {
  const layout = useMemo(() => mindMapLayout(nodes), [nodes]);
  const [selected, setSelected] = useState(0);
  const [showPicture, setShowPicture] = useState(false);
  const svgRef = useRef<SVGSVGElement>(null);
  const current = nodes[selected] ?? nodes[0];
  const selectedId = current ? String(current.id) : null;
  const parentId = current?.parent;
  const hasParent = parentId !== null && parentId !== undefined;
  const parent = hasParent ? nodes.find((node) => String(node.id) === String(parentId)) : undefined;

  const select = (id: string) => {
    const index = nodes.findIndex((node) => String(node.id) === id);
    if (index >= 0) setSelected(index);
  };

  return (
    <section className="flex flex-col gap-3 rounded-[var(--radius-md)] border border-[var(--color-divider)] p-3">
      <header className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="m-0 text-sm font-semibold">Explore a explicação</h3>
        <div className="flex flex-wrap gap-2">
          <button type="button" className="n-btn n-btn-outline sm:hidden" aria-expanded={showPicture} onClick={() => setShowPicture((open) => !open)}>
            {showPicture ? 'Recolher mapa gráfico' : 'Explorar mapa gráfico'}
          </button>
          <button type="button" className="n-btn n-btn-outline" onClick={() => exportSvg(svgRef.current)}>
            Exportar mapa
          </button>
        </div>
      </header>
      <div
        className={`${showPicture ? 'block' : 'hidden'} overflow-auto rounded-[var(--radius-md)] sm:block`}
        role="region"
        aria-label="Mapa de conceitos, use os botões abaixo para explorar"
        tabIndex={0}
      >
        <svg
          ref={svgRef}
          xmlns={SVG_NS}
          width={layout.width}
          height={layout.height}
          viewBox={`0 0 ${layout.width} ${layout.height}`}
          style={{ background: '#161826', display: 'block', maxWidth: 'none', height: layout.height }}
          aria-hidden="true"
        >
          {layout.edges.map((edge) => (
            <path key={`${String(edge.from.node.id)}-${String(edge.to.node.id)}`} d={edge.path} fill="none" stroke="#75798c" strokeWidth={2} />
          ))}
          {layout.placed.map(({ node, x, y }) => (
            <g key={String(node.id)} onClick={() => select(String(node.id))} style={{ cursor: 'pointer' }} data-node={String(node.id)}>
              <rect
                x={x - MAP_NODE_WIDTH / 2}
                y={y - MAP_NODE_HEIGHT / 2}
                width={MAP_NODE_WIDTH}
                height={MAP_NODE_HEIGHT}
                rx={14}
                fill={String(node.id) === selectedId ? '#423a6a' : '#232532'}
                stroke="#9184d9"
              />
              <text x={x} y={y} textAnchor="middle" dominantBaseline="central" fontFamily="sans-serif" fontSize={13} fill="#e9e9ed">
                {mapLabel(node.label)}
              </text>
            </g>
          ))}
        </svg>
      </div>
      <div className="flex flex-wrap gap-2">
        {nodes.map((node, index) => (
          <button
            key={`${String(node.id)}:${index}`}
            type="button"
            className={`n-btn ${index === selected ? 'n-btn-primary' : 'n-btn-ghost'}`}
            aria-pressed={index === selected}
            onClick={() => setSelected(index)}
          >
            <ShownTitle text={node.label} />
          </button>
        ))}
      </div>
      {current ? (
        <div aria-live="polite" className="text-sm leading-relaxed">
          <strong><ShownTitle text={current.label} /></strong>
          {current.detail ? <p className="m-0 mt-1"><ShownText text={current.detail} /></p> : null}
          {hasParent ? (
            <p className="m-0 mt-1 text-xs text-[var(--color-neutral-400)]">
              {'Ligado a '}
              {parent?.label ?? ''}
            </p>
          ) : null}
        </div>
      ) : null}
    </section>
  );
}
