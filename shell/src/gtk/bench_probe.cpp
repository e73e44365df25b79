// The benchmarks' probe: emission hooks on WebKit's signals, so no handler of the host changes.

#include "glib_holders.hpp"
#include "bench_probe.hpp"

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/builder.hpp"

namespace shell::gtk {
namespace {

// The first contentful paint of the page (buffered entries included) and the page's time origin,
// both as epoch milliseconds: "<paint> <origin>".
constexpr const char* kFirstPaintScript =
    "return await new Promise((resolve) => {"
    "  const done = (e) => resolve((performance.timeOrigin + e.startTime) + ' ' + performance.timeOrigin);"
    "  const seen = performance.getEntriesByName('first-contentful-paint')[0];"
    "  if (seen) return done(seen);"
    "  new PerformanceObserver((list, observer) => {"
    "    const e = list.getEntriesByName('first-contentful-paint')[0];"
    "    if (e) { observer.disconnect(); done(e); }"
    "  }).observe({ type: 'paint', buffered: true });"
    "});";

// A world of the probe's own: the page's scripts and the bridge relay never see it.
constexpr const char* kProbeWorld = "quillmark-bench";

// Everything below runs on the event-loop thread, where WebKit emits its signals.
bool first_paint_asked = false;
std::vector<double> arrivals_us;

double monotonic_us() {
  using namespace std::chrono;
  return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

void on_first_paint(GObject* webview, GAsyncResult* result, gpointer) {
  GError* raw = nullptr;
  ObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(webview), result, &raw));
  ErrorPtr error(raw);
  if (!value) {
    std::fprintf(stderr, "quillmark-bench first-paint failed: %s\n", error ? error->message : "?");
    return;
  }
  std::printf("quillmark-bench first-paint %s\n", take_string(jsc_value_to_string(value.get())).c_str());
  std::fflush(stdout);
}

gboolean on_load_changed(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  if (first_paint_asked || count < 2) return TRUE;
  auto* webview = WEBKIT_WEB_VIEW(g_value_get_object(&params[0]));
  if (static_cast<WebKitLoadEvent>(g_value_get_enum(&params[1])) != WEBKIT_LOAD_FINISHED) return TRUE;
  const char* uri = webkit_web_view_get_uri(webview);
  if (!uri || std::strncmp(uri, kAppOrigin, std::strlen(kAppOrigin)) != 0) return TRUE;
  first_paint_asked = true;
  webkit_web_view_call_async_javascript_function(webview, kFirstPaintScript, -1, nullptr, kProbeWorld, nullptr,
                                                 nullptr, on_first_paint, nullptr);
  return TRUE;
}

gboolean on_message(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  const double now = monotonic_us();  // before anything else of the probe's own
  if (count < 2) return TRUE;
  auto* value = static_cast<JSCValue*>(g_value_get_object(&params[1]));
  if (!value || !jsc_value_is_string(value)) return TRUE;
  const std::string body = take_string(jsc_value_to_string(value));
  if (body.find("\"bench-rt-end\"") != std::string::npos) {
    std::string line = "quillmark-bench bridge-arrivals";
    char number[32];
    for (double t : arrivals_us) {
      std::snprintf(number, sizeof number, " %.3f", t);
      line += number;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    arrivals_us.clear();
  } else if (body.find("\"bench-rt-") != std::string::npos) {
    arrivals_us.push_back(now);
  }
  return TRUE;
}

}  // namespace

void install_bench_probe() {
  const char* on = std::getenv("QUILLMARK_BENCH");
  if (!on || std::strcmp(on, "1") != 0) return;
  static bool installed = false;
  if (installed) return;
  installed = true;
  arrivals_us.reserve(1 << 15);
  // The signals exist once their classes are initialised; the classes stay referenced for good.
  g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);
  g_type_class_ref(WEBKIT_TYPE_USER_CONTENT_MANAGER);
  g_signal_add_emission_hook(g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW), 0, on_load_changed, nullptr,
                             nullptr);
  g_signal_add_emission_hook(g_signal_lookup("script-message-with-reply-received", WEBKIT_TYPE_USER_CONTENT_MANAGER),
                             0, on_message, nullptr, nullptr);
}

}  // namespace shell::gtk
