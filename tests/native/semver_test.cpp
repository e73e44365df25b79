/*
 * Checks semantic version parsing, writing and ordering. Accepted texts are split into parts and
 * must be written back exactly, while malformed ones must give no version at all. The ordering
 * tests parse their own inputs and look only at the sign of the comparison, with build metadata
 * left out of it.
 */
#include "shell/semver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

TEST(Semver, ParsesVersionsAndWritesThemBack) {
  struct Case {
    std::string text;
    std::uint64_t major, minor, patch;
    std::vector<std::string> pre, build;
  };
  // Leading zeros are allowed in build metadata ("007") but not in numeric pre-release parts. The
  // last case is the largest 64-bit unsigned value, 2^64 - 1.
  std::vector<Case> cases = {
      {"1.0.11", 1, 0, 11, {}, {}},
      {"0.0.0", 0, 0, 0, {}, {}},
      {"10.20.30", 10, 20, 30, {}, {}},
      {"1.0.12-rc.1", 1, 0, 12, {"rc", "1"}, {}},
      {"1.0.0-alpha-a.b-c", 1, 0, 0, {"alpha-a", "b-c"}, {}},
      {"1.0.0+build.007", 1, 0, 0, {}, {"build", "007"}},
      {"2.0.0-0.3.7+exp.sha.5114f85", 2, 0, 0, {"0", "3", "7"}, {"exp", "sha", "5114f85"}},
      {"18446744073709551615.0.0", 18446744073709551615ull, 0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    auto v = parse_version(c.text);
    // Stops here on a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(v->major, c.major) << c.text;
    EXPECT_EQ(v->minor, c.minor) << c.text;
    EXPECT_EQ(v->patch, c.patch) << c.text;
    EXPECT_EQ(v->pre, c.pre) << c.text;
    EXPECT_EQ(v->build, c.build) << c.text;
    EXPECT_EQ(v->to_string(), c.text);
  }
}

TEST(Semver, RefusesWhatIsNotASemanticVersion) {
  // 18446744073709551616 is 2^64, one more than the largest accepted number, so it must be refused
  // rather than wrap to 0.
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "v1.0.0", " 1.0.0", "1.0.0 ", "01.0.0", "1.00.0", "1.0.00",
                           "1.0.0-", "1.0.0+", "1.0.0-01", "1.0.0-a..b", "1.0.0-a_b", "1.0.0+a..b", "-1.0.0",
                           "1.-0.0", "1.0.x", "18446744073709551616.0.0", "1.0.0-é"})
    EXPECT_FALSE(parse_version(text)) << text;
}

TEST(Semver, PrecedenceFollowsTheRules) {
  // Each is lower than the next.
  std::vector<std::string> ascending = {"0.9.99",       "1.0.0-alpha",      "1.0.0-alpha.1", "1.0.0-alpha.beta",
                                        "1.0.0-beta",   "1.0.0-beta.2",     "1.0.0-beta.11", "1.0.0-rc.1",
                                        "1.0.0",        "1.0.10",           "1.0.11-rc.1",   "1.0.11",
                                        "1.0.12-0",     "1.0.12",           "1.1.0",         "2.0.0",
                                        "10.0.0"};
  // Compares neighbours only, both ways round: 17 texts give 16 pairs. beta.2 before beta.11 shows
  // that numeric parts compare as numbers, since as text "11" would come first.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    auto a = *parse_version(ascending[i]);
    auto b = *parse_version(ascending[i + 1]);
    EXPECT_LT(compare_versions(a, b), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(compare_versions(b, a), 0) << ascending[i + 1] << " > " << ascending[i];
  }
}

TEST(Semver, BuildMetadataDoesNotCount) {
  EXPECT_EQ(compare_versions(*parse_version("1.0.11+a"), *parse_version("1.0.11+b")), 0);
  EXPECT_EQ(compare_versions(*parse_version("1.0.11+a"), *parse_version("1.0.11")), 0);
  // Covers the operator as well as the function: a build suffix alone must not make a version
  // newer.
  EXPECT_FALSE(*parse_version("1.0.11+build.9") > *parse_version("1.0.11"));
}

}  // namespace
}  // namespace shell
