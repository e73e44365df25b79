// The link opener's page script: a click on a link that asks for a new window (target "_blank",
// or Ctrl or Shift held) goes to the system browser through "opener.open_url" instead of the
// webview. Runs last (window, bubbling), so a page handler that already cancelled the click wins.
// A new-window request for any other scheme (file:, the program's own pages) is cancelled here:
// the webview never opens a second window, and WebKit ends the page's process for a file: address
// it asks to open.
(function () {
  var BRIDGE = __SHELL_BRIDGE__;
  var LOADED = '__' + BRIDGE + 'Opener';
  if (window[LOADED]) return;
  Object.defineProperty(window, LOADED, { value: true });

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

  function findLink(event) {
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
    if (!link) return null;
    var url = null;
    try {
      url = new URL(href, document.baseURI);
    } catch (e) {}
    return { element: link, url: url };
  }

  // A download link to the page's own blob or data keeps its default handling: the host saves it.
  function refusesNewWindow(link) {
    var scheme = link.url ? link.url.protocol : '';
    if (SCHEMES.indexOf(scheme) >= 0) return false;
    return !(link.element.hasAttribute('download') && (scheme === 'blob:' || scheme === 'data:'));
  }

  // The middle button opens links in a new window too.
  window.addEventListener('auxclick', function (event) {
    if (event.defaultPrevented || event.button !== 1) return;
    var link = findLink(event);
    if (link && refusesNewWindow(link)) event.preventDefault();
  });

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = findLink(event);
    if (!link) return;
    if (linkTarget(link.element) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    if (refusesNewWindow(link)) {
      event.preventDefault();
      return;
    }
    var url = link.url;
    if (!url) return;
    event.preventDefault();
    nextId += 1;
    var detail = JSON.stringify({ id: ID_PREFIX + nextId, cmd: 'opener.open_url', args: { url: url.href } });
    window.dispatchEvent(new CustomEvent(BRIDGE + ':invoke', { detail: detail }));
  });

  // The page's own bridge ignores replies it did not ask for; a refusal is worth a console line.
  window.addEventListener(BRIDGE + ':reply', function (event) {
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
