#pragma once

// Which pages may use the microphone: the webview asks the host for every camera, microphone or
// screen request, and the answer is decided here, away from the toolkit.

#include <optional>
#include <span>
#include <string>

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

// The one window whose page may record: the focus widget has no use for a microphone.
inline constexpr const char* kMicrophoneWindow = "main";

// True for the microphone alone (no camera, no screen), asked in the window "main" while it shows
// one of the program's own origins, by a document of that same origin when the engine names it.
// Everything else is refused.
bool allow_media_request(const MediaRequest& request, std::span<const std::string> own_origins);

}  // namespace shell
