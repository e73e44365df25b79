// The microphone in the real webview: granted to the main window's page for audio alone; refused
// for the camera, in the focus window and to a sandboxed frame. WebKit's mock capture devices stand
// in for real hardware; the recorder is checked to deliver audio through the same path.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "shell/builder.hpp"
#include "shell/host.hpp"
#include "support/gtk_fixture.hpp"

namespace {

using namespace quillmark::test_support;
using shell::gtk::GtkPlatform;

// The page's scripts keep each answer in window.__answers under a name.
const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"><title>mic</title>
<script nonce="__QM_SCRIPT_NONCE__" src="/mic.js"></script></head>
<body><iframe id="frame" sandbox="allow-scripts" srcdoc="<script src='quillmark://localhost/frame.js'></script>"></iframe></body></html>)";

// Each request ends as one string in window.__answers: 'granted', or the name of the DOM error.
// Tracks are stopped before 'granted' is stored, so no capture from one request is still live when
// the next begins. The recorder adds up chunk sizes and answers only in onstop, which follows the
// last chunk. With 200 ms slices and a stop at 1200 ms that is about six chunks, and a single
// non-empty one gives 'audio'.
const char* kPageScript = R"JS(
window.__answers = {};
window.__ask = function (name, constraints) {
  navigator.mediaDevices.getUserMedia(constraints).then(
    function (stream) { stream.getTracks().forEach(function (t) { t.stop(); }); window.__answers[name] = 'granted'; },
    function (error) { window.__answers[name] = error.name; });
};
window.__record = function () {
  navigator.mediaDevices.getUserMedia({ audio: true, video: false }).then(function (stream) {
    var bytes = 0;
    var recorder = new MediaRecorder(stream);
    recorder.ondataavailable = function (e) { bytes += e.data.size; };
    recorder.onstop = function () {
      stream.getTracks().forEach(function (t) { t.stop(); });
      window.__answers.recorded = bytes > 0 ? 'audio' : 'empty';
    };
    recorder.start(200);
    setTimeout(function () { recorder.stop(); }, 1200);
  }, function (error) { window.__answers.recorded = error.name; });
};
window.addEventListener('message', function (e) { window.__answers.frame = String(e.data); });
)JS";

// The frame's sandbox lacks allow-same-origin, so its origin is opaque and it can't write to the
// parent's window.__answers. It posts its result instead, and the page's message listener stores
// it under 'frame'.
const char* kFrameScript = R"JS(
navigator.mediaDevices.getUserMedia({ audio: true }).then(
  function () { parent.postMessage('granted', '*'); },
  function (error) { parent.postMessage(error.name, '*'); });
)JS";

struct Host {
  std::unique_ptr<shell::App> app;
  GtkPlatform* gtk = nullptr;
  std::vector<shell::WindowId> windows;

  // The three assets are served from memory, and the content security policy is set on the context
  // before it is moved into the builder.
  Host() {
    shell::AppContext context = test_context(
        "app.quillmark.test.microphone", std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
                                             {"/index.html", kPage}, {"/mic.js", kPageScript}, {"/frame.js", kFrameScript}}));
    context.config.security.csp = quillmark::content_security_policy(QUILLMARK_SERVICE_ORIGIN);
    auto built = build_on_gtk(shell::AppBuilder{}, std::move(context));
    app = std::move(built.app);
    gtk = built.gtk;
  }

  ~Host() {
    // This body runs before the members are destroyed, so the windows close while app still
    // exists.
    for (auto id : windows) (void)gtk->close_window(id);
  }

  // Returns null if the window can't be created. The label is the only thing that differs between
  // the main and focus windows here, so it alone accounts for their different answers.
  WebKitWebView* open(const std::string& label) {
    auto id = gtk->create_window(labelled(label));
    if (!id) return nullptr;
    windows.push_back(*id);
    auto* webview = gtk->window_by_id(*id)->webview;
    // Set before the main loop is pumped for the load, because the frame asks for the microphone
    // as soon as its script runs.
    webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(webview), TRUE);
    pump_until([&] { return !webkit_web_view_is_loading(webview); });
    return webview;
  }
};

// Scripts answer asynchronously, so this polls until the named entry is a non-empty string. A
// missing entry reads as '', and that is also what comes back if the wait ends without an answer,
// so the caller's comparison fails. The name is pasted into a quoted script string and must
// contain no single quote.
std::string answer(WebKitWebView* webview, const std::string& name) {
  std::string value;
  pump_until([&] {
    value = evaluate(webview, "String(window.__answers && window.__answers['" + name + "'] || '')");
    return !value.empty();
  });
  return value;
}

TEST(MediaPermission, TheMainPageGetsTheMicrophoneAndNothingElse) {
  Host host;
  ASSERT_TRUE(host.app) << "no display";
  auto* main = host.open("main");
  ASSERT_TRUE(main);

  struct Ask {
    std::string name;
    std::string constraints;
    std::string answer;
  };
  // The "both" case shows that a request for audio and video is refused whole, not cut down to the
  // audio part that would be granted alone.
  const std::vector<Ask> asks = {
      {"audio", "{ audio: true, video: false }", "granted"},
      {"camera", "{ video: true }", "NotAllowedError"},
      {"both", "{ audio: true, video: true }", "NotAllowedError"},
  };
  for (const auto& ask : asks) {
    SCOPED_TRACE(ask.name);
    // Each request uses its own name, so an earlier answer in the same page can't be mistaken for
    // this one.
    run_script(main, "window.__ask('" + ask.name + "', " + ask.constraints + ")");
    EXPECT_EQ(answer(main, ask.name), ask.answer);
  }
  // The sandboxed frame asked on load.
  EXPECT_EQ(answer(main, "frame"), "NotAllowedError");

  run_script(main, "window.__record()");
  EXPECT_EQ(answer(main, "recorded"), "audio");
}

TEST(MediaPermission, TheFocusWindowIsRefusedTheMicrophone) {
  Host host;
  ASSERT_TRUE(host.app) << "no display";
  auto* focus = host.open("focus");
  ASSERT_TRUE(focus);
  run_script(focus, "window.__ask('audio', { audio: true })");
  EXPECT_EQ(answer(focus, "audio"), "NotAllowedError");
}

}  // namespace
