#pragma once

// Semantic versions (major.minor.patch, optional pre-release and build parts), as the package record
// and the update feed carry them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // dot-separated pre-release identifiers, empty for a release
  std::vector<std::string> build;  // build metadata; ignored when comparing

  std::string to_string() const;
};

// Parses "1.0.11", "2.0.0-rc.1+build.5". No leading "v", no leading zeros in numbers.
Result<Version> parse_version(std::string_view text);

// Precedence as semantic versioning orders it: negative, zero or positive.
int compare_versions(const Version& a, const Version& b);

inline bool operator==(const Version& a, const Version& b) { return compare_versions(a, b) == 0; }
inline bool operator<(const Version& a, const Version& b) { return compare_versions(a, b) < 0; }
inline bool operator>(const Version& a, const Version& b) { return compare_versions(a, b) > 0; }

}  // namespace shell
