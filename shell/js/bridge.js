// The bridge relay. Runs in the host's isolated script world, in the top frame only: the page's
// scripts and every frame's scripts share the DOM with it but not its globals, so they cannot reach
// the message handler. Requests arrive as "<bridge>:invoke" events whose detail is the JSON text
// {id, cmd, args}; each answer goes back as "<bridge>:reply" with {id, ok, value} or
// {id, ok: false, error}; host events go out as "<bridge>:event" with {event, payload}. Details
// cross worlds as strings only. The relay acknowledges each request it takes by cancelling its
// (cancelable) event, so the page's dispatch returns false at once: the page then knows a host
// will answer and waits for the answer however long the work takes.
(function () {
  'use strict';
  var BRIDGE = __SHELL_BRIDGE__;
  var ORIGINS = __SHELL_ORIGINS__;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[BRIDGE];
  if (!handler || window.top !== window) return;

  function ownPage() {
    return ORIGINS.indexOf(window.location.origin) >= 0;
  }

  function dispatchReply(text) {
    window.dispatchEvent(new CustomEvent(BRIDGE + ':reply', { detail: text }));
  }

  // The host's answer is the JSON text of {ok, value|error}, which comes back as the handler's
  // answer (or as the failure message of a reply WebKit gave no context to make a value in).
  function envelope(text) {
    try {
      var reply = JSON.parse(text);
      if (reply && typeof reply === 'object' && typeof reply.ok === 'boolean') return reply;
    } catch (e) {}
    return { ok: false, error: 'Invalid reply' };
  }
  function post(text) {
    return handler.postMessage(text).then(envelope, function (error) {
      return envelope(error && error.message);
    });
  }

  // The reply to a page's request: the host's envelope with the request's id put in front. The
  // host writes the envelope as JSON text that starts with '{"', so the id goes in by splicing,
  // not by parsing and writing the value again (a session or a list can be large).
  function answer(id, text) {
    if (typeof text === 'string' && text.charCodeAt(0) === 123 && text.charCodeAt(1) === 34) {
      dispatchReply('{"id":' + JSON.stringify(id) + ',' + text.slice(1));
      return;
    }
    var reply = envelope(text);
    var out = { id: id, ok: reply.ok === true };
    if (out.ok) out.value = reply.value === undefined ? null : reply.value;
    else out.error = typeof reply.error === 'string' ? reply.error : String(reply.error);
    dispatchReply(JSON.stringify(out));
  }

  window.addEventListener(BRIDGE + ':invoke', function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string' || !ownPage()) return;
    var id;
    try {
      id = JSON.parse(detail).id;
    } catch (e) {
      return;
    }
    if (typeof id !== 'string' && typeof id !== 'number') return;
    event.preventDefault();
    handler.postMessage(detail).then(
      function (text) {
        answer(id, text);
      },
      function (error) {
        answer(id, error && error.message);
      },
    );
  });

  var nextId = 0;
  // For the shell's own scripts of this world (the drag region).
  window['__' + BRIDGE + 'Post'] = function (cmd, args) {
    if (!ownPage()) return Promise.resolve({ ok: false, error: 'Origin not allowed' });
    nextId += 1;
    return post(JSON.stringify({ id: 'shell-' + nextId, cmd: cmd, args: args || {} }));
  };

  // Host events, called by the host in this world.
  window['__' + BRIDGE + 'Deliver'] = function (text) {
    window.dispatchEvent(new CustomEvent(BRIDGE + ':event', { detail: text }));
  };
})();
