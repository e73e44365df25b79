#pragma once

// Which pages may use the microphone: the webview asks the host for every camera, microphone or
// screen request, and the answer is decided here, away from the toolkit.

#include <optional>
#include <string>

#include "shell/identity.hpp"

namespace shell {

// One request of a page for capture devices, as the webview describes it.
struct MediaRequest {
  std::string window_label;  // the window whose webview asks
  std::string page_url;      // the webview's current address
  // The asking document's origin, when the engine tells it (a frame may differ from its page).
  std::optional<std::string> requester_origin;
  bool audio = false;
  bool video = false;
  bool display = false;
};

// True for the microphone alone (no camera, no screen), asked in the identity's microphone window
// while it shows one of the program's own origins, by a document of that same origin when the
// engine names it. Everything else is refused.
bool allow_media_request(const MediaRequest& request, const ShellIdentity& identity);

}  // namespace shell
