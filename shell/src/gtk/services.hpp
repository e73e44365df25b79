#pragma once

// Operating-system services of the Linux backend that are not windows: the system browser and
// desktop notifications.

#include <string>

#include <webkit2/webkit2.h>

#include "shell/result.hpp"

namespace shell::gtk {

// The environment variable that names a stand-in for the system browser: a program started with
// the address as its only argument. For tests only; unset, the desktop's default handler opens it.
inline constexpr const char* kOpenUrlCommandEnv = "QUILLMARK_OPEN_URL_COMMAND";

// Opens an address with the desktop's default handler (GIO), started without a shell. Any thread.
Result<void> open_url(const std::string& url);

// Shows a desktop notification through libnotify. Any thread.
Result<void> notify(const std::string& title, const std::string& body);

// Linux has no per-application notification permission, so the host answers "granted"; the
// webview's own permission for the program's origin is set to match before any page loads.
void init_notification_permission(WebKitWebContext* context, const std::string& origin);

}  // namespace shell::gtk
