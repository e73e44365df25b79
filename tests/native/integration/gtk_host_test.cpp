// The real GTK/WebKit backend under a virtual display: the main window's options, the embedded page
// rendering under its policy, the bridge round trip and the isolation of frames from the bridge.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <mutex>
#include <vector>

#include "app_context.hpp"
#include "embedded_assets.hpp"
#include "main_window.hpp"
#include "shell/builder.hpp"
#include "shell/host.hpp"
#include "support/gtk_fixture.hpp"

namespace {

using namespace quillmark::test_support;
using shell::gtk::GtkPlatform;

// Runs the real GTK and WebKit backend and looks at it from both sides, through GTK's own getters
// and through what pages say about themselves. Each case builds a Host, whose gate records
// commands and lets them through and whose handler records and answers a few test commands. Most
// cases then open a window on pages served from memory, pump the main loop until a condition holds
// and compare the result. Some pages send their findings through the "report" command, others are
// read by evaluating script. The recorded lists are shared between callbacks and test code, so
// both sides take the mutex.
struct Host {
  std::unique_ptr<shell::App> app;
  // Set from the same build result as app and not freed here; use it only after checking that app
  // is set.
  GtkPlatform* gtk = nullptr;
  // Guards calls, gated and report.
  std::mutex mutex;
  std::vector<std::string> calls;  // command names the dispatcher saw
  std::vector<std::string> gated;  // command names the capability gate saw
  // Empty until a page sends "report", so the waiting loops use it as their end signal.
  std::optional<shell::Json> report;

  explicit Host(std::shared_ptr<const shell::Assets> assets, std::optional<shell::ShellIdentity> identity = {}) {
    shell::AppContext context = test_context("app.quillmark.test.integration", std::move(assets));
    // The policy comes from the program's own function, so the test pages load under its rules and
    // not under a looser test policy.
    context.config.security.csp = quillmark::content_security_policy(QUILLMARK_SERVICE_ORIGIN);
    shell::AppBuilder builder;
    // Allows every command with empty scopes; the recorded name is what tests look at.
    builder.capability_gate([this](const shell::CallingWindow&, const std::string&, const std::string& cmd)
                                -> shell::Result<shell::CommandScopes> {
      std::lock_guard lock(mutex);
      gated.push_back(cmd);
      return shell::CommandScopes{};
    });
    builder.invoke_handler([this](shell::App& app, shell::CommandRequest& request) {
      {
        // The name is recorded before the command is recognised, so a declined command shows up in
        // calls too. The inner block releases the lock at once, because "report" locks the same
        // mutex again below and std::mutex is not recursive.
        std::lock_guard lock(mutex);
        calls.push_back(request.name);
      }
      if (request.name == "echo") {
        // A request without "value" is answered with null.
        request.reply.resolve(request.args.value("value", shell::Json()));
      } else if (request.name == "fail_me") {
        request.reply.reject("nope");
      } else if (request.name == "hello") {
        // The reply goes out first, then an event to the window that asked, so one command
        // exercises both directions from host to page.
        request.reply.resolve(nullptr);
        (void)app.emit_to(request.window.label, "test:event", shell::Json{{"n", 1}, {"label", request.window.label}});
      } else if (request.name == "async_echo") {
        // The task captures a copy of the request, because it may run after this handler has
        // returned and must still hold the reply.
        app.spawn_async([request]() { request.reply.resolve(request.args); });
      } else if (request.name == "report") {
        std::lock_guard lock(mutex);
        report = request.args;
        request.reply.resolve(nullptr);
      } else {
        // False says the command is unknown here; the page then gets the host's own "not found"
        // error.
        return false;
      }
      return true;
    });
    auto built = build_on_gtk(std::move(builder), std::move(context), std::move(identity));
    app = std::move(built.app);
    gtk = built.gtk;
  }
};

// The sandbox allows scripts but not the same origin, so the frame's script runs and yet is
// foreign to the page around it. The frame's script address is written out in full.
const char* kBridgePage = R"(<!doctype html><html><head><meta charset="utf-8"><title>bridge</title>
<script nonce="__QM_SCRIPT_NONCE__" src="/test.js"></script></head>
<body><iframe id="frame" sandbox="allow-scripts" srcdoc="<script src='quillmark://localhost/frame.js'></script>"></iframe></body></html>)";

