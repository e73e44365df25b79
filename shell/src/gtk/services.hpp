#pragma once

// Operating-system services of the Linux backend that are not windows: the system browser and
// desktop notifications.

#include <string>

#include <webkit2/webkit2.h>

#include "shell/result.hpp"

namespace shell::gtk {

// Opens an address with the desktop's default handler (GIO), started without a shell. Any thread.
// The environment variable `stand_in_env`, when set, names a stand-in for the system browser
// instead: a program started with the address as its only argument (for tests).
Result<void> open_url(const std::string& url, const std::string& stand_in_env);

// Shows a desktop notification through libnotify. Any thread.
Result<void> notify(const std::string& title, const std::string& body);

// Linux has no per-application notification permission, so the host answers "granted"; the
// webview's own permission for the program's origin is set to match before any page loads.
void init_notification_permission(WebKitWebContext* context, const std::string& origin);

}  // namespace shell::gtk
