/*
 * Reads, writes and orders semantic versions. Parsing cuts the text from the right, first the
 * build part, then the pre-release, then the three core numbers, and refuses the whole text if a
 * piece is malformed. Comparison relies on what parsing has checked, above all that numeric
 * pre-release identifiers have no leading zeros.
 */
#include "shell/semver.hpp"

#include <algorithm>
#include <charconv>

namespace shell {
namespace {

bool is_numeric(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool valid_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// "0" passes but "01" does not, and a number above 2^64 - 1 fails through the error code of
// from_chars.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (!is_numeric(s) || (s.size() > 1 && s[0] == '0')) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// Empty pieces are kept: "1..2" gives three parts and an empty text gives one empty part. The
// validators in parse_version then refuse them.
std::vector<std::string> split_dots(std::string_view s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    auto dot = s.find('.', start);
    parts.emplace_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::string join_dots(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += '.';
    out += p;
  }
  return out;
}

}  // namespace

std::string Version::to_string() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) out += "-" + join_dots(pre);
  if (!build.empty()) out += "+" + join_dots(build);
  return out;
}

Result<Version> parse_version(std::string_view text) {
  const auto invalid = [&] { return fail("Invalid version: " + std::string(text)); };
  Version v;
  std::string_view rest = text;
  // The build part goes first because it may hold a dash: "1.0.0+a-b" has no pre-release.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    v.build = split_dots(rest.substr(plus + 1));
    for (const auto& id : v.build)
      if (!valid_identifier(id)) return invalid();
    rest = rest.substr(0, plus);
  }
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre = split_dots(rest.substr(dash + 1));
    // A leading zero is refused here but not in the build part: "1.0.0-01" fails, "1.0.0+01"
    // passes.
    for (const auto& id : v.pre)
      if (!valid_identifier(id) || (is_numeric(id) && id.size() > 1 && id[0] == '0')) return invalid();
    rest = rest.substr(0, dash);
  }
  auto core = split_dots(rest);
  if (core.size() != 3 || !parse_number(core[0], v.major) || !parse_number(core[1], v.minor) ||
      !parse_number(core[2], v.patch))
    return invalid();
  return v;
}

// Returns -1, 0 or 1. The build part is not compared, so "1.0.0+a" equals "1.0.0+b".
int compare_versions(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // A release ranks above its own pre-releases: 1.0.0-rc comes before 1.0.0.
  if (a.pre.empty() || b.pre.empty()) return a.pre.empty() == b.pre.empty() ? 0 : (a.pre.empty() ? 1 : -1);
  for (std::size_t i = 0; i < std::min(a.pre.size(), b.pre.size()); ++i) {
    const auto& x = a.pre[i];
    const auto& y = b.pre[i];
    const bool xn = is_numeric(x), yn = is_numeric(y);
    if (xn && yn) {
      // Without leading zeros the longer number is the larger one, so "9" comes before "10" and no
      // length can overflow an integer.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (x != y) return x < y ? -1 : 1;
    } else if (xn != yn) {
      // A numeric identifier ranks below one with letters or dashes.
      return xn ? -1 : 1;
    } else if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  // With all shared identifiers equal, the longer list wins: alpha comes before alpha.1.
  if (a.pre.size() != b.pre.size()) return a.pre.size() < b.pre.size() ? -1 : 1;
  return 0;
}

}  // namespace shell