// Each invoke takes a fresh id, top-1, top-2 and so on, and its listener ignores replies to other
// ids and removes itself after its own. The promises for the event and for the frame's message are
// set up before run starts, so an early one is not lost. The commands are awaited one after
// another, which fixes the order the host records. The half second before the report leaves room
// for late policy violations.
const char* kTopScript = R"JS(
(function () {
  var n = 0;
  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      var id = 'top-' + (++n);
      window.addEventListener('quillmark:reply', function on(e) {
        var r = JSON.parse(e.detail);
        if (r.id !== id) return;
        window.removeEventListener('quillmark:reply', on);
        if (r.ok) resolve(r.value); else reject(r.error);
      });
      window.dispatchEvent(new CustomEvent('quillmark:invoke', { detail: JSON.stringify({ id: id, cmd: cmd, args: args || {} }) }));
    });
  }
  var out = { violations: [] };
  document.addEventListener('securitypolicyviolation', function (e) { out.violations.push(e.violatedDirective); });
  out.top = {
    handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillmark),
    post: typeof window.__quillmarkPost,
    deliver: typeof window.__quillmarkDeliver
  };
  var gotEvent = new Promise(function (resolve) {
    window.addEventListener('quillmark:event', function (e) {
      var detail = JSON.parse(e.detail);
      if (detail.event === 'test:event') resolve(detail);  // not a focus change of the window
    });
  });
  var gotFrame = new Promise(function (resolve) {
    window.addEventListener('message', function (e) { resolve(JSON.parse(e.data)); });
  });
  async function run() {
    out.echo = await invoke('echo', { value: 'olá ✓' });
    out.async_echo = await invoke('async_echo', { a: [1, 2] });
    try { await invoke('fail_me'); out.fail = 'resolved'; } catch (e) { out.fail = e; out.fail_type = typeof e; }
    try { await invoke('no_such_command'); } catch (e) { out.unknown = e; }
    await invoke('hello');
    out.event = await gotEvent;
    out.frame = await gotFrame;
    await new Promise(function (r) { setTimeout(r, 500); });
    await invoke('report', out);
  }
  window.addEventListener('DOMContentLoaded', run);
})();
)JS";

// Runs inside the sandboxed srcdoc frame (an opaque origin, page scripts of the main world).
const char* kFrameScript = R"JS(
(function () {
  var r = {
    handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillmark),
    post: typeof window.__quillmarkPost,
    deliver: typeof window.__quillmarkDeliver
  };
  window.dispatchEvent(new CustomEvent('quillmark:invoke', { detail: JSON.stringify({ id: 'f1', cmd: 'from_frame', args: {} }) }));
  try {
    window.parent.dispatchEvent(new CustomEvent('quillmark:invoke', { detail: JSON.stringify({ id: 'f2', cmd: 'from_frame_parent', args: {} }) }));
    r.parent = 'reached';
  } catch (e) { r.parent = 'blocked'; }
  try {
    window.webkit.messageHandlers.quillmark.postMessage(JSON.stringify({ id: 'f3', cmd: 'from_frame_direct', args: {} }));
    r.direct = 'posted';
  } catch (e) { r.direct = 'blocked'; }
  window.parent.postMessage(JSON.stringify(r), '*');
})();
)JS";

// The page and its frame gather the findings themselves, and the page hands them over as one
// report; the host's own record of commands is the second witness.
TEST(GtkHost, BridgeRoundTripAndFrameIsolation) {
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
      {"/index.html", kBridgePage}, {"/test.js", kTopScript}, {"/frame.js", kFrameScript}}));
  ASSERT_TRUE(host.app) << "no display";
  shell::HostWindowOptions options;
  options.label = "main";
  options.title = "bridge";
  auto window = host.gtk->create_window(options);
  ASSERT_TRUE(window);
  // The predicate takes the lock anew on each look, so the handler can store the report between
  // looks.
  ASSERT_TRUE(pump_until([&] {
    std::lock_guard lock(host.mutex);
    return host.report.has_value();
  })) << "the page never reported";
  pump_for(300);  // late requests from the frame would arrive here

  std::lock_guard lock(host.mutex);
  const shell::Json& r = *host.report;
  // The accented letter and the check mark show that text outside ASCII survives the way to the
  // host and back.
  EXPECT_EQ(r["echo"], "olá ✓");
  EXPECT_EQ(r["async_echo"], (shell::Json{{"a", {1, 2}}}));
  // A rejection reaches the page as the bare string, not as an Error object, which the type check
  // below confirms.
  EXPECT_EQ(r["fail"], "nope");
  EXPECT_EQ(r["fail_type"], "string");
  // The handler returned false for this one, so the text comes from the host and not from the
  // test.
  EXPECT_EQ(r["unknown"], "Command no_such_command not found");
  EXPECT_EQ(r["event"], (shell::Json{{"event", "test:event"}, {"payload", {{"n", 1}, {"label", "main"}}}}));
  // The page's own world sees neither the handler nor the relay.
  EXPECT_EQ(r["top"], (shell::Json{{"handler", false}, {"post", "undefined"}, {"deliver", "undefined"}}));
  // Nor does the sandboxed frame, and its requests never reach the host.
  EXPECT_EQ(r["frame"]["handler"], false);
  EXPECT_EQ(r["frame"]["post"], "undefined");
  // Reaching for a parent of another origin throws, and the frame's script turns that into
  // "blocked".
  EXPECT_EQ(r["frame"]["parent"], "blocked");
  // The frame has no handler object at all, so the direct post throws before anything is sent.
  EXPECT_EQ(r["frame"]["direct"], "blocked");
  // The whole list is compared: the frame's three commands are absent, and the page's own arrive
  // in the order it awaited them.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"echo", "async_echo", "fail_me", "no_such_command", "hello", "report"}));
  EXPECT_EQ(r["violations"], shell::Json::array());
  (void)host.gtk->close_window(*window);
}

