// The page process behind each webview: whether it still answers, reported to the application,
// and a restart on request (a page stuck in a loop never answers again by itself). Timers of the
// loop.
//
// WebKit only looks for an answer when it sends the page input, so the host also asks itself: a
// tiny script in the bridge's world every few seconds. A probe still unanswered at the next tick
// means the page process has not returned to its loop since.

#include "gtk_platform.hpp"

namespace shell::gtk {
namespace {

using Task = std::function<void()>;

constexpr guint kProbeSeconds = 3;

struct PageProcessData {
  GtkPlatform* platform;
  WindowId id;
};

void free_data(gpointer d) { delete static_cast<PageProcessData*>(d); }

}  // namespace

void GtkPlatform::watch_page_process(WebKitWebView* webview, WindowId id) {
  g_signal_connect_data(
      webview, "notify::is-web-process-responsive",
      G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer d) {
        auto* s = static_cast<PageProcessData*>(d);
        s->platform->on_page_responsiveness(s->id, webkit_web_view_get_is_web_process_responsive(view));
      }),
      new PageProcessData{this, id}, [](gpointer d, GClosure*) { free_data(d); }, GConnectFlags(0));
  g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kProbeSeconds,
      [](gpointer d) -> gboolean {
        auto* s = static_cast<PageProcessData*>(d);
        return s->platform->probe_page(s->id) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      new PageProcessData{this, id}, &free_data);
}

bool GtkPlatform::probe_page(WindowId id) {
  auto* w = window_by_id(id);
  if (!w || !w->webview) return false;
  if (w->probe_pending) {
    on_page_responsiveness(id, false);
    return true;
  }
  w->probe_pending = true;
  webkit_web_view_evaluate_javascript(
      w->webview, "0", -1, bridge_world(identity_).c_str(), nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer d) {
        std::unique_ptr<PageProcessData> s(static_cast<PageProcessData*>(d));
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr))
          g_object_unref(value);
        auto* w = s->platform->window_by_id(s->id);
        if (!w || !w->probe_pending) return;
        w->probe_pending = false;
        s->platform->on_page_responsiveness(s->id, true);
      },
      new PageProcessData{this, id});
  return true;
}

void GtkPlatform::on_page_responsiveness(WindowId id, bool responsive) {
  auto* w = window_by_id(id);
  // Reported on a change only, whichever of the two ways noticed it.
  if (!w || w->page_silent == !responsive) return;
  w->page_silent = !responsive;
  if (responsiveness_handler_) responsiveness_handler_(id, responsive);
}

Result<void> GtkPlatform::restart_page(WindowId id, const std::string& page) {
  auto* w = window_by_id(id);
  if (!w || !w->webview) return fail("no such window");
  // Ended by the API, so the crash handler leaves the reload to us; the load starts a new process,
  // which owes no answer to the old one's probe.
  webkit_web_view_terminate_web_process(w->webview);
  w->probe_pending = false;
  w->page_silent = false;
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
