import { afterEach, describe, expect, it } from 'vitest';
import { buildWidgetDocument, WIDGET_DOCUMENT_POLICY, WIDGET_HTML_LIMIT } from './widgetDocument';
import { widgetFrameHeight } from './WidgetSandbox';

// A page like the one the host serves: its module script carries the response's nonce.
function pageWithNonce(nonce: string | null): Document {
  const page = document.implementation.createHTMLDocument('página');
  page.head.appendChild(page.createElement('script'));
  if (nonce !== null) {
    const module = page.createElement('script');
    module.setAttribute('nonce', nonce);
    page.head.appendChild(module);
  }
  return page;
}

const parse = (text: string) => new DOMParser().parseFromString(text, 'text/html');

const WIDGET = [
  '<style>p { color: red }</style>',
  '<p>olá</p>',
  '<script>document.body.dataset.ok = "1"</script>',
  '<script src="https://exemplo.com/x.js"></script>',
  '<svg><script>1</script></svg>',
].join('');

afterEach(() => {
  document.head.innerHTML = '';
});

describe('buildWidgetDocument', () => {
  it('writes a doctype and the policy as the head’s first element', () => {
    const text = buildWidgetDocument('<head><title>w</title></head><body><p>x</p></body>', pageWithNonce(null));
    expect(text.startsWith('<!doctype html><html>')).toBe(true);
    const first = parse(text).head.firstElementChild!;
    expect(first.tagName).toBe('META');
    expect(first.getAttribute('http-equiv')).toBe('Content-Security-Policy');
    expect(first.getAttribute('content')).toBe(WIDGET_DOCUMENT_POLICY);
  });

  it('gives every script the page’s nonce and nothing else gets one', () => {
    const widget = parse(buildWidgetDocument(WIDGET, pageWithNonce('n0nce')));
    const scripts = Array.from(widget.querySelectorAll('script'));
    expect(scripts).toHaveLength(3);
    expect(scripts.map((s) => s.getAttribute('nonce'))).toEqual(['n0nce', 'n0nce', 'n0nce']);
    expect(widget.querySelectorAll('[nonce]')).toHaveLength(3);
  });

  it('leaves the scripts without a nonce on a page without one', () => {
    const widget = parse(buildWidgetDocument(WIDGET, pageWithNonce(null)));
    expect(widget.querySelectorAll('[nonce]')).toHaveLength(0);
  });

  it('reads the nonce from the page it runs in by default', () => {
    const module = document.createElement('script');
    module.nonce = 'da-pagina';
    document.head.appendChild(module);
    expect(parse(buildWidgetDocument(WIDGET)).querySelector('script')!.getAttribute('nonce')).toBe('da-pagina');
  });

  it('cuts the text before parsing: what lies beyond is gone and open elements close', () => {
    const html = `<div id="caixa"><p>${'a'.repeat(WIDGET_HTML_LIMIT)}</p><span id="depois">x</span></div>`;
    const widget = parse(buildWidgetDocument(html, pageWithNonce(null)));
    expect(widget.getElementById('depois')).toBeNull();
    expect(widget.querySelector('#caixa > p')!.textContent).toHaveLength(WIDGET_HTML_LIMIT - '<div id="caixa"><p>'.length);
  });
});

describe('widgetFrameHeight', () => {
  it.each<[unknown, number]>([
    ['900', 640],
    [50, 200],
    ['abc', 380],
    [Infinity, 380],
    [null, 380],
    [undefined, 380],
    [' 420 ', 420],
    [640, 640],
  ])('%j → %i', (altura, height) => {
    expect(widgetFrameHeight(altura)).toBe(height);
  });
});
