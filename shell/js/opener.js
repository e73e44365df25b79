// The link opener's page script: a click on a link that asks for a new window (target "_blank",
// or Ctrl or Shift held) goes to the system browser through "opener.open_url" instead of the
// webview. Runs last (window, bubbling), so a page handler that already cancelled the click wins.
(function () {
  if (window.__quillmarkOpener) return;
  Object.defineProperty(window, '__quillmarkOpener', { value: true });

  var SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
  var ID_PREFIX = 'opener-';
  var nextId = 0;

  function linkAddress(element) {
    if (!element || element.nodeType !== 1) return null;
    var name = element.localName;
    if (name !== 'a' && name !== 'area') return null;
    var href = element.getAttribute('href');
    if (href === null) href = element.getAttributeNS('http://www.w3.org/1999/xlink', 'href');
    return href === null ? null : href;
  }

  function linkTarget(element) {
    var target = element.target;
    if (target && typeof target === 'object' && 'baseVal' in target) return target.baseVal; // SVG <a>
    return target || element.getAttribute('target') || '';
  }

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = event.composedPath();
    var link = null;
    var href = null;
    for (var i = 0; i < path.length; i++) {
      href = linkAddress(path[i]);
      if (href !== null) {
        link = path[i];
        break;
      }
    }
    if (!link) return;
    if (linkTarget(link) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try {
      url = new URL(href, document.baseURI);
    } catch (e) {
      return;
    }
    if (SCHEMES.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    nextId += 1;
    var detail = JSON.stringify({ id: ID_PREFIX + nextId, cmd: 'opener.open_url', args: { url: url.href } });
    window.dispatchEvent(new CustomEvent('quillmark:invoke', { detail: detail }));
  });

  // The page's own bridge ignores replies it did not ask for; a refusal is worth a console line.
  window.addEventListener('quillmark:reply', function (event) {
    if (typeof event.detail !== 'string') return;
    try {
      var reply = JSON.parse(event.detail);
      if (typeof reply.id === 'string' && reply.id.indexOf(ID_PREFIX) === 0 && reply.ok === false) {
        console.warn(String(reply.error));
      }
    } catch (e) {
      // not a reply of ours
    }
  });
})();
