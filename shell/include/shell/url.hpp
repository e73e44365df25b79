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
  bool has_credentials = false;  // a user name or a password before the host


  // scheme://host[:port], as a browser writes a tuple origin.
  std::string origin() const;
};

// Accepts any scheme (custom ones too); fails on a relative or malformed address.
Result<Url> parse_url(std::string_view text);

// Whether the address's host is this machine: "localhost", an IPv4 address in 127.0.0.0/8 or the
// IPv6 loopback. The parser writes every form of an IP address in its one normal form ("127.1" and
// "0x7f.0.0.1" as "127.0.0.1", "[0:0:0:0:0:0:0:1]" as "[::1]"), so no form slips past.
bool is_loopback(const Url& url);

// The origin of an address, or nothing when it does not parse.
std::optional<std::string> origin_of(std::string_view text);

}  // namespace shell