// Another application's identity: its scheme serves the pages, and its bridge answers on its own
// event names; the program's names reach nothing. The relay takes a request by cancelling its
// event, so whether a request was taken is known at once.
const char* kOtherIdentityScript = R"JS(
(function () {
  function send(name, id, cmd, args) {
    return !window.dispatchEvent(new CustomEvent(name, { cancelable: true,
        detail: JSON.stringify({ id: id, cmd: cmd, args: args }) }));
  }
  var out = {
    origin: location.origin,
    handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.relay),
    deliver: typeof window.__relayDeliver
  };
  window.addEventListener('relay:event', function (e) {
    var detail = JSON.parse(e.detail);
    if (detail.event !== 'test:event') return;
    out.event = detail;
    send('relay:invoke', 'r3', 'report', out);
  });
  window.addEventListener('relay:reply', function (e) {
    var r = JSON.parse(e.detail);
    if (r.id === 'r1') {
      out.echo = r.value;
      send('relay:invoke', 'r2', 'hello', {});
    }
  });
  window.addEventListener('DOMContentLoaded', function () {
    out.program_name_taken = send('quillmark:invoke', 'q1', 'echo', { value: 'program' });
    out.taken = send('relay:invoke', 'r1', 'echo', { value: 'other' });
  });
})();
)JS";

TEST(GtkHost, AnotherIdentityNamesTheSchemeAndTheBridge) {
  // The other cases pass no identity and get the default one; here the scheme, the origin and the
  // bridge's names are all replaced together.
  shell::ShellIdentity other;
  other.scheme = "example";
  other.own_origins = {{"example://localhost"}};
  // This name is the prefix of the page's events, relay:invoke, relay:reply and relay:event, and
  // of the handler and deliver function the script looks for.
  other.bridge_name = "relay";
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
                {"/index.html", R"(<!doctype html><html><head><meta charset="utf-8">
<script nonce="__QM_SCRIPT_NONCE__" src="/other.js"></script></head><body>other</body></html>)"},
                {"/other.js", kOtherIdentityScript}}),
            other);
  ASSERT_TRUE(host.app);
  auto window = host.gtk->create_window(labelled("main"));
  ASSERT_TRUE(window);
  // The page chains its commands: the reply to echo sends hello, and the event that hello causes
  // sends report. A report therefore means that replies and events both work under the new names.
  ASSERT_TRUE(pump_until([&] {
    std::lock_guard lock(host.mutex);
    return host.report.has_value();
  })) << "the page never reported on " << host.gtk->window_url(*window);

  std::lock_guard lock(host.mutex);
  const shell::Json& r = *host.report;
  EXPECT_EQ(r["origin"], "example://localhost");
  EXPECT_EQ(r["handler"], false);
  EXPECT_EQ(r["deliver"], "undefined");
  // The script's send is true only when a listener cancelled the event, so false means nothing
  // took the request under the program's name.
  EXPECT_EQ(r["program_name_taken"], false);
  EXPECT_EQ(r["taken"], true);
  // The two requests carried different values, "program" and "other", so this also tells which one
  // was answered.
  EXPECT_EQ(r["echo"], "other");
  EXPECT_EQ(r["event"], (shell::Json{{"event", "test:event"}, {"payload", {{"n", 1}, {"label", "main"}}}}));
  // A single echo shows that the request under the program's name did not reach the handler
  // either.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"echo", "hello", "report"}));
  (void)host.gtk->close_window(*window);
}

TEST(GtkHost, RefusesPagesOutsideTheProgramsOrigin) {
  // The one-letter body is what the reload check below expects to read after the address.
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{{"/index.html", "<p>x</p>"}}));
  ASSERT_TRUE(host.app);
  auto window = host.gtk->create_window(labelled("main"));
  ASSERT_TRUE(window);
  auto* webview = host.gtk->window_by_id(*window)->webview;
  pump_until([&] { return !webkit_web_view_is_loading(webview); });
  // A navigation away from the program's origin is refused: the page stays.
  evaluate(webview, "location.href = 'https://example.invalid/'; 'ok'");
  // A refused navigation changes nothing that could be waited for, so the test allows a fixed time
  // before it looks at the address.
  pump_for(500);
  EXPECT_EQ(host.gtk->window_url(*window), "quillmark://localhost/index.html");

  // Frames may show about: documents; a window may not stay on one. It comes back to its page,
  // whose bridge answers again.
  evaluate(webview, "window.__beforeBlank = true; location.href = 'about:blank'; 'ok'");
  // The mark set on the window before leaving goes away with its document. While the old document
  // is still there the script yields "false", so the match needs a page that was really loaded
  // again, not one that never left.
  EXPECT_TRUE(pump_until([&] {
    return host.gtk->window_url(*window) == "quillmark://localhost/index.html" && !webkit_web_view_is_loading(webview) &&
           evaluate(webview, "String(window.__beforeBlank !== true && location.href + ' ' + document.body.textContent)") ==
               "quillmark://localhost/index.html x";
  })) << host.gtk->window_url(*window) << " " << evaluate(webview, "location.href");
  (void)host.gtk->close_window(*window);
}

