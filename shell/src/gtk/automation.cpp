// WebKit's automation mode, as WebKitWebDriver starts the program (with --automation): the one web
// context allows automation; when the driver opens a session the program names itself and its
// version, and a request for a browsing context gets the webview of the identity's automation
// window. Every webview is created controlled by automation (webview.cpp), so the driver sees each
// window as a handle.

#include <cstdint>
#include <string>

#include "glib_holders.hpp"
#include "gtk_platform.hpp"

namespace shell::gtk {
namespace {

struct Version {
  guint64 major = 0, minor = 0, micro = 0;
};

// "1.0.11" (a pre-release or build suffix is ignored); missing parts count as 0.
Version parse_version(const std::string& text) {
  Version v;
  guint64* parts[] = {&v.major, &v.minor, &v.micro};
  std::size_t at = 0;
  for (auto* part : parts) {
    guint64 n = 0;
    bool digits = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      n = n * 10 + static_cast<guint64>(text[at] - '0');
      ++at;
      digits = true;
    }
    if (!digits) break;
    *part = n;
    if (at >= text.size() || text[at] != '.') break;
    ++at;
  }
  return v;
}

}  // namespace

void GtkPlatform::connect_automation(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(
      context, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
        static_cast<GtkPlatform*>(self)->on_automation_started(session);
      }),
      this);
}

void GtkPlatform::on_automation_started(WebKitAutomationSession* session) {
  Held<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
  const char* name = g_get_application_name();
  webkit_application_info_set_name(info.get(), name ? name : identifier_.c_str());
  const Version v = parse_version(options_.app_version);
  webkit_application_info_set_version(info.get(), v.major, v.minor, v.micro);
  webkit_automation_session_set_application_info(session, info.get());

  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                     return static_cast<GtkPlatform*>(self)->automation_web_view();
                   }),
                   this);
}

// The driver closes a browsing context through the webview's "close" signal (a page cannot
// close a window the program opened, so only the driver asks): the window closes as if the user
// closed it.
void GtkPlatform::close_on_automation_request(WebKitWebView* webview, WindowId id) {
  struct CloseTarget {
    GtkPlatform* platform;
    WindowId id;
  };
  g_signal_connect_data(
      webview, "close", G_CALLBACK(+[](WebKitWebView*, gpointer d) {
        auto* target = static_cast<CloseTarget*>(d);
        (void)target->platform->close_window(target->id);
      }),
      new CloseTarget{this, id}, [](gpointer d, GClosure*) { delete static_cast<CloseTarget*>(d); }, GConnectFlags(0));
}

// The driver's browsing context is the identity's automation window (the first window when there is
// none).
WebKitWebView* GtkPlatform::automation_web_view() {
  GtkHostWindow* first = nullptr;
  for (auto& [id, window] : windows_) {
    if (!window->webview) continue;
    if (window->label == identity_.automation_window) return window->webview;
    if (!first) first = window.get();
  }
  return first ? first->webview : nullptr;
}

}  // namespace shell::gtk
