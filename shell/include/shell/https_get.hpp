#pragma once

// One HTTPS GET with libcurl, for the self-updater: HTTPS only (redirects too), certificates and host
// names verified, the answer's body held in memory up to a bound.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/result.hpp"

namespace shell {

struct HttpsRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::uint64_t timeout_ms = 0;  // the whole exchange; 0: no limit, but a stalled transfer still ends
  std::size_t max_body = 1024 * 1024;
  std::string user_agent;
  std::string proxy;      // empty: libcurl's default (the proxy environment variables)
  std::string ca_bundle;  // a PEM file to trust instead of the system's store; empty: the system's
};

struct HttpsResponse {
  long status = 0;
  std::string body;
};

// A failure for anything but a complete answer; the status is the caller's to judge.
Result<HttpsResponse> https_get(const HttpsRequest& request);

// True when `url` parses as an absolute https address.
bool is_https_url(const std::string& url);

}  // namespace shell
