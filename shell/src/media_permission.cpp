#include "shell/media_permission.hpp"

#include <algorithm>

#include "shell/url.hpp"

namespace shell {
namespace {

bool is_own(const std::optional<std::string>& origin, std::span<const std::string> own_origins) {
  if (!origin) return false;
  return std::any_of(own_origins.begin(), own_origins.end(), [&](const std::string& own) {
    const auto normalised = origin_of(own);
    return normalised && *normalised == *origin;
  });
}

}  // namespace

bool allow_media_request(const MediaRequest& request, std::span<const std::string> own_origins) {
  if (!request.audio || request.video || request.display) return false;
  if (request.window_label != kMicrophoneWindow) return false;
  const auto page = origin_of(request.page_url);
  if (!is_own(page, own_origins)) return false;
  if (request.requester_origin) {
    const auto requester = origin_of(*request.requester_origin);
    if (!requester || *requester != *page) return false;
  }
  return true;
}

}  // namespace shell
