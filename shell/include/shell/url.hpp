#pragma once

// Absolute addresses, parsed with libcurl's URL API.

#include <optional>
#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell {

struct Url {
  std::string text;    // the normalised address
  std::string scheme;  // lower case
  std::string host;    // lower case
  std::optional<unsigned> port;  // only when written in the address
  std::string path;    // begins with "/"

  // scheme://host[:port], as a browser writes a tuple origin.
  std::string origin() const;
};

// Accepts any scheme (custom ones too); fails on a relative or malformed address.
Result<Url> parse_url(std::string_view text);

// The origin of an address, or nothing when it does not parse.
std::optional<std::string> origin_of(std::string_view text);

}  // namespace shell