// Opens the window through the program's own function, so the sizes, title and colours below are
// those of the real main window.
TEST(GtkHost, MainWindowOptions) {
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{{"/index.html", "<p>main</p>"}}));
  ASSERT_TRUE(host.app);
  auto window = quillmark::create_main_window(*host.app);
  ASSERT_TRUE(window);
  // A label names one window at a time, so a second request for it must fail while the first
  // window is open.
  EXPECT_FALSE(quillmark::create_main_window(*host.app)) << "a second window labelled main";
  GtkWindow* gtk_window = host.gtk->window_by_id(*window)->window;
  // Size and style are read once the window is on screen, since GTK settles them by then.
  pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(gtk_window)); });
  EXPECT_STREQ(gtk_window_get_title(gtk_window), "Quillmark");
  int w = 0, h = 0;
  gtk_window_get_size(gtk_window, &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 860);
  // The request is below the minimum, so the window has to stop at 360 by 600 or larger.
  gtk_window_resize(gtk_window, 100, 100);
  // Resizing goes through the X server, so the new size is not there as soon as the call returns.
  pump_for(500);
  gtk_window_get_size(gtk_window, &w, &h);
  EXPECT_GE(w, 360);
  EXPECT_GE(h, 600);
  EXPECT_TRUE(gtk_window_get_resizable(gtk_window));
  EXPECT_TRUE(gtk_window_get_decorated(gtk_window));
  // The page's background from the first frame, in the webview and in the window behind it.
  GdkRGBA background{};
  webkit_web_view_get_background_color(host.gtk->window_by_id(*window)->webview, &background);
  gchar* text = gdk_rgba_to_string(&background);
  // GDK writes the short "rgb" form only for an opaque colour, so this comparison covers the alpha
  // value as well.
  EXPECT_STREQ(text, "rgb(22,24,38)");
  // The text is newly allocated for the caller, and the variable is used again below.
  g_free(text);
  GdkRGBA behind{};
  // GTK 3 marks this getter as deprecated, and the macros silence the warning for this one call.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_style_context_get_background_color(gtk_widget_get_style_context(GTK_WIDGET(gtk_window)), GTK_STATE_FLAG_NORMAL, &behind);
  G_GNUC_END_IGNORE_DEPRECATIONS
  text = gdk_rgba_to_string(&behind);
  EXPECT_STREQ(text, "rgb(22,24,38)");
  g_free(text);
  EXPECT_EQ(host.gtk->find_window("main"), std::optional<shell::WindowId>(*window));
  EXPECT_EQ(host.gtk->window_label(*window), "main");
  (void)host.gtk->close_window(*window);
  // Checked without pumping the loop: the label has to be free as soon as close_window returns.
  EXPECT_FALSE(host.gtk->find_window("main"));
}

TEST(GtkHost, FocusWidgetOptions) {
  // The page copies the window's marker while its own script runs, so the copy exists only if the
  // init script ran earlier.
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
      {"/index.html", "<!doctype html><script src='/marker.js'></script><p>focus</p>"},
      {"/marker.js", "window.__seenMarker = window.__QUILLMARK_WINDOW__;"}}));
  ASSERT_TRUE(host.app);
  // Something else holds the keyboard focus when the widget opens.
  auto main = host.gtk->create_window(labelled("main"));
  ASSERT_TRUE(main);
  GtkWindow* main_window = host.gtk->window_by_id(*main)->window;
  // The main window must be on screen first, or there would be nothing for the widget to take the
  // focus from.
  pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(main_window)); });

  shell::HostWindowOptions o;
  o.label = "focus";
  o.title = "Sessão de foco";
  o.init_script = "window.__QUILLMARK_WINDOW__ = 'focus';";
  o.inner_size = {460, 64};
  o.position = shell::LogicalPosition{100, 12};
  // Every option in this chain is switched off and every one in the next switched on, and the
  // checks below read most of them back from GTK.
  o.resizable = o.minimizable = o.maximizable = o.decorations = o.shadow = o.focused = false;
  o.transparent = o.always_on_top = o.skip_taskbar = o.visible_on_all_workspaces = true;
  auto focus = host.gtk->create_window(o);
  ASSERT_TRUE(focus);
  auto* w = host.gtk->window_by_id(*focus);
  // Waiting for the page also makes sure that the marker script has run before it is asked for.
  pump_until([&] { return page_loaded(*w); });
  EXPECT_FALSE(gtk_window_get_decorated(w->window));
  EXPECT_FALSE(gtk_window_get_resizable(w->window));
  EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(w->window));
  EXPECT_TRUE(gtk_window_get_skip_pager_hint(w->window));
  EXPECT_FALSE(gtk_window_get_focus_on_map(w->window));
  EXPECT_FALSE(gtk_window_has_toplevel_focus(w->window));
  // An app-paintable window is not given the theme's background by GTK, which would otherwise show
  // behind the transparent webview.
  EXPECT_TRUE(gtk_widget_get_app_paintable(GTK_WIDGET(w->window)));
  GdkRGBA background{};
  webkit_web_view_get_background_color(w->webview, &background);
  // Zero alpha is the webview's half of the transparency; the window's half is checked above.
  EXPECT_EQ(background.alpha, 0.0);
  int width = 0, height = 0;
  gtk_window_get_size(w->window, &width, &height);
  EXPECT_EQ(width, 460);
  EXPECT_EQ(height, 64);
  int x = 0, y = 0;
  gtk_window_get_position(w->window, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 12);
  // The marker runs before the page's own scripts, in the top frame.
  EXPECT_EQ(evaluate(w->webview, "String(window.__seenMarker)"), "focus");
  // The result has two layers: the outer one says the query worked, the inner one that a monitor
  // was found, so both are checked before use.
  auto monitor = host.gtk->monitor_of_window(*focus);
  ASSERT_TRUE(monitor);
  ASSERT_TRUE(monitor->has_value());
  // This ties the test to a virtual display 1920 pixels wide at scale 1.
  EXPECT_EQ((*monitor)->bounds.width, 1920u);
  EXPECT_EQ((*monitor)->scale_factor, 1.0);
  auto primary = host.gtk->primary_monitor();
  ASSERT_TRUE(primary && primary->has_value());
  (void)host.gtk->close_window(*focus);
  (void)host.gtk->close_window(*main);
}

