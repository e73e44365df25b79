/*
 * Turns address text into a Url whose scheme and host are lowercase, so that origins built from it
 * compare evenly, and tells whether a Url points at this machine. parse_url leaves the splitting
 * to libcurl and copies the pieces out through part. origin_of chains parse_url and origin, and
 * gives nothing for text that does not parse.
 */
#include "shell/url.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include <curl/curl.h>

#include "curl_holders.hpp"

namespace shell {
namespace {

// A part the address lacks comes back as nullopt, since libcurl reports it as an error.
std::optional<std::string> part(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return std::nullopt;
  curl::TextPtr text(raw);
  return std::string(text.get());
}

std::string lower(std::string s) {
  // The lambda takes unsigned char because tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::string Url::origin() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

Result<Url> parse_url(std::string_view text) {
  curl::UrlPtr url(curl_url());
  const std::string input(text);
  const auto invalid = [&] { return fail("Invalid address: " + input); };
  if (!url || curl_url_set(url.get(), CURLUPART_URL, input.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return invalid();
  Url out;
  auto scheme = part(url.get(), CURLUPART_SCHEME);
  auto host = part(url.get(), CURLUPART_HOST);
  auto full = part(url.get(), CURLUPART_URL);
  if (!scheme || !host || !full || host->empty()) return invalid();
  out.scheme = lower(*scheme);
  out.host = lower(*host);
  out.text = *full;
  // Set only when the text names a port; no scheme default is filled in.
  if (auto port = part(url.get(), CURLUPART_PORT)) {
    try {
      out.port = static_cast<unsigned>(std::stoul(*port));
    } catch (...) {
      return invalid();
    }
  }
  const auto user = part(url.get(), CURLUPART_USER);
  const auto password = part(url.get(), CURLUPART_PASSWORD);
  out.has_credentials = (user && !user->empty()) || (password && !password->empty());
  out.path = part(url.get(), CURLUPART_PATH).value_or("/");
  if (out.path.empty()) out.path = "/";
  return out;
}

bool is_loopback(const Url& url) {
  const std::string& host = url.host;
  if (host == "localhost" || host == "[::1]") return true;
  // A dotted quad of decimal numbers, the parser's normal form of an IPv4 address.
  int parts = 0;
  std::size_t at = 0;
  while (at <= host.size()) {
    const std::size_t dot = std::min(host.find('.', at), host.size());
    const std::string_view number(host.data() + at, dot - at);
    if (number.empty() || number.size() > 3 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
    if (++parts == 1 && number != "127") return false;
    at = dot + 1;
  }
  return parts == 4;
}

std::optional<std::string> origin_of(std::string_view text) {
  auto url = parse_url(text);
  if (!url) return std::nullopt;
  return url->origin();
}

}  // namespace shell
