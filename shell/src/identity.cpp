#include "shell/identity.hpp"

#include <algorithm>
#include <cctype>

#include "shell/url.hpp"

namespace shell {

bool is_local_page(const LocalOrigins& local, const std::string& page_url) {
  const auto page = origin_of(page_url);
  if (!page) return false;
  // Every bridge call passes here: an origin already written in normal form (as the identity
  // writes them) matches without being parsed again.
  return std::any_of(local.origins.begin(), local.origins.end(), [&](const std::string& origin) {
    if (origin == *page) return true;
    const auto own = origin_of(origin);
    return own && *own == *page;
  });
}

std::string asset_origin(const ShellIdentity& identity) { return identity.scheme + "://localhost"; }

std::string bridge_world(const ShellIdentity& identity) { return identity.bridge_name + "-bridge"; }

std::string bench_probe_env(const ShellIdentity& identity) { return identity.env_prefix + "_BENCH"; }

std::string bench_line_prefix(const ShellIdentity& identity) {
  std::string prefix = identity.env_prefix;
  std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return prefix + "-bench";
}

std::string open_url_command_env(const ShellIdentity& identity) { return identity.env_prefix + "_OPEN_URL_COMMAND"; }

}  // namespace shell
