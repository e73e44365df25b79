#pragma once

// The embedded asset table and its content-security-policy hashes: static data that the build
// generates from the web build's output folder (tools/pack_assets). Nothing here owns its bytes;
// the table points into read-only data of the executable (or a test's own arrays).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// One file: its URL path ("/index.html", "/assets/index-AbCd1234.js") and its Brotli bytes.
struct EmbeddedAsset {
  std::string_view path;
  std::string_view brotli;
};

// Immutable map keyed by the exact path; entries are sorted by path for a binary search.
class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable() = default;
  explicit EmbeddedAssetTable(std::span<const EmbeddedAsset> sorted_entries) : entries_(sorted_entries) {}

  std::optional<std::string_view> find(std::string_view path) const;
  std::span<const EmbeddedAsset> entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::span<const EmbeddedAsset> entries_;
};

enum class CspHashKind { script, style };

// A policy source of a hash: "'sha256-<Base64 digest>'".
struct CspHash {
  CspHashKind kind = CspHashKind::script;
  std::string_view source;
};

// Hashes that count for every page.
using ScriptHashList = std::span<const CspHash>;

// The extra hashes of one page (its inline scripts and styles).
struct PageHashes {
  std::string_view page;
  std::span<const CspHash> hashes;
};

// Map from page path to its own hashes, sorted by page path.
class PageHashMap {
 public:
  PageHashMap() = default;
  explicit PageHashMap(std::span<const PageHashes> sorted_pages) : pages_(sorted_pages) {}

  std::span<const CspHash> find(std::string_view page) const;
  std::span<const PageHashes> pages() const { return pages_; }

 private:
  std::span<const PageHashes> pages_;
};

// What the build hands to the context: the table and its two hash lists.
struct AssetParts {
  EmbeddedAssetTable table;
  ScriptHashList script_hashes;
  PageHashMap page_hashes;
};

// The shell's asset interface, which the asset protocol calls.
class Assets {
 public:
  virtual ~Assets() = default;
  // The decompressed bytes of the file at `path`, or nothing when the path is not in the table
  // (or its bytes do not decompress).
  virtual std::optional<std::string> get(std::string_view path) const = 0;
  // The hashes of a page: the global list followed by the page's own.
  virtual std::vector<CspHash> csp_hashes(std::string_view page) const = 0;
};

class EmbeddedAssets final : public Assets {
 public:
  explicit EmbeddedAssets(AssetParts parts) : parts_(std::move(parts)) {}
  std::optional<std::string> get(std::string_view path) const override;
  std::vector<CspHash> csp_hashes(std::string_view page) const override;
  const AssetParts& parts() const { return parts_; }

 private:
  AssetParts parts_;
};

// Brotli decompression of one entry; nothing on corrupt input.
std::optional<std::string> brotli_decompress(std::string_view compressed);

}  // namespace shell
