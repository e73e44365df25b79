#include "shell/opener.hpp"


#include <algorithm>

#include "shell/acl.hpp"
#include "shell/glob.hpp"
#include "shell/js_sources.hpp"

namespace shell {

std::string not_allowed_to_open(const std::string& address) { return "Not allowed to open url " + address; }
std::string could_not_open(const std::string& address) { return "Could not open url " + address; }

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

bool url_matches_pattern(const std::string& pattern, const Url& url) {
  const auto sep = pattern.find("://");
  // Addresses without an authority (mailto:, tel:) never parse as a Url, so only hierarchical
  // patterns can match one.
  if (sep == std::string::npos) return false;
  if (lower(pattern.substr(0, sep)) != url.scheme) return false;

  const std::string rest = pattern.substr(sep + 3);
  const auto slash = rest.find('/');
  const std::string authority_glob = rest.substr(0, slash);
  const std::string host_glob = authority_glob.substr(0, authority_glob.rfind(':'));

  std::string host = url.host;
  if (lower(host_glob) == "localhost" && is_loopback(url)) host = "localhost";
  const std::string authority = url.port ? host + ":" + std::to_string(*url.port) : host;
  if (!glob_matches(lower(authority_glob), authority)) return false;

  if (slash == std::string::npos) return true;
  return glob_matches(rest.substr(slash), url.path);
}

namespace {

// A backslash before the path: the URL parser reads it as part of the authority, browsers as the
// start of the path, so the host that was checked is not the one that would be opened.
bool has_backslash_in_authority(const std::string& address) {
  auto at = address.find(':');
  if (at == std::string::npos) return false;
  ++at;
  while (at < address.size() && address[at] == '/') ++at;
  const auto end = address.find_first_of("/?#", at);
  return address.find('\\', at) < end;
}

// A NUL or another control character: C code that reads the address stops at a NUL, and others
// are dropped or kept by each reader in its own way, so what was checked would not be what opens.
bool has_control_character(const std::string& address) {
  return std::any_of(address.begin(), address.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

}  // namespace

bool url_in_scope(const CommandScopes& scopes, const std::string& address) {
  if (has_control_character(address) || has_backslash_in_authority(address)) return false;
  const auto url = parse_url(address);
  // A user name or password in a link is how an address hides its real host from the reader.
  if (!url || url->has_credentials) return false;
  const auto matches = [&](const Json& value) {
    return value.is_object() && value.contains("url") && value["url"].is_string() &&
           url_matches_pattern(value["url"].get<std::string>(), *url);
  };
  if (std::any_of(scopes.deny.begin(), scopes.deny.end(), matches)) return false;
  return std::any_of(scopes.allow.begin(), scopes.allow.end(), matches);
}

bool is_opener_scheme(const std::string& address) {
  const auto colon = address.find(':');
  if (colon == std::string::npos) return false;
  const auto scheme = lower(address.substr(0, colon));
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

namespace {

Result<void> open_in_scope(App& app, const CommandScopes& scopes, const std::string& address) {
  if (!url_in_scope(scopes, address)) return fail(not_allowed_to_open(address));
  // The parser's normalised form, so the browser gets exactly the address that was checked. The
  // desktop's own error (which can name programs and folders on this machine) stays here.
  if (!app.platform().open_url(parse_url(address)->text)) return fail(could_not_open(address));
  return {};
}

void open_url_operation(App& app, CommandRequest request) {
  const auto url = request.args.find("url");
  if (url == request.args.end() || !url->is_string()) {
    request.reply.reject("invalid args `url` for command `open_url`: expected a string");
    return;
  }
  auto result = open_in_scope(app, request.scopes, url->get<std::string>());
  if (result) request.reply.resolve(nullptr);
  else request.reply.reject(result.error());
}

}  // namespace

Plugin opener_plugin() {
  Plugin plugin;
  plugin.name = "opener";
  plugin.page_scripts.emplace_back(js::opener);
  plugin.operations.emplace("opener.open_url", &open_url_operation);
  return plugin;
}

bool open_new_window_request(App& app, const CapabilityGate& gate, const CallingWindow& window,
                             const std::string& page_url, const std::string& address) {
  if (!is_opener_scheme(address) || !gate) return false;
  auto scopes = gate(window, page_url, "opener.open_url");
  if (!scopes) return false;
  return open_in_scope(app, *scopes, address).ok();
}

}  // namespace shell
