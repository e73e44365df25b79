// The page process behind each webview: probes of whether it still answers, reported to the
// application, and a restart on request (a page stuck in a loop never answers again by itself).
// Timers of the loop.
//
// WebKit only looks for an answer when it sends the page input, so the host asks itself: a tiny
// script in the bridge's world every second, sent whether or not the earlier ones came back, so a
// page that answers only now and then shows as late rather than as one slow answer.

#include "gtk_platform.hpp"

namespace shell::gtk {
namespace {

using Task = std::function<void()>;

constexpr guint kProbeMs = 1000;
// A page that answers nothing keeps its probes; past this many the next ones wait, since the
// oldest unanswered one already says how long the page has been silent.
constexpr std::size_t kMaxProbesInFlight = 20;

struct PageProcessData {
  GtkPlatform* platform;
  WindowId id;
};

struct ProbeData {
  std::weak_ptr<int> alive;
  GtkPlatform* platform;
  WindowId id;
  std::uint64_t page_process;
  std::uint64_t probe;
};

void free_data(gpointer d) { delete static_cast<PageProcessData*>(d); }

}  // namespace

void GtkPlatform::watch_page_process(GtkHostWindow& window) {
  window.probe_timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, kProbeMs,
      [](gpointer d) -> gboolean {
        auto* s = static_cast<PageProcessData*>(d);
        return s->platform->probe_page(s->id) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      new PageProcessData{this, window.id}, &free_data);
}

bool GtkPlatform::probe_page(WindowId id) {
  auto* w = window_by_id(id);
  if (!w || !w->webview) {
    if (w) w->probe_timer = 0;
    return false;
  }
  if (w->probes_in_flight >= kMaxProbesInFlight) return true;
  const std::uint64_t probe = next_probe_++;
  ++w->probes_in_flight;
  if (probe_handler_) probe_handler_(id, PageProbe{probe, false});
  webkit_web_view_evaluate_javascript(
      w->webview, "0", -1, bridge_world(identity_).c_str(), nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer d) {
        std::unique_ptr<ProbeData> s(static_cast<ProbeData*>(d));
        // Done, with a value or an error (a page process that crashed ends its probes too: the
        // page was late until then, and the reloaded one answers the next).
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr))
          g_object_unref(value);
        if (s->alive.expired()) return;
        auto* w = s->platform->window_by_id(s->id);
        if (!w || w->page_process != s->page_process) return;
        if (w->probes_in_flight > 0) --w->probes_in_flight;
        if (s->platform->probe_handler_) s->platform->probe_handler_(s->id, PageProbe{s->probe, true});
      },
      new ProbeData{alive_, this, id, w->page_process, probe});
  return true;
}

Result<void> GtkPlatform::restart_page(WindowId id, const std::string& page) {
  auto* w = window_by_id(id);
  if (!w || !w->webview) return fail("no such window");
  // Ended by the API, so the crash handler leaves the reload to us; the load starts a new process,
  // which owes no answer to the old one's probes.
  webkit_web_view_terminate_web_process(w->webview);
  ++w->page_process;
  w->probes_in_flight = 0;
  webkit_web_view_load_uri(w->webview, page_address(page).c_str());
  return {};
}

void GtkPlatform::post_after(std::uint64_t delay_ms, std::function<void()> task) {
  const guint interval = delay_ms > G_MAXUINT ? G_MAXUINT : static_cast<guint>(delay_ms);
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, interval,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

}  // namespace shell::gtk
