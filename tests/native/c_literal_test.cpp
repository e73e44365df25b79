// The build tools' C++ string-literal escaper.
#include <gtest/gtest.h>

#include <string>

#include "c_literal.hpp"

namespace {

struct Case {
  std::string in;
  std::string out;
};

TEST(CLiteral, EscapesWhatCouldEndOrBendTheLiteral) {
  const Case cases[] = {
      {"", "\"\""},
      {"plain /path.js", "\"plain /path.js\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      // A question mark is never written bare, so no two of them can start a trigraph.
      {"?" "?=", "\"\\077\\077=\""},
      // Octal escapes are always three digits: a following digit is not swallowed.
      {"\n1", "\"\\0121\""},
      {"\x7f", "\"\\177\""},
      {"\xc3\xa9", "\"\\303\\251\""},
      {std::string("a\0b", 3), "\"a\\000b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(qm_tools::c_literal(c.in), c.out) << c.in;
}

}  // namespace
