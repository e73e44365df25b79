// The document of a service-written widget, prepared for a sandboxed frame: cut to size, parsed
// inertly, its scripts given the page's nonce (an inline frame inherits the page's policy, which
// only runs scripts carrying it) and a policy of its own in front that admits inline code and
// data: images and fonts, nothing from the network.

/** The policy written into the widget document. */
export const WIDGET_DOCUMENT_POLICY =
  "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:; font-src data:";

/** The frame's own `csp` attribute. */
export const WIDGET_FRAME_POLICY = "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:";

/** Characters of widget HTML used; the rest is dropped before parsing. */
export const WIDGET_HTML_LIMIT = 30000;

/** The widget's HTML text as used: a text, cut to the limit; anything else is empty. */
export function widgetHtml(html: unknown): string {
  return typeof html === 'string' ? html.slice(0, WIDGET_HTML_LIMIT) : '';
}

// The nonce of the page's first script that has one. Under a policy delivered by header the
// browser hides the attribute (it reads empty), so the property is what holds it.
export function pageScriptNonce(doc: Document): string | null {
  for (const script of Array.from(doc.querySelectorAll('script'))) {
    const nonce = script.nonce || script.getAttribute('nonce');
    if (nonce) return nonce;
  }
  return null;
}

export function buildWidgetDocument(html: string, page: Document = document): string {
  // DOMParser's document has no browsing context: none of its scripts run, nothing loads.
  const widget = new DOMParser().parseFromString(widgetHtml(html), 'text/html');
  const nonce = pageScriptNonce(page);
  if (nonce !== null) {
    for (const script of Array.from(widget.querySelectorAll('script'))) script.setAttribute('nonce', nonce);
  }
  const policy = widget.createElement('meta');
  policy.setAttribute('http-equiv', 'Content-Security-Policy');
  policy.setAttribute('content', WIDGET_DOCUMENT_POLICY);
  widget.head.insertBefore(policy, widget.head.firstChild);
  return `<!doctype html>${widget.documentElement.outerHTML}`;
}
