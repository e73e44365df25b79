// The drag region: a primary-button press on an element that itself carries data-drag-region moves
// the window. Runs beside the relay in the host's isolated world, top frame only.
(function () {
  'use strict';
  var post = window['__' + __SHELL_BRIDGE__ + 'Post'];
  if (typeof post !== 'function') return;
  window.addEventListener('mousedown', function (event) {
    if (event.button !== 0) return;
    var target = event.target;
    if (!target || target.nodeType !== 1 || !target.hasAttribute('data-drag-region')) return;
    event.preventDefault();
    post('window.start_dragging', {});
  });
})();