// Hands a primary-button event to the window as GTK would from the X server.
void send_button(GdkWindow* window, double x, double y, GdkEventType type) {
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free drops a reference to the window, so the event needs one of its own.
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  // Handlers may read screen coordinates too: with the window's origin at 100, 20, a press at 50,
  // 50 is at 150, 70 on the screen.
  int ox = 0, oy = 0;
  gdk_window_get_origin(window, &ox, &oy);
  event->button.x_root = ox + x;
  event->button.y_root = oy + y;
  event->button.button = 1;
  // A hand-made event carries no device, and GTK's handlers ask the event for one.
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
  // Delivers the event within this call, without a trip through the X server.
  gtk_main_do_event(event);
  gdk_event_free(event);
}

TEST(GtkHost, APressOnADragRegionStartsMovingTheWindow) {
  // With no margin the region covers the heights 0 to 100 and the plain block 100 to 200, so a
  // press at 150 misses it and one at 50 hits it.
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
      {"/index.html",
       "<!doctype html><body style='margin:0'><div data-drag-region style='height:100px;background:#333'></div>"
       "<div style='height:100px'><span data-x>inner</span></div></body>"}}));
  ASSERT_TRUE(host.app);
  auto window = host.gtk->create_window(labelled("main", {400, 300}));
  ASSERT_TRUE(window);
  auto* w = host.gtk->window_by_id(*window);
  pump_until([&] { return page_loaded(*w); });
  pump_for(300);
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w->webview));
  // A press outside the region does nothing; a press on it asks to move the window.
  send_button(gdk_window, 50, 150, GDK_BUTTON_PRESS);
  // The release ends the first press, so the second one starts as a fresh click.
  send_button(gdk_window, 50, 150, GDK_BUTTON_RELEASE);
  // Gives the press outside the region time to send a request, if it were going to, before the one
  // that should.
  pump_for(300);
  send_button(gdk_window, 50, 50, GDK_BUTTON_PRESS);
  // The gate's record is the sign to wait for: the page's request to move the window passes the
  // gate before it can act.
  EXPECT_TRUE(pump_until([&] {
    std::lock_guard lock(host.mutex);
    return !host.gated.empty();
  }, 5000));
  send_button(gdk_window, 50, 50, GDK_BUTTON_RELEASE);
  pump_for(200);
  std::lock_guard lock(host.mutex);
  // Exactly one entry for two presses shows that the one outside the region asked for nothing.
  EXPECT_EQ(host.gated, (std::vector<std::string>{"window.start_dragging"}));
  EXPECT_TRUE(w->last_press.has_value());
  (void)host.gtk->close_window(*window);
}

// Every page keeps the host events it receives in window.__events.
const char* kEventsPage = R"(<!doctype html><html><head><meta charset="utf-8">
<script nonce="__QM_SCRIPT_NONCE__" src="/events.js"></script></head><body>events</body></html>)";
// The list starts empty with each load, so it holds just what the present document received.
const char* kEventsScript = R"JS(
window.__events = [];
window.addEventListener('quillmark:event', function (e) { window.__events.push(JSON.parse(e.detail)); });
)JS";

// Gives the events as one JSON text, so a comparison covers their number and order as well as
// their content.
std::string events_of(WebKitWebView* webview) { return evaluate(webview, "JSON.stringify(window.__events)"); }

