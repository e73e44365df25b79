/*
 * Grants a capture request only for audio alone, from the one configured window, while it shows a
 * local page.
 */
#include "shell/media_permission.hpp"

#include "shell/url.hpp"

namespace shell {

bool allow_media_request(const MediaRequest& request, const ShellIdentity& identity) {
  if (!request.audio || request.video || request.display) return false;
  if (identity.microphone_window.empty() || request.window_label != identity.microphone_window) return false;
  if (!is_local_page(identity.own_origins, request.page_url)) return false;
  // A frame of another origin inside the local page is refused.
  if (request.requester_origin) {
    const auto requester = origin_of(*request.requester_origin);
    if (!requester || requester != origin_of(request.page_url)) return false;
  }
  return true;
}

}  // namespace shell
