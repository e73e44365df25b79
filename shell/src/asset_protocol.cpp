/*
 * Turns a request path into a response from the context's assets, with a content type and, for
 * HTML under a configured policy, a Content-Security-Policy header made for that one response.
 * serve_asset finds the file through a list of fallbacks and passes HTML to rework_csp, which
 * writes fresh nonces into the page and the same nonces, plus the known hashes, into the policy.
 * Body and header therefore belong together: a nonce in one matches only its partner. No page or
 * nonce is kept between requests.
 */
#include "shell/asset_protocol.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include <sodium.h>

namespace shell {
namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::uint64_t random_nonce() {
  // A local static, so the library is set up once, before the first random bytes, even when first
  // calls race. sodium_init gives 1 when it was already set up, which is why the test is >= 0.
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  std::uint64_t n = 0;
  randombytes_buf(&n, sizeof n);
  return n;
}

// Replaces every occurrence of `placeholder` by a fresh nonce; gives back the nonces in order.
std::vector<std::string> fill_nonces(std::string& html, std::string_view placeholder) {
  std::vector<std::string> nonces;
  std::size_t at = 0;
  while ((at = html.find(placeholder, at)) != std::string::npos) {
    auto nonce = std::to_string(random_nonce());
    html.replace(at, placeholder.size(), nonce);
    // Goes on behind the inserted digits, so text just written is not searched again.
    at += nonce.size();
    nonces.push_back(std::move(nonce));
  }
  return nonces;
}

// Adds nonces and the hashes of one kind to the named directive: "script-src 'self'" with nonce 5
// becomes "script-src 'self' 'nonce-5'". If the policy lacks the directive, one is appended with
// just these sources.
void extend_directive(std::vector<std::string>& directives, std::string_view name,
                      const std::vector<std::string>& nonces, const std::vector<CspHash>& hashes, CspHashKind kind) {
  std::string extra;
  for (const auto& n : nonces) extra += " 'nonce-" + n + "'";
  for (const auto& h : hashes)
    if (h.kind == kind) extra += " " + std::string(h.source);
  if (extra.empty()) return;  // no placeholder and no hashes: as configured
  for (auto& d : directives) {
    std::string_view text = d;
    // The name must end at a space or at the end of the text; otherwise "script-src" would also
    // match "script-src-elem".
    if (text.substr(0, name.size()) == name && (text.size() == name.size() || text[name.size()] == ' ')) {
      // Appending may move the string and leave the view `text` dangling, so nothing reads it
      // after this.
      d += extra;
      return;
    }
  }
  directives.push_back(std::string(name) + extra);
}

}  // namespace

// Compares the end of the path, case included: "a.png" is an image, while "a.PNG" falls through to
// the generic type.
std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/vnd.microsoft.icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
  }};
  for (const auto& [ext, type] : types)
    if (ends_with(path, ext)) return std::string(type);
  return "application/octet-stream";
}

// Splits the policy at semicolons, drops empty pieces, extends the two directives and joins the
// rest unchanged and in order. Thus "a; ;b;" comes out as "a; b" when there is nothing to add.
ReworkedPage rework_csp(std::string html, const std::string& csp, const std::vector<CspHash>& hashes) {
  std::vector<std::string> directives;
  std::string_view rest = csp;
  while (!rest.empty()) {
    auto semi = rest.find(';');
    auto d = trim(rest.substr(0, semi));
    if (!d.empty()) directives.emplace_back(d);
    // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing away.
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  auto script_nonces = fill_nonces(html, kScriptNoncePlaceholder);
  extend_directive(directives, "script-src", script_nonces, hashes, CspHashKind::script);
  auto style_nonces = fill_nonces(html, kStyleNoncePlaceholder);
  extend_directive(directives, "style-src", style_nonces, hashes, CspHashKind::style);
  std::string out;
  for (const auto& d : directives) {
    if (!out.empty()) out += "; ";
    out += d;
  }
  return {std::move(html), std::move(out)};
}

SchemeResponse serve_asset(const AppContext& context, std::string_view path) {
  SchemeResponse response;
  if (!context.assets) {
    response.status = 404;
    response.content_type = "text/plain";
    response.body = "Not found";
    return response;
  }
  const Assets& assets = *context.assets;
  std::string_view p = path;
  // One slash goes from each end, so "/docs/" and "docs" both give the key "/docs", and "/" gives
  // the start page.
  if (!p.empty() && p.back() == '/') p.remove_suffix(1);
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  const std::string key = p.empty() ? std::string("/index.html") : "/" + std::string(p);
  std::optional<std::string> body;
  std::string found;
  // For "/about" this tries "/about", "/about.html", "/about/index.html" and last "/index.html".
  // An unknown path therefore gets the start page, and 404 is left for assets without a readable
  // one.
  for (const auto& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if ((body = assets.get(candidate))) {
      found = candidate;
      break;
    }
  }
  if (!body) {
    response.status = 404;
    response.content_type = "text/plain";
    response.body = "Not found";
    return response;
  }
  // Typed by the file found, not the path asked for: "/about" served from "/about.html" is
  // text/html. The hashes below are looked up by the same name.
  response.content_type = content_type_for(found);
  if (ends_with(found, ".html") && context.config.security.csp) {
    auto page = rework_csp(std::move(*body), *context.config.security.csp, assets.csp_hashes(found));
    response.body = std::move(page.body);
    response.headers.emplace_back("Content-Security-Policy", std::move(page.csp));
  } else {
    response.body = std::move(*body);
  }
  return response;
}

}  // namespace shell
