// The packer's output for the fixture folder (packed at build time by the real tool).

#include <gtest/gtest.h>

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "shell/assets.hpp"

namespace qm_test {
shell::AssetParts fixture_assets();
}

namespace {

namespace fs = std::filesystem;
const fs::path kFixture = fs::path(QM_SOURCE_DIR) / "tests/native/fixtures/site";

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string sha256_source(const std::string& bytes) {
  unsigned char d[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[64];
  sodium_bin2base64(b64, sizeof b64, d, sizeof d, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

TEST(PackAssets, EveryFileIsOneEntryKeyedByItsPath) {
  auto parts = qm_test::fixture_assets();
  std::vector<std::string> keys;
  for (const auto& e : parts.table.entries()) keys.emplace_back(e.path);
  EXPECT_EQ(keys, (std::vector<std::string>{"/about.html", "/assets/font-Qq11Rr22.woff2", "/assets/index-AbCd1234.js",
                                            "/assets/index-Ef56Gh78.css", "/assets/page-Zz9_y-0.js", "/build.json",
                                            "/docs/index.html", "/index.html", "/manifest.webmanifest",
                                            "/nested/readme.txt"}));
}

TEST(PackAssets, DecompressedBytesEqualTheInput) {
  shell::EmbeddedAssets assets(qm_test::fixture_assets());
  for (const auto& item : fs::recursive_directory_iterator(kFixture)) {
    if (!item.is_regular_file()) continue;
    const std::string key = "/" + fs::relative(item.path(), kFixture).generic_string();
    SCOPED_TRACE(key);
    auto bytes = assets.get(key);
    ASSERT_TRUE(bytes.has_value());
    std::string input = read(item.path());
    if (key.size() > 5 && key.substr(key.size() - 5) == ".html") {
      // Script tags carry the nonce placeholder; nothing else changes.
      EXPECT_EQ(std::regex_replace(*bytes, std::regex(" nonce=\"__QM_SCRIPT_NONCE__\""), ""), input);
    } else {
      EXPECT_EQ(*bytes, input);
    }
  }
  EXPECT_FALSE(assets.get("/missing.js").has_value());
}

TEST(PackAssets, ScriptsUnderAssetsAddTheirSha256) {
  auto parts = qm_test::fixture_assets();
  std::vector<std::string> hashes;
  for (const auto& h : parts.script_hashes) {
    EXPECT_EQ(h.kind, shell::CspHashKind::script);
    EXPECT_EQ(h.source.size(), 53u);
    hashes.emplace_back(h.source);
  }
  EXPECT_EQ(hashes, (std::vector<std::string>{sha256_source(read(kFixture / "assets/index-AbCd1234.js")),
                                              sha256_source(read(kFixture / "assets/page-Zz9_y-0.js"))}));
}

TEST(PackAssets, HtmlPagesGetTheirInlineHashesAndTheNoncePlaceholder) {
  auto parts = qm_test::fixture_assets();
  std::vector<std::string> pages;
  for (const auto& p : parts.page_hashes.pages()) pages.emplace_back(p.page);
  EXPECT_EQ(pages, (std::vector<std::string>{"/about.html", "/docs/index.html", "/index.html"}));
  EXPECT_TRUE(parts.page_hashes.find("/index.html").empty());
  auto docs = parts.page_hashes.find("/docs/index.html");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0].kind, shell::CspHashKind::style);
  EXPECT_EQ(std::string(docs[0].source), sha256_source("body { color: red; }"));
  EXPECT_EQ(docs[1].kind, shell::CspHashKind::script);
  EXPECT_EQ(std::string(docs[1].source), sha256_source("window.inline = 1;"));

  shell::EmbeddedAssets assets(qm_test::fixture_assets());
  auto index = assets.get("/index.html");
  ASSERT_TRUE(index);
  EXPECT_NE(index->find("<script nonce=\"__QM_SCRIPT_NONCE__\" type=\"module\" crossorigin src=\"/assets/index-AbCd1234.js\">"),
            std::string::npos);
  // The page's own hashes follow the global list.
  auto all = assets.csp_hashes("/docs/index.html");
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2].source, docs[0].source);
}

}  // namespace
