// The page process behind each webview: its responsiveness reported to the application, and a
// restart on request (a page stuck in a loop never answers again by itself). Timers of the loop.

#include "gtk_platform.hpp"

namespace shell::gtk {
namespace {

using Task = std::function<void()>;

struct ResponsivenessData {
  GtkPlatform* platform;
  WindowId id;
};

}  // namespace

void GtkPlatform::watch_page_process(WebKitWebView* webview, WindowId id) {
  g_signal_connect_data(
      webview, "notify::is-web-process-responsive",
      G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer d) {
        auto* s = static_cast<ResponsivenessData*>(d);
        s->platform->on_page_responsiveness(s->id, webkit_web_view_get_is_web_process_responsive(view));
      }),
      new ResponsivenessData{this, id}, [](gpointer d, GClosure*) { delete static_cast<ResponsivenessData*>(d); },
      GConnectFlags(0));
}

void GtkPlatform::on_page_responsiveness(WindowId id, bool responsive) {
  if (!window_by_id(id) || !responsiveness_handler_) return;
  responsiveness_handler_(id, responsive);
}

Result<void> GtkPlatform::restart_page(WindowId id, const std::string& page) {
  auto* w = window_by_id(id);
  if (!w || !w->webview) return fail("no such window");
  // Ended by the API, so the crash handler leaves the reload to us; the load starts a new process.
  webkit_web_view_terminate_web_process(w->webview);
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
