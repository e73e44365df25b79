/*
 * Requests pages and files from a small in-memory site and checks which file answers, its content
 * type and the Content-Security-Policy header. Site compresses its files with brotli, builds the
 * asset table from them and puts it in an AppContext together with a policy, so a request needs
 * only that context and a path. Nonces change from one request to the next, so no test names a
 * value: nonces are pulled out with a regex and compared with each other, or masked before the
 * policy is compared.
 */
#include "shell/asset_protocol.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <map>
#include <regex>
#include <set>

#include "app_context.hpp"

namespace {

// The buffer starts at brotli's worst-case size plus a margin of 16, so the one-shot call has room
// even for input that does not shrink.
std::string brotli(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  // Goes in as the buffer's capacity and comes out as the compressed length. Without the resize
  // that follows, the stream would be trailed by unused zero bytes.
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// Holds one script placeholder and no style placeholder, so the policy for this page gains one
// nonce in script-src and none in style-src.
const std::string kIndex =
    "<!doctype html><html><head><script type=\"module\" nonce=\"__QM_SCRIPT_NONCE__\" "
    "src=\"/assets/index-AbCd1234.js\"></script></head><body><div id=\"root\"></div></body></html>";

// A table of the web build's shape: the page, a script, the build record, a nested page.
struct Site {
  std::vector<std::pair<std::string, std::string>> files = {
      {"/assets/index-AbCd1234.js", "console.log('app');"},
      {"/build.json", "{\"version\":\"1.0.11\"}"},
      {"/docs/index.html", "<p>docs</p>"},
      {"/index.html", kIndex},
      {"/manifest.webmanifest", "{\"name\":\"Quillmark\"}"},
      {"/terms.html", "<p>terms</p>"},
  };
  std::vector<std::string> compressed;
  std::vector<shell::EmbeddedAsset> entries;
  std::vector<shell::CspHash> scripts = {
      {shell::CspHashKind::script, "'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='"},
      {shell::CspHashKind::script, "'sha256-BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB='"},
  };
  // The page is listed with no hashes of its own, so the only hashes expected in its policy are
  // the two in scripts.
  std::vector<shell::PageHashes> pages = {{"/index.html", {}}};
  shell::AppContext context;

  Site() {
    // With the room reserved, push_back never reallocates, and each compressed string keeps its
    // address while entries are made from it.
    compressed.reserve(files.size());
    for (const auto& [path, body] : files) {
      compressed.push_back(brotli(body));
      entries.push_back({path, compressed.back()});
    }
    context.config.security.csp = quillmark::content_security_policy("https://api.example.test");
    context.assets = std::make_shared<shell::EmbeddedAssets>(
        shell::AssetParts{shell::EmbeddedAssetTable(entries), scripts, shell::PageHashMap(pages)});
  }
};

// Names are compared exactly and the first match wins. A missing header gives an empty string,
// which the tests read as "not sent".
std::string header(const shell::SchemeResponse& r, const std::string& name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return {};
}

// Collects capture group 1 of each match in text order, so the pattern needs a group around the
// digits.
std::vector<std::string> nonces_in(const std::string& text, const std::regex& re) {
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

TEST(AssetProtocol, ServesEachPathWithItsFallback) {
  Site site;
  struct Case {
    std::string path;
    std::string body_of;  // the file whose bytes answer
    std::string type;
  };
  // /terms is found by adding .html, /docs by adding /index.html, and the final slash of
  // /build.json/ is ignored. A path that matches nothing, even a script name such as
  // /assets/index-Old00000.js, gets the main page with status 200 and text/html, not a 404.
  const std::vector<Case> cases = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/admin", "/index.html", "text/html"},
      {"/assets/index-Old00000.js", "/index.html", "text/html"},
      {"/assets/index-AbCd1234.js", "/assets/index-AbCd1234.js", "text/javascript"},
      {"/build.json", "/build.json", "application/json"},
      {"/manifest.webmanifest", "/manifest.webmanifest", "application/manifest+json"},
      {"/build.json/", "/build.json", "application/json"},
      {"/terms", "/terms.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto response = shell::serve_asset(site.context, c.path);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.content_type, c.type);
    std::string expected;
    for (const auto& [p, b] : site.files)
      if (p == c.body_of) expected = b;
    // The main page cannot be compared byte for byte, because its placeholder is replaced by a
    // nonce that is not known in advance. The other files must come back exactly as they were
    // before compression.
    if (c.body_of == "/index.html") {
      EXPECT_EQ(response.body.find("__QM_SCRIPT_NONCE__"), std::string::npos);
      EXPECT_THAT(response.body, ::testing::HasSubstr("<div id=\"root\"></div>"));
    } else {
      EXPECT_EQ(response.body, expected);
    }
    // Both sides are booleans: the policy must be absent exactly when the answer is not HTML.
    EXPECT_EQ(header(response, "Content-Security-Policy").empty(), c.type != "text/html");
  }
}

TEST(AssetProtocol, PagePolicyHasTenDirectivesOneNonceAndTheHashes) {
  Site site;
  auto response = shell::serve_asset(site.context, "/index.html");
  const std::string csp = header(response, "Content-Security-Policy");
  // Keeps the order and any repeats, which the map beside it would sort and merge.
  std::vector<std::string> names;
  std::map<std::string, std::string> directives;
  std::size_t start = 0;
  while (start <= csp.size()) {
    // For "a b; c d" the first search gives 3, so d is "a b" and start moves to 5. The second
    // finds nothing, so the rest, "c d", is taken and the loop ends.
    auto end = csp.find("; ", start);
    std::string d = csp.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto space = d.find(' ');
    names.push_back(d.substr(0, space));
    directives[d.substr(0, space)] = d.substr(space + 1);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"default-src", "script-src", "style-src", "img-src", "font-src", "connect-src",
                                             "media-src", "frame-src", "object-src", "base-uri"}));
  const std::regex nonce_source("'nonce-([0-9]+)'");
  auto header_nonces = nonces_in(csp, nonce_source);
  ASSERT_EQ(header_nonces.size(), 1u);
  // The order matters here: the source already in the policy, then the nonce, then the hashes in
  // table order.
  EXPECT_EQ(directives["script-src"], "'self' 'nonce-" + header_nonces[0] + "' " + std::string(site.scripts[0].source) +
                                          " " + std::string(site.scripts[1].source));
  EXPECT_EQ(directives["style-src"], "'self' 'unsafe-inline'");
  auto tag_nonces = nonces_in(response.body, std::regex("nonce=\"([0-9]+)\""));
  ASSERT_EQ(tag_nonces.size(), 1u);
  // A browser compares the tag's nonce with the header's, so two valid but different numbers would
  // not do.
  EXPECT_EQ(tag_nonces[0], header_nonces[0]);
}

TEST(AssetProtocol, TwoRequestsGetDifferentNonces) {
  Site site;
  // A set drops repeats, so 20 entries after 20 requests means that no nonce came up twice.
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    auto csp = header(shell::serve_asset(site.context, "/"), "Content-Security-Policy");
    auto n = nonces_in(csp, std::regex("'nonce-([0-9]+)'"));
    ASSERT_EQ(n.size(), 1u);
    seen.insert(n[0]);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(AssetProtocol, ReworkTable) {
  const std::string csp = "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'";
  const shell::CspHash script{shell::CspHashKind::script, "'sha256-s'"};
  const shell::CspHash style{shell::CspHashKind::style, "'sha256-t'"};
  struct Case {
    std::string name;
    std::string html;
    std::vector<shell::CspHash> hashes;
    std::string script_src;  // with N standing for each nonce
    std::string style_src;
  };
  // Each placeholder adds a nonce of its own, placed before the hashes, and a hash goes only to
  // the directive of its kind. The third row therefore gives script-src 'self' 'nonce-N' 'nonce-N'
  // 'sha256-s' and leaves style-src as it was.
  const std::vector<Case> cases = {
      {"nothing to add", "<p>", {}, "'self'", "'self' 'unsafe-inline'"},
      {"hashes only", "<p>", {script, style}, "'self' 'sha256-s'", "'self' 'unsafe-inline' 'sha256-t'"},
      {"two script placeholders", "__QM_SCRIPT_NONCE__ __QM_SCRIPT_NONCE__", {script}, "'self' 'nonce-N' 'nonce-N' 'sha256-s'",
       "'self' 'unsafe-inline'"},
      {"style placeholder", "__QM_STYLE_NONCE__", {}, "'self'", "'self' 'unsafe-inline' 'nonce-N'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = shell::rework_csp(c.html, csp, c.hashes);
    const std::string masked = std::regex_replace(page.csp, std::regex("'nonce-[0-9]+'"), "'nonce-N'");
    EXPECT_EQ(masked, "default-src 'self'; script-src " + c.script_src + "; style-src " + c.style_src);
    EXPECT_EQ(page.body.find("__QM_"), std::string::npos);
  }
  // Masking hides whether the two nonces differ, so this looks at the real values: they must be
  // distinct, and the first in the policy must replace the first placeholder in the body.
  auto twice = shell::rework_csp("__QM_SCRIPT_NONCE__ __QM_SCRIPT_NONCE__", csp, {});
  auto n = nonces_in(twice.csp, std::regex("'nonce-([0-9]+)'"));
  ASSERT_EQ(n.size(), 2u);
  EXPECT_NE(n[0], n[1]);
  EXPECT_EQ(twice.body, n[0] + " " + n[1]);
}

TEST(AssetProtocol, NotFoundOnlyWithoutAPage) {
  shell::AppContext empty;
  std::vector<shell::EmbeddedAsset> none;
  // With an empty table there is no main page to fall back on, which is the one case here that
  // ends in 404.
  empty.assets = std::make_shared<shell::EmbeddedAssets>(shell::AssetParts{shell::EmbeddedAssetTable(none), {}, {}});
  EXPECT_EQ(shell::serve_asset(empty, "/anything").status, 404);
}

TEST(AssetProtocol, ContentTypesByExtension) {
  // The last row has an extension with no specific type and gets the generic binary one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a.css", "text/css"}, {"/a.svg", "image/svg+xml"}, {"/a.png", "image/png"}, {"/a.woff2", "font/woff2"},
      {"/a.woff", "font/woff"}, {"/a.ttf", "font/ttf"}, {"/a.bin", "application/octet-stream"}};
  for (const auto& [path, type] : cases) EXPECT_EQ(shell::content_type_for(path), type) << path;
}

}  // namespace
