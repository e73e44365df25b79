#include "shell/identity.hpp"

#include <algorithm>
#include <cctype>

#include "shell/url.hpp"

namespace shell {

namespace {

// The origin of a page address, remembered for the last address asked on this thread: every bridge
// call asks for its page's address several times over (the platform, the pipeline, the gate), and
// the address changes only when the page navigates.
const std::optional<std::string>& page_origin(const std::string& page_url) {
  thread_local std::string last_url;
  thread_local std::optional<std::string> last_origin;
  thread_local bool known = false;
  if (!known || page_url != last_url) {
    last_origin = origin_of(page_url);
    last_url = page_url;
    known = true;
  }
  return last_origin;
}

}  // namespace

bool is_local_page(const LocalOrigins& local, const std::string& page_url) {
  const auto& page = page_origin(page_url);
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
