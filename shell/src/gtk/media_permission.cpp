// Capture-device requests of a webview: granted for the microphone alone, in the window the
// identity names, on the program's own origin (shell::allow_media_request); refused otherwise.
//
// WebKitGTK does not say which frame asks. Frames of another origin never get this far: the
// microphone's permissions policy defaults to the page's own origin, so WebKit refuses a
// cross-origin or sandboxed (opaque-origin) frame that was not explicitly given the microphone,
// and the program's pages give no frame that permission.

#include "media_permission.hpp"

#include "shell/media_permission.hpp"

namespace shell::gtk {
namespace {

struct MediaPermissionData {
  GtkPlatform* platform;
  WindowId id;
};

gboolean on_permission_request(WebKitWebView* webview, WebKitPermissionRequest* request, gpointer d) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;
  auto* s = static_cast<MediaPermissionData*>(d);
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);

  MediaRequest asked;
  if (auto* window = s->platform->window_by_id(s->id)) asked.window_label = window->label;
  const char* uri = webkit_web_view_get_uri(webview);
  asked.page_url = uri ? uri : "";
  asked.audio = webkit_user_media_permission_is_for_audio_device(media);
  asked.video = webkit_user_media_permission_is_for_video_device(media);
  asked.display = webkit_user_media_permission_is_for_display_device(media);

  if (allow_media_request(asked, s->platform->identity())) webkit_permission_request_allow(request);
  else webkit_permission_request_deny(request);
  return TRUE;
}

}  // namespace

void connect_media_permission(GtkPlatform& platform, WebKitWebView* webview, WindowId id) {
  g_signal_connect_data(webview, "permission-request", G_CALLBACK(on_permission_request),
                        new MediaPermissionData{&platform, id},
                        [](gpointer d, GClosure*) { delete static_cast<MediaPermissionData*>(d); }, GConnectFlags(0));
}

}  // namespace shell::gtk