// Hands the window a focus change as GTK would from the X server.
void send_focus(GtkWindow* window, bool in) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  // As with the button event, the extra reference is the one gdk_event_free gives back.
  event->focus_change.window = GDK_WINDOW(g_object_ref(gdk_window));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = in;
  // Focus belongs to the keyboard, so the event names that device and not the pointer.
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(gdk_window))));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Two windows show the same page, and each page's list is compared in full, so an event delivered
// to the wrong window would show up as an extra entry.
TEST(GtkHost, FocusChangesReachThePageOfThatWindowOnly) {
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
      {"/index.html", kEventsPage}, {"/events.js", kEventsScript}}));
  ASSERT_TRUE(host.app);
  // Away from the pointer, which would otherwise hand the focus to the window under it.
  auto at = [](const std::string& label, double x) {
    // The windows are 400 wide and stand at 0 and 1400, so they do not overlap, and the second
    // ends at 1800.
    auto options = labelled(label, {400, 300});
    options.position = shell::LogicalPosition{x, 0};
    return options;
  };
  auto main = host.gtk->create_window(at("main", 0));
  auto focus = host.gtk->create_window(at("focus", 1400));
  ASSERT_TRUE(main && focus);
  auto* m = host.gtk->window_by_id(*main);
  auto* f = host.gtk->window_by_id(*focus);
  ASSERT_TRUE(pump_until([&] { return page_loaded(*m) && page_loaded(*f); }));
  // The later comparisons name the complete list, so any event before this point would spoil them.
  ASSERT_EQ(events_of(m->webview), "[]") << "the display gave a window the focus on its own";
  ASSERT_EQ(events_of(f->webview), "[]") << "the display gave a window the focus on its own";

  // Compared as text, so the order of the keys matters along with the values.
  const std::string gained = R"({"event":"window:focus-changed","payload":true})";
  const std::string lost = R"({"event":"window:focus-changed","payload":false})";
  // The platform's own request: without a window manager GDK sets the X input focus itself.
  ASSERT_TRUE(host.gtk->window_set_focus(*focus));
  // Not every display moves the focus on request; without that there is nothing to observe, and
  // the case is skipped rather than failed.
  if (!pump_until([&] { return gtk_window_is_active(f->window); }, 5000))
    GTEST_SKIP() << "the display does not move the keyboard focus on request";
  EXPECT_TRUE(pump_until([&] { return events_of(f->webview) == "[" + gained + "]"; })) << events_of(f->webview);

  ASSERT_TRUE(host.gtk->window_set_focus(*main));
  EXPECT_TRUE(pump_until([&] { return events_of(m->webview) == "[" + gained + "]"; })) << events_of(m->webview);
  // The window that loses the focus hears of it as well, after the gain it already had.
  EXPECT_TRUE(pump_until([&] { return events_of(f->webview) == "[" + gained + "," + lost + "]"; }))
      << events_of(f->webview);

  // A report of the state the window is already in is passed on once.
  send_focus(m->window, false);
  send_focus(m->window, false);
  send_focus(m->window, true);
  send_focus(m->window, true);
  const std::string expected = "[" + gained + "," + lost + "," + gained + "]";
  EXPECT_TRUE(pump_until([&] { return events_of(m->webview) == expected; })) << events_of(m->webview);
  pump_for(300);  // a stray delivery to either page would arrive here
  EXPECT_EQ(events_of(m->webview), expected);
  // The changes handed to the main window must leave the other page's list as it was.
  EXPECT_EQ(events_of(f->webview), "[" + gained + "," + lost + "]");
  (void)host.gtk->close_window(*focus);
  (void)host.gtk->close_window(*main);
}

TEST(GtkHost, ProcessOperations) {
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{}));
  ASSERT_TRUE(host.app);
  EXPECT_NE(host.gtk->executable_path().find("quillmark_integration_tests"), std::string::npos);
  auto args = host.gtk->process_args();
  // The arguments leave out the program's own path, so a caller can pass them on next to
  // executable_path.
  EXPECT_TRUE(std::all_of(args.begin(), args.end(), [](const std::string& a) { return a.find("quillmark_integration_tests") == std::string::npos; }));
  const std::string out = testing::TempDir() + "qm-spawn.txt";
  // A file left by an earlier run would satisfy the wait below before the new process had written
  // anything.
  std::remove(out.c_str());
  // A new session of its own, no shell between: the arguments arrive as given.
  ASSERT_TRUE(host.gtk->spawn_detached("/bin/sh", {"-c", "echo \"$(ps -o sid= -p $$ | tr -d ' ') $$ $1\" > \"$0\"", out, "a b"}));
  std::string text;
  // The shell creates the file before it writes the line, so the wait is for text and not for the
  // file.
  pump_until([&] {
    std::ifstream in(out);
    std::getline(in, text);
    return !text.empty();
  });
  std::istringstream fields(text);
  std::string sid, pid, arg;
  fields >> sid >> pid;
  // The rest of the line keeps the space that separated it, which is why the expected text begins
  // with one.
  std::getline(fields, arg);
  // A process whose session id equals its own pid leads that session, so it is detached from the
  // one the test runs in.
  EXPECT_EQ(sid, pid) << text;
  // The argument arrives whole as $1; had it been split at its space, $1 would be just "a".
  EXPECT_EQ(arg, " a b");
  // A program that cannot be started is reported to the caller and not just lost in the child.
  EXPECT_FALSE(host.gtk->spawn_detached("/nonexistent/program", {}));
}

