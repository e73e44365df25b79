/*
 * Feeds hand-written release records to read_release as if 1.0.11 were running on linux-x86_64,
 * with no server involved. The answer has three outcomes that the tests keep apart: an error for a
 * record that cannot be used, an empty optional for a release that is not newer, and an offer for
 * one that is. record() and kLinux supply the well-formed parts that the tests vary or break.
 */
#include "shell/update_feed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

// Dereferenced without a check while statics are initialised, so the literal must stay a version
// that parses.
const Version kCurrent = *parse_version("1.0.11");

// Both arguments are pasted in as they are: version goes between quotes unescaped, and platforms
// must be JSON text.
std::string record(const std::string& version, const std::string& platforms) {
  return R"({"version":")" + version + R"(","notes":"Fixes","pub_date":"2026-12-01T10:00:00Z","platforms":)" +
         platforms + "}";
}
const std::string kLinux = R"({"linux-x86_64":{"url":"https://example.test/q.bin","signature":"c2ln"}})";

TEST(UpdateFeed, OffersOnlyANewerVersion) {
  struct Case {
    std::string version;
    bool offered;
  };
  // A pre-release ranks below its own release but above the one before: 1.0.12-rc.1 is newer than
  // 1.0.11, 1.0.11-rc.1 is not. Build metadata does not count, so 1.0.11+build.7 equals the
  // running version.
  std::vector<Case> cases = {
      {"1.0.12", true},       {"1.1.0", true},         {"2.0.0", true},        {"1.0.12-rc.1", true},
      {"1.0.11", false},      {"1.0.10", false},       {"0.9.99", false},      {"1.0.11-rc.1", false},
      {"1.0.11+build.7", false},
  };
  for (const auto& c : cases) {
    auto answer = read_release(record(c.version, kLinux), kCurrent, "linux-x86_64");
    ASSERT_TRUE(answer) << c.version << ": " << answer.error();
    EXPECT_EQ(answer->has_value(), c.offered) << c.version;
  }
}

TEST(UpdateFeed, KeepsTheRecordOfAnOffer) {
  auto body = record("1.0.12", kLinux);
  auto answer = read_release(body, kCurrent, "linux-x86_64");
  ASSERT_TRUE(answer && answer->has_value());
  const auto& offer = **answer;
  EXPECT_EQ(offer.version_text, "1.0.12");
  EXPECT_EQ(offer.notes, "Fixes");
  EXPECT_EQ(offer.pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(offer.platform.url, "https://example.test/q.bin");
  EXPECT_EQ(offer.platform.signature, "c2ln");
  // Compared as parsed JSON, so spacing and member order do not matter.
  EXPECT_EQ(offer.raw, nlohmann::json::parse(body));
}

TEST(UpdateFeed, NotesAndDateMayBeMissingOrNull) {
  for (std::string body : {R"({"version":"1.0.12","platforms":)" + kLinux + "}",
                           R"({"version":"1.0.12","notes":null,"pub_date":null,"platforms":)" + kLinux + "}"}) {
    auto answer = read_release(body, kCurrent, "linux-x86_64");
    ASSERT_TRUE(answer && answer->has_value()) << body;
    EXPECT_FALSE((*answer)->notes);
    EXPECT_FALSE((*answer)->pub_date);
  }
}

TEST(UpdateFeed, RefusesBrokenRecords) {
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"not JSON", "<html>busy</html>"},
      {"truncated", record("1.0.12", kLinux).substr(0, 40)},
      {"array", "[1,2]"},
      {"string", R"("1.0.12")"},
      {"no version", R"({"platforms":)" + kLinux + "}"},
      {"numeric version", R"({"version":1.12,"platforms":)" + kLinux + "}"},
      {"leading v", record("v1.0.12", kLinux)},
      {"two parts", record("1.0", kLinux)},
      {"leading zero", record("1.0.012", kLinux)},
      {"notes not text", R"({"version":"1.0.12","notes":5,"platforms":)" + kLinux + "}"},
      {"no platforms", R"({"version":"1.0.12"})"},
      {"platforms not object", R"({"version":"1.0.12","platforms":[]})"},
      {"missing running platform", record("1.0.12", R"({"windows-x86_64":{"url":"https://x","signature":"s"}})")},
      {"entry not object", record("1.0.12", R"({"linux-x86_64":"https://x"})")},
      {"entry without url", record("1.0.12", R"({"linux-x86_64":{"signature":"s"}})")},
      {"entry with empty signature", record("1.0.12", R"({"linux-x86_64":{"url":"https://x","signature":""}})")},
      {"url not text", record("1.0.12", R"({"linux-x86_64":{"url":7,"signature":"s"}})")},
      {"nested too deeply", R"({"version":"1.0.12","x":)" + std::string(200, '[') + std::string(200, ']') + "}"},
      {"too large", R"({"version":"1.0.12","notes":")" + std::string(kUpdateFeedMax, 'a') + "\"}"},
  };
  for (const auto& [name, body] : cases) {
    auto answer = read_release(body, kCurrent, "linux-x86_64");
    EXPECT_FALSE(answer) << name;
  }
}

TEST(UpdateFeed, ANotNewerReleaseNeedsNoEntryForThisPlatform) {
  auto answer = read_release(record("1.0.10", "{}"), kCurrent, "linux-x86_64");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->has_value());
}

TEST(UpdateFeed, BracketsInsideTextDoNotCountAsNesting) {
  // The escaped quote after the 500 brackets keeps the string open. A depth counter that took it
  // for the closing quote would lose track of what is text.
  auto body = R"({"version":"1.0.12","notes":")" + std::string(500, '[') + R"(\"","platforms":)" + kLinux + "}";
  auto answer = read_release(body, kCurrent, "linux-x86_64");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_TRUE(answer->has_value());
}


}  // namespace
}  // namespace shell
