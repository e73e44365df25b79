#pragma once

// The update feed's release record and the decision whether it offers an update:
// {"version", "notes", "pub_date", "platforms": {name: {"url", "signature"}}}.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/result.hpp"
#include "shell/semver.hpp"

namespace shell {

// Feed answers larger than this are refused unread.
inline constexpr std::size_t kUpdateFeedMax = 1024 * 1024;

struct ReleasePlatform {
  std::string url;
  std::string signature;  // Base64 of the whole minisign signature file
};

struct ReleaseOffer {
  Version version;
  std::string version_text;            // as the feed wrote it
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  ReleasePlatform platform;            // the running platform's entry
  nlohmann::json raw;                  // the whole answer
};

// The running platform's key in "platforms", e.g. "linux-x86_64".
std::string update_platform_key();

// Reads a feed answer. None when the release is not newer than `current` (downgrades are never
// offered); a failure when the answer is not a valid release record, or when it offers an update
// without an entry for `platform`.
Result<std::optional<ReleaseOffer>> read_release(std::string_view body, const Version& current,
                                                 std::string_view platform);

}  // namespace shell