// The installer and the restarted program get standard input, output and error only: no socket,
// pipe or open file of the host's, even one opened without close-on-exec. The child writes its pid
// and becomes `sleep`; its descriptors are read from here once `sleep` waits, so that no pipe or
// redirect of the shell's, nor a file `sleep` opens while it starts, is counted.
TEST(GtkHost, ASpawnedProcessInheritsNoOtherDescriptor) {
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{}));
  ASSERT_TRUE(host.app);
  const std::string held = testing::TempDir() + "qm-held.txt";
  // Opened this way, the descriptor would survive an ordinary exec, so its absence from the child
  // has to be the spawner's doing.
  const int open_fd = ::open(held.c_str(), O_CREAT | O_WRONLY, 0600);  // no O_CLOEXEC
  // Were it one of 0, 1 or 2, it would be hidden among the three descriptors the child may have.
  ASSERT_GE(open_fd, 3);
  const std::string out = testing::TempDir() + "qm-spawn-pid-" + std::to_string(::getpid()) + ".txt";
  std::remove(out.c_str());
  // The pid is written to a side file and then renamed, so a reader finds either no file or the
  // whole number. The final exec keeps the pid, so the number written by the shell is also that of
  // sleep.
  ASSERT_TRUE(host.gtk->spawn_detached("/bin/sh", {"-c", "echo $$ > \"$0.part\" && mv \"$0.part\" \"$0\" && exec sleep 30", out}));
  ::close(open_fd);
  pid_t child = 0;
  // Gives the process's short command name, or an empty string when the process is gone.
  const auto comm_of = [](pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
  };
  const bool slept = pump_until([&] {
    // While the file is missing the read fails and leaves child at 0, so the next look tries
    // again.
    if (child == 0) std::ifstream(out) >> child;
    // The name changes from the shell's to "sleep" at the exec, which marks the point where the
    // shell's own descriptors no longer count.
    return child > 0 && comm_of(child) == "sleep";
  }, 15000);
  std::remove(out.c_str());
  ASSERT_TRUE(slept) << "child " << child;
  pump_for(100);
  std::vector<int> fds;
  // If the folder cannot be opened the list stays empty, and the comparison below fails.
  if (DIR* dir = ::opendir(("/proc/" + std::to_string(child) + "/fd").c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') fds.push_back(std::atoi(entry->d_name));
    ::closedir(dir);
  }
  ::kill(child, SIGTERM);
  // Directory entries come in no fixed order.
  std::sort(fds.begin(), fds.end());
  EXPECT_EQ(fds, (std::vector<int>{0, 1, 2}));
}

TEST(GtkHost, EmbeddedPageRendersWithoutPolicyViolation) {
  auto parts = quillmark::embedded_assets();
  auto context = quillmark::build_app_context(parts);
  ASSERT_TRUE(context);
  // Takes just the embedded files from the program's context; the gate, the handler and the
  // identifier are those of the test.
  Host host(context->assets);
  ASSERT_TRUE(host.app);
  shell::HostWindowOptions options = quillmark::main_window_options();
  // Put in as the init script so that the listeners are in place before the page's own scripts
  // run. The error listener uses the capture phase, because a failed script or image load does not
  // bubble up to the window.
  options.init_script =
      "window.__qmViolations = []; document.addEventListener('securitypolicyviolation', function (e) {"
      " window.__qmViolations.push(e.violatedDirective + ' ' + e.blockedURI); });"
      "window.__qmErrors = []; window.addEventListener('error', function (e) {"
      " window.__qmErrors.push(String(e.message || (e.target && (e.target.src || e.target.href)))); }, true);"
      "window.addEventListener('unhandledrejection', function (e) { window.__qmErrors.push(String(e.reason)); });";
  auto window = host.gtk->create_window(options);
  ASSERT_TRUE(window);
  auto* webview = host.gtk->window_by_id(*window)->webview;
  ASSERT_TRUE(pump_until([&] { return !webkit_web_view_is_loading(webview) && webkit_web_view_get_uri(webview); }));
  std::string state;
  // Polls while the root element has no children. A page without a root gives -1, which ends the
  // wait too and then fails the count below. The outcome of the wait is not checked here, since
  // the checks that follow print the last state.
  pump_until([&] {
    state = evaluate(webview, "JSON.stringify({v: window.__qmViolations, e: window.__qmErrors, n: document.getElementById('root') ? document.getElementById('root').childElementCount : -1})");
    return state.find("\"n\":0") == std::string::npos;
  }, 10000);
  // Parsing without exceptions turns unusable text into a discarded value, so the failure message
  // can show what came back.
  auto parsed = shell::Json::parse(state, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << state;
  // Collected script errors are not compared, but they are part of the state printed on failure.
  EXPECT_EQ(parsed["v"], shell::Json::array()) << state;
  EXPECT_GT(parsed["n"].get<int>(), 0) << "the page rendered nothing: " << state;
  (void)host.gtk->close_window(*window);
}

TEST(GtkHost, LastWindowClosingEndsTheLoop) {
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{{"/index.html", "<p>x</p>"}}));
  ASSERT_TRUE(host.app);
  bool returned = false;
  // Blocks until the loop ends. The callback gets the ready event first, which is where the
  // windows are opened, and it takes any other event as the sign of the end.
  shell::host_run(*host.app, [&](shell::App& app, shell::RunEvent event) {
    if (event == shell::RunEvent::ready) {
      auto a = host.gtk->create_window(labelled("main"));
      auto b = host.gtk->create_window(labelled("focus"));
      // Inside the callback a failed assertion leaves the callback alone and not the whole test.
      ASSERT_TRUE(a && b);
      (void)app.platform().close_window(*a);
      // One window is left; closing it ends the loop.
      g_timeout_add(300, [](gpointer d) -> gboolean {
        auto* h = static_cast<Host*>(d);
        (void)h->gtk->close_window(*h->gtk->find_window("focus"));
        // Removes the timer after one run, so it cannot look for a window that is already closed.
        return G_SOURCE_REMOVE;
      }, &host);
    } else {
      returned = true;
    }
  });
  EXPECT_TRUE(returned);
}

}  // namespace

