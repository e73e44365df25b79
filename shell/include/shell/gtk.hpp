#pragma once

// The Linux backend of the platform interface: GTK 3 windows with WebKitGTK 4.1 webviews.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/platform.hpp"

namespace shell::gtk {

// A webview asked for a new window (or the link rule's address): the calling window, its page's
// address and the requested address. The webview never opens a second window itself.
using NewWindowHandler =
    std::function<void(WindowId window, const std::string& page_url, const std::string& url)>;

struct GtkPlatformOptions {
  // Development builds load pages from this address (for example "http://127.0.0.1:5173/")
  // instead of the asset protocol; its origin must be among the identity's own origins.
  std::optional<std::string> dev_url;
  // WebKit's developer tools; off in release builds.
  bool developer_tools = false;
  // WebKit's automation mode, for WebKitWebDriver.
  bool automation = false;
  // The program's version ("1.0.11"), which automation mode reports to the driver.
  std::string app_version;
  // New-window requests go here (the link opener's rule); unset, they are dropped.
  NewWindowHandler new_window_request;
};

// Initialises GTK (once per process) and gives back the platform. The calling thread becomes the
// event-loop thread.
// Nothing when no display can be opened.
std::unique_ptr<Platform> make_platform(GtkPlatformOptions options = {});

// Stamps a start-up step by name (the first call per name only) on the wall clock, for the start-up
// timeline that the benchmarks' probe prints (<prefix>_BENCH=1). Cheap and always on: any thread,
// before or after make_platform.
void mark_startup_step(const char* name);

// Sets the new-window hook on a platform made by make_platform, once the application exists.
void set_new_window_handler(Platform& platform, NewWindowHandler handler);

}  // namespace shell::gtk
