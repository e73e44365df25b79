// Result: a failure passes up unchanged, and misuse stops instead of throwing.
#include <gtest/gtest.h>

#include <string>

#include "shell/result.hpp"

namespace {

using shell::fail;
using shell::Result;

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return fail(std::string("not a digit: ") + c);
  return c - '0';
}

Result<std::string> twice(char c) {
  auto digit = parse_digit(c);
  // Carries the failure from a Result<int> into a Result<std::string>; the text is not rebuilt.
  if (!digit) return digit.failure();
  return std::to_string(*digit * 2);
}

Result<void> check(char c) {
  if (auto r = twice(c); !r) return r.failure();
  return {};
}

TEST(Result, AFailurePassesUpWithItsText) {
  struct Case {
    char in;
    bool ok;
    std::string error;
  };
  const Case cases[] = {{'4', true, ""}, {'x', false, "not a digit: x"}};
  for (const auto& c : cases) {
    auto r = check(c.in);
    EXPECT_EQ(r.ok(), c.ok) << c.in;
    // A success is expected to give an empty error text, so both cases share this check.
    EXPECT_EQ(r.error(), c.error) << c.in;
  }
  EXPECT_EQ(twice('4').value(), "8");
}

TEST(ResultDeathTest, TheValueOfAFailureStopsTheProcess) {
  auto r = parse_digit('x');
  // The statement runs in a child process, and the text is matched against what that child writes
  // to stderr before it dies.
  EXPECT_DEATH({ (void)r.value(); }, "value of a failure");
}

}  // namespace
