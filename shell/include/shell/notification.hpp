#pragma once

// Desktop notifications for pages: "notification.is_permission_granted" (true),
// "notification.request_permission" ("granted") and "notification.notify". Linux has no
// per-application notification permission, so the host's answer is always granted; the backend
// initialises the webview's own permission to match.

#include "shell/app.hpp"

namespace shell {

// "notification.notify" takes {title, body} or the same members inside {options}; the body may be
// left out.
Plugin notification_plugin();

}  // namespace shell
