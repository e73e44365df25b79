#pragma once

// The webview's capture-device requests (microphone, camera, screen), answered by the host's rule.

#include "gtk_platform.hpp"

namespace shell::gtk {

// Answers the webview's user-media permission requests for the window `id`; other kinds of
// permission request keep WebKit's own handling.
void connect_media_permission(GtkPlatform& platform, WebKitWebView* webview, WindowId id);

}  // namespace shell::gtk
