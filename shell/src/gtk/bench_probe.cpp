// The benchmarks' probe: emission hooks on WebKit's signals, so no handler of the host changes.

#include "bench_probe.hpp"

#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_loop.h"
#include "glib_holders.hpp"
#include "shell/gtk.hpp"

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

// The page-to-host round trip, run in the page's own world after the first paint (bench_loop.h).
constexpr const char* kBridgeScript = BENCH_RELAY_LOOP;

// Everything below runs on the event-loop thread, where WebKit emits its signals.
// The start of each printed line, which also names a script world of the probe's own: the page's
// scripts and the bridge relay never see it.
std::string line_prefix;
std::string measured_origin;  // pages of the asset protocol
bool first_paint_asked = false;
long bridge_calls = 0;        // round trips to run after the first paint; 0: none
std::string invoke_event;     // "<bridge>:invoke"
std::vector<double> arrivals_us;

// The start-up steps as (name, epoch ms), in the order they came; any thread may stamp one.
struct Step {
  const char* name;
  double epoch_ms;
};
std::mutex steps_mutex;
std::vector<Step> steps;

double epoch_ms_now() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// The process's start on the wall clock: the kernel keeps it in clock ticks since boot (field 22 of
// /proc/self/stat), so its resolution is one tick (10 ms). 0 when it cannot be read.
double process_start_epoch_ms() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Fields after the command name start at number 3 (the state); the start time is number 22.
  for (int number = 3; number <= 22 && fields >> field; ++number) {
    if (number != 22) continue;
    timespec boot{}, wall{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_REALTIME, &wall);
    const double since_boot_ms = std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double boot_ms = boot.tv_sec * 1e3 + boot.tv_nsec / 1e6;
    const double wall_ms = wall.tv_sec * 1e3 + wall.tv_nsec / 1e6;
    return wall_ms - (boot_ms - since_boot_ms);
  }
  return 0;
}

// "process=<ms> main=<ms> ..." for the steps so far.
std::string timeline_fields() {
  char number[48];
  std::snprintf(number, sizeof number, "process=%.1f", process_start_epoch_ms());
  std::string line = number;
  std::lock_guard lock(steps_mutex);
  for (const Step& step : steps) {
    std::snprintf(number, sizeof number, " %s=%.3f", step.name, step.epoch_ms);
    line += number;
  }
  return line;
}

double monotonic_us() {
  using namespace std::chrono;
  return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

void on_first_paint(GObject* webview, GAsyncResult* result, gpointer) {
  GError* raw = nullptr;
  ObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(webview), result, &raw));
  ErrorPtr error(raw);
  if (!value) {
    std::fprintf(stderr, "%s first-paint failed: %s\n", line_prefix.c_str(), error ? error->message : "?");
    return;
  }
  const std::string times = take_string(jsc_value_to_string(value.get()));
  double paint = 0, origin = 0;
  std::sscanf(times.c_str(), "%lf %lf", &paint, &origin);
  std::printf("%s timeline %s origin=%.3f paint=%.3f\n", line_prefix.c_str(), timeline_fields().c_str(), origin,
              paint);
  std::printf("%s first-paint %s\n", line_prefix.c_str(), times.c_str());
  std::fflush(stdout);
  if (bridge_calls <= 0) return;
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "calls", g_variant_new_double(static_cast<double>(bridge_calls)));
  g_variant_builder_add(&args, "{sv}", "invokeEvent", g_variant_new_string(invoke_event.c_str()));
  webkit_web_view_call_async_javascript_function(
      WEBKIT_WEB_VIEW(webview), kBridgeScript, -1, g_variant_builder_end(&args), nullptr, nullptr, nullptr,
      +[](GObject* view, GAsyncResult* done, gpointer) {
        GError* failure = nullptr;
        ObjectPtr<JSCValue> total(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), done, &failure));
        ErrorPtr held(failure);
        const std::string text = total ? take_string(jsc_value_to_string(total.get()))
                                       : std::string("{\"error\":\"the loop failed\"}");
        std::printf("%s bridge %s\n", line_prefix.c_str(), text.c_str());
        std::fflush(stdout);
      },
      nullptr);
}

gboolean on_load_changed(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  if (first_paint_asked || count < 2) return TRUE;
  auto* webview = WEBKIT_WEB_VIEW(g_value_get_object(&params[0]));
  const auto event = static_cast<WebKitLoadEvent>(g_value_get_enum(&params[1]));
  if (event == WEBKIT_LOAD_STARTED) mark_startup_step("load-started");
  if (event == WEBKIT_LOAD_COMMITTED) mark_startup_step("committed");
  if (event != WEBKIT_LOAD_FINISHED) return TRUE;
  mark_startup_step("loaded");
  const char* uri = webkit_web_view_get_uri(webview);
  if (!uri || std::string_view(uri).rfind(measured_origin, 0) != 0) return TRUE;
  first_paint_asked = true;
  webkit_web_view_call_async_javascript_function(webview, kFirstPaintScript, -1, nullptr, line_prefix.c_str(),
                                                 nullptr, nullptr, on_first_paint, nullptr);
  return TRUE;
}

gboolean on_message(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  const double now = monotonic_us();  // before anything else of the probe's own
  if (count < 2) return TRUE;
  auto* value = static_cast<JSCValue*>(g_value_get_object(&params[1]));
  if (!value || !jsc_value_is_string(value)) return TRUE;
  const std::string body = take_string(jsc_value_to_string(value));
  if (body.find("\"bench-rt-end\"") != std::string::npos) {
    std::string line = line_prefix + " bridge-arrivals";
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

void mark_startup_step(const char* name) {
  const double now = epoch_ms_now();
  std::lock_guard lock(steps_mutex);
  for (const Step& step : steps)
    if (std::strcmp(step.name, name) == 0) return;
  steps.push_back({name, now});
}

void install_bench_probe(const ShellIdentity& identity) {
  static bool installed = false;
  if (installed) return;
  const char* on = std::getenv(bench_probe_env(identity).c_str());
  if (!on || std::strcmp(on, "1") != 0) return;
  installed = true;
  line_prefix = bench_line_prefix(identity);
  measured_origin = asset_origin(identity);
  invoke_event = identity.bridge_name + ":invoke";
  if (const char* calls = std::getenv((bench_probe_env(identity) + "_BRIDGE").c_str())) bridge_calls = std::atol(calls);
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