// The page-process probes: one a second while the page is busy too, so a page that answers only
// between long stretches of work shows late answers; the probes of a process ended by a restart
// are never answered, those of the new one are.
TEST(GtkHost, ProbesKeepComingWhileThePageIsBusyAndARestartDropsThem) {
  Host host(std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
      {"/index.html", "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>busy</body></html>"}}));
  ASSERT_TRUE(host.app);
  // Both times are in milliseconds of the host's monotonic clock; answered stays empty until the
  // page replies.
  struct Probe {
    std::uint64_t sent = 0;
    std::optional<std::uint64_t> answered;
  };
  std::map<std::uint64_t, Probe> probes;
  // Called once when a probe is sent and again when it is answered, with the same id, so the two
  // times meet in one entry.
  host.gtk->set_page_probe_handler([&](shell::WindowId, shell::PageProbe p) {
    const std::uint64_t now = host.gtk->monotonic_ms();
    if (p.answered) probes[p.id].answered = now;
    else probes[p.id].sent = now;
  });
  auto window = host.gtk->create_window(labelled("main"));
  ASSERT_TRUE(window);
  auto* w = host.gtk->window_by_id(*window);
  ASSERT_TRUE(pump_until([&] { return page_loaded(*w); }));
  // The loop starts from a timer, so the script itself ends at once and the page becomes busy just
  // after it.
  const auto busy = [&](int ms) {
    run_script(w->webview, "setTimeout(function () { var end = performance.now() + " + std::to_string(ms) +
                               "; while (performance.now() < end) {} }, 0)");
  };

  pump_for(1500);
  busy(4000);
  // The 4 seconds of work leave about 2.5 for the held-up answers to arrive before they are
  // counted.
  pump_for(6500);
  const std::size_t sent = probes.size();
  // At one a second, 8 seconds of pumping make about eight probes, so six leaves room for a slow
  // start.
  EXPECT_GE(sent, 6u);
  std::size_t late = 0;
  for (const auto& [id, p] : probes) {
    EXPECT_TRUE(p.answered) << "probe " << id << " never answered";
    // Probes sent in the first half of the 4 second stretch wait 2 seconds or more: one sent half
    // a second in waits about 3.5, the next about 2.5. That is where the two late answers come
    // from.
    if (p.answered && *p.answered - p.sent >= 2000) ++late;
  }
  EXPECT_GE(late, 2u) << "the busy stretch left no late answers";

  // The work outlasts the 6.5 seconds of pumping that follow, so the old process cannot answer by
  // simply finishing.
  busy(20'000);
  pump_for(2500);
  std::vector<std::uint64_t> pending;
  for (const auto& [id, p] : probes)
    if (!p.answered) pending.push_back(id);
  ASSERT_FALSE(pending.empty());
  ASSERT_TRUE(host.gtk->restart_page(*window, "index.html"));
  pump_for(4000);
  for (auto id : pending) EXPECT_FALSE(probes[id].answered) << "probe " << id << " of the ended process";
  // The map is ordered by id, so the last pending entry has the highest one, and an answered probe
  // beyond it was sent later, to the new process.
  EXPECT_TRUE(std::any_of(probes.begin(), probes.end(), [&](const auto& e) { return e.first > pending.back() && e.second.answered; }))
      << "the new page process answered no probe";
  (void)host.gtk->close_window(*window);
}
