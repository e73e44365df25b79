// One escaper for the build tools that write C++ sources: a string as a C++ string literal.
#pragma once

#include <cstdio>
#include <string>

namespace qm_tools {

// Quotes and backslashes are escaped; control bytes, bytes outside ASCII and '?' (so no "??x"
// sequence can read as a trigraph under an older standard) become octal escapes, which cannot run
// into the next character the way hex escapes can.
inline std::string c_literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace qm_tools
