#pragma once

// The Linux backend of the platform interface: GTK 3 windows with WebKitGTK 4.1 webviews.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/platform.hpp"

namespace shell::gtk {

struct GtkPlatformOptions {
  // Development builds load pages from this address (for example "http://127.0.0.1:5173/")
  // instead of the asset protocol, and its origin counts as the program's own.
  std::optional<std::string> dev_url;
  // WebKit's developer tools; off in release builds.
  bool developer_tools = false;
  // WebKit's automation mode, for WebKitWebDriver.
  bool automation = false;
  // A new-window request or a navigation away from the program's origin: the address is handed
  // here (the link opener's rule) and the webview stays where it is.
  std::function<void(const std::string& url)> open_external;
};

// Initialises GTK (once per process) and gives back the platform. The calling thread becomes the
// event-loop thread.
std::unique_ptr<Platform> make_platform(GtkPlatformOptions options = {});

}  // namespace shell::gtk
