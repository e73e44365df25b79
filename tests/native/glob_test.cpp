// The shell's one wildcard grammar: what it accepts, what it matches, and that it agrees with the
// C library's fnmatch (no flags) wherever the pattern is valid.

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/glob.hpp"

namespace {

struct Case {
  std::string pattern;
  std::string text;
  bool matches;
};

// Shared by both tests that follow. The row "a*b*c" against "abcbc" needs a retry: the first "c"
// is not the end of the text, so a star must take more, for example the second one "cb", before
// the final "c" fits.
const std::vector<Case> kCases = {
    {"main", "main", true},
    {"main", "mains", false},
    {"main", "Main", false},
    {"", "", true},
    {"*", "", true},
    {"*", "anything/with/slashes", true},
    {"focus*", "focus", true},
    {"focus*", "focus-2", true},
    {"*-widget", "focus-widget", true},
    {"*-widget", "focus-widgets", false},
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "aXbYcZ", false},
    {"a*b*c", "abcbc", true},
    {"**", "x", true},
    {"?", "x", true},
    {"?", "", false},
    {"?", "xy", false},
    {"w?n", "win", true},
    {"[abc]", "b", true},
    {"[abc]", "d", false},
    {"[!abc]", "d", true},
    {"[!abc]", "a", false},
    {"[a-c]x", "bx", true},
    {"[a-c]x", "dx", false},
    {"[]a]", "]", true},
    {"[!]a]", "]", false},
    {"[!]a]", "b", true},
    {"[a-]", "-", true},
    {"\\*", "*", true},
    {"\\*", "x", false},
    {"\\?x", "?x", true},
    {"a\\bc", "abc", true},
    {"/api/*", "/api/v1/x", true},
    {"/api/*", "/apix", false},
    {"*.example.com", "www.example.com", true},
    {"*.example.com", "example.com", false},
    {"localhost:*", "localhost:8080", true},
    {"[", "[", true},      // no closed class: the bracket stands for itself
    {"a[b", "a[b", true},
    {"x\\", "x\\", true},  // a trailing escape stands for itself
};

TEST(Glob, MatchesTheTable) {
  for (const auto& c : kCases)
    EXPECT_EQ(shell::glob_matches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

// Flags of 0 let "*" cross slashes, which the table expects too.
TEST(Glob, AgreesWithFnmatchOnValidPatterns) {
  for (const auto& c : kCases) {
    // Skips the patterns "", "[", "a[b" and "x\", which glob_matches still answers although
    // validate_glob refuses them; for these the table alone sets the result.
    if (!shell::validate_glob(c.pattern)) continue;
    const bool libc = fnmatch(c.pattern.c_str(), c.text.c_str(), 0) == 0;
    EXPECT_EQ(shell::glob_matches(c.pattern, c.text), libc) << c.pattern << " ~ " << c.text;
  }
}

// A "]" right after "[" or "[!" is a member of the class, not its end. So "[]" and "[!]" count as
// unclosed, while "[]]" and "[!]]" in the last loop are valid.
TEST(Glob, RefusesWhatItCannotRead) {
  struct Refusal {
    std::string pattern;
    std::string why;
  };
  const std::vector<Refusal> refusals = {
      {"", "empty"}, {"x\\", "trailing escape"}, {"[ab", "unclosed character class"}, {"[]", "unclosed character class"},
      {"[!]", "unclosed character class"},
  };
  for (const auto& r : refusals) {
    auto ok = shell::validate_glob(r.pattern);
    // Must end the test if the pattern is accepted, because the next line reads the error.
    ASSERT_FALSE(ok) << r.pattern;
    EXPECT_EQ(ok.error(), r.why) << r.pattern;
  }
  for (const char* valid : {"*", "main", "[]]", "[!]]", "\\[", "a[b-d]*"}) EXPECT_TRUE(shell::validate_glob(valid)) << valid;
}

}  // namespace
