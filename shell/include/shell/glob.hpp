#pragma once

// The shell's one wildcard grammar, for window label patterns and address patterns alike:
//   '*' any run of characters (slashes too), '?' one character, "[...]" one character of a class
//   (a leading '!' negates it, a ']' right after the opening bracket or the '!' is a member, "a-z"
//   is a range; a class has no escapes), and '\' takes the next character literally.
// Every character counts as itself otherwise; matching is case-sensitive and byte-wise.

#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell {

// A failure naming what is wrong: an empty pattern, a trailing '\', an unclosed class.
Result<void> validate_glob(std::string_view pattern);

// Whether `text` matches `pattern` as a whole. A '[' that opens no closed class stands for itself,
// and so does a trailing '\'; callers that refuse such patterns check validate_glob first.
bool glob_matches(std::string_view pattern, std::string_view text);

}  // namespace shell
