/*
 * Turns the body of an update feed's answer into an offer for one platform. The body passes a size
 * limit, a nesting limit and the JSON parser before its members are read. The outcome has three
 * forms: a failure for an unusable record, an empty optional when the release is not newer than
 * the current version, and otherwise an offer that also carries the whole record.
 */
#include "shell/update_feed.hpp"

#include <algorithm>

namespace shell {
namespace {

using nlohmann::json;

// An optional text member: absent and null are both "none"; another type is an error.
Result<std::optional<std::string>> optional_text(const json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return fail(std::string("Release \"") + key + "\" is not text");
  return std::optional<std::string>{it->get<std::string>()};
}

}  // namespace

// Chosen at compile time, and used to look up the release's "platforms" member when a check names
// no target. Any other system or processor gives "unknown".
std::string update_platform_key() {
#if defined(_WIN32) && (defined(_M_X64) || defined(__x86_64__))
  return "windows-x86_64";
#elif defined(__linux__) && defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
  return "linux-aarch64";
#else
  return "unknown";
#endif
}

Result<std::optional<ReleaseOffer>> read_release(std::string_view body, const Version& current,
                                                 std::string_view platform) {
  if (body.size() > kUpdateFeedMax) return fail("Update feed answer too large");
  // The record is later written back out for the page, and serialising is recursive: bound the
  // nesting before parsing.
  int depth = 0, max_depth = 0;
  // Brackets inside a string do not nest, so the scan tracks strings; `escaped` keeps the quote in
  // \" from ending one.
  bool in_string = false, escaped = false;
  for (char c : body) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '{' || c == '[') max_depth = std::max(max_depth, ++depth);
    else if (c == '}' || c == ']') --depth;
  }
  // 64 open brackets at once still pass, 65 do not.
  if (max_depth > 64) return fail("Update feed answer is nested too deeply");

  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
  json record = json::parse(body.begin(), body.end(), nullptr, false);
  if (record.is_discarded()) return fail("Update feed answer is not JSON");
  if (!record.is_object()) return fail("Update feed answer is not a release record");

  auto version_it = record.find("version");
  if (version_it == record.end() || !version_it->is_string()) return fail("Release has no version");
  std::string version_text = version_it->get<std::string>();
  auto version = parse_version(version_text);
  if (!version) return fail("Release version is not a semantic version");

  auto notes = optional_text(record, "notes");
  if (!notes) return notes.failure();
  auto pub_date = optional_text(record, "pub_date");
  if (!pub_date) return pub_date.failure();

  auto platforms = record.find("platforms");
  if (platforms == record.end() || !platforms->is_object()) return fail("Release has no platforms");

  // This comes before the platform lookup, so a release that is not newer is no error even if it
  // has no package for this platform.
  if (!(*version > current)) return std::optional<ReleaseOffer>{};

  auto entry = platforms->find(std::string(platform));
  if (entry == platforms->end()) return fail("Release has no package for " + std::string(platform));
  if (!entry->is_object()) return fail("Release platform entry is not an object");
  auto url = entry->find("url");
  auto signature = entry->find("signature");
  if (url == entry->end() || !url->is_string() || url->get_ref<const std::string&>().empty())
    return fail("Release platform entry has no url");
  if (signature == entry->end() || !signature->is_string() || signature->get_ref<const std::string&>().empty())
    return fail("Release platform entry has no signature");

  // `url` and `signature` point into `record`. Braced initialisers are evaluated in order, so both
  // texts are copied out before the record is moved in the last one; keep it last.
  ReleaseOffer offer{std::move(*version),
                     std::move(version_text),
                     std::move(*notes),
                     std::move(*pub_date),
                     ReleasePlatform{url->get<std::string>(), signature->get<std::string>()},
                     std::move(record)};
  return std::optional<ReleaseOffer>{std::move(offer)};
}

}  // namespace shell
