// A service-written widget in a locked-down frame: its own opaque origin (sandbox without
// allow-same-origin), inline scripts and styles only, no network, a fixed height.
import { useMemo } from 'react';
import { numberOr, type FigureSpec } from './figureSpec';
import { buildWidgetDocument, widgetHtml, WIDGET_FRAME_POLICY } from './widgetDocument';

export const WIDGET_DEFAULT_TITLE = 'exploração interativa';
const WIDGET_BACKGROUND = '#0f172a';

/** The frame's height in CSS pixels: the wanted `altura`, 380 without one, within 200 … 640. */
export function widgetFrameHeight(altura: unknown): number {
  return Math.min(640, Math.max(200, numberOr(altura, 380)));
}

// React passes unknown lower-case attributes through; the typings just do not list this one.
const framePolicy = { csp: WIDGET_FRAME_POLICY } as Record<string, string>;

export function WidgetSandbox({ fig }: { fig: FigureSpec }) {
  const html = widgetHtml(fig.html);
  const srcDoc = useMemo(() => (html.includes('<') ? buildWidgetDocument(html) : null), [html]);
  if (srcDoc === null) return null;
  return (
    <iframe
      title={fig.caption || WIDGET_DEFAULT_TITLE}
      sandbox="allow-scripts"
      {...framePolicy}
      srcDoc={srcDoc}
      className="block w-full rounded-[var(--radius-md)] border-0"
      style={{ height: widgetFrameHeight(fig.altura), background: WIDGET_BACKGROUND }}
    />
  );
}
