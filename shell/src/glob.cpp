#include "shell/glob.hpp"

#include <optional>

namespace shell {
namespace {

// The end of the class that opens at `open` (the index just past its ']'), or nothing when it is
// not closed.
std::optional<std::size_t> class_end(std::string_view pattern, std::size_t open) {
  std::size_t j = open + 1;
  if (j < pattern.size() && pattern[j] == '!') ++j;
  if (j < pattern.size() && pattern[j] == ']') ++j;  // a leading ']' is a member of the class
  while (j < pattern.size() && pattern[j] != ']') ++j;
  if (j == pattern.size()) return std::nullopt;
  return j + 1;
}

// Whether `c` belongs to the class pattern[open, end).
bool class_has(std::string_view pattern, std::size_t open, std::size_t end, char c) {
  std::size_t i = open + 1;
  const bool negated = pattern[i] == '!';
  if (negated) ++i;
  bool found = false;
  while (i < end - 1) {
    const auto low = static_cast<unsigned char>(pattern[i]);
    if (i + 2 < end - 1 && pattern[i + 1] == '-') {
      const auto high = static_cast<unsigned char>(pattern[i + 2]);
      const auto u = static_cast<unsigned char>(c);
      if (low <= u && u <= high) found = true;
      i += 3;
    } else {
      if (pattern[i] == c) found = true;
      ++i;
    }
  }
  return found != negated;
}

}  // namespace

Result<void> validate_glob(std::string_view pattern) {
  if (pattern.empty()) return fail("empty");
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      if (i + 1 == pattern.size()) return fail("trailing escape");
      ++i;
    } else if (pattern[i] == '[') {
      auto end = class_end(pattern, i);
      if (!end) return fail("unclosed character class");
      i = *end - 1;
    }
  }
  return {};
}

bool glob_matches(std::string_view pattern, std::string_view text) {
  // Iterative with one backtrack point: the latest '*' and where the text stood when it was met.
  std::size_t p = 0, t = 0;
  std::optional<std::size_t> star_p, star_t;
  while (t < text.size()) {
    bool step = false;
    if (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '*') {
        star_p = ++p;
        star_t = t;
        continue;
      }
      if (c == '?') {
        step = true;
        ++p;
      } else if (c == '[' && class_end(pattern, p)) {
        const std::size_t end = *class_end(pattern, p);
        if (class_has(pattern, p, end, text[t])) {
          step = true;
          p = end;
        }
      } else {
        const bool escaped = c == '\\' && p + 1 < pattern.size();
        const char literal = escaped ? pattern[p + 1] : c;
        if (literal == text[t]) {
          step = true;
          p += escaped ? 2 : 1;
        }
      }
    }
    if (step) {
      ++t;
    } else if (star_p) {
      p = *star_p;
      t = ++*star_t;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace shell
