/*
 * Finds embedded files and page hashes by binary search in tables and unpacks the brotli data of a
 * file anew on each get. Both tables must be sorted by path in byte order, or entries that are
 * present will seem missing. Lookups return views into the tables; only the unpacked text and the
 * joined hash list are copies.
 */
#include "shell/assets.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <brotli/decode.h>

namespace shell {

std::optional<std::string_view> EmbeddedAssetTable::find(std::string_view path) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const EmbeddedAsset& e, std::string_view p) { return e.path < p; });
  // lower_bound gives the first entry not less than the path, which may be a different, later one,
  // so equality is tested as well.
  if (it == entries_.end() || it->path != path) return std::nullopt;
  return it->brotli;
}

std::span<const CspHash> PageHashMap::find(std::string_view page) const {
  auto it = std::lower_bound(pages_.begin(), pages_.end(), page,
                             [](const PageHashes& e, std::string_view p) { return e.page < p; });
  if (it == pages_.end() || it->page != page) return {};
  return it->hashes;
}

std::optional<std::string> brotli_decompress(std::string_view compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  std::string out;
  auto* next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
  std::size_t avail_in = compressed.size();
  std::uint8_t buffer[16384];
  while (true) {
    std::uint8_t* next_out = buffer;
    std::size_t avail_out = sizeof buffer;
    auto result = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // Appended before the result is looked at, because the call that reports success can also
    // deliver the last bytes. A full buffer asks for another round; input position and count are
    // carried on by the decoder.
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - avail_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // corrupt data, or input that ends too early
  }
}

// An unknown path and data that fails to unpack both come back as nullopt.
std::optional<std::string> EmbeddedAssets::get(std::string_view path) const {
  auto compressed = parts_.table.find(path);
  if (!compressed) return std::nullopt;
  return brotli_decompress(*compressed);
}

// The shared script hashes go to every page, followed by the page's own, if it has any.
std::vector<CspHash> EmbeddedAssets::csp_hashes(std::string_view page) const {
  std::vector<CspHash> hashes(parts_.script_hashes.begin(), parts_.script_hashes.end());
  auto own = parts_.page_hashes.find(page);
  hashes.insert(hashes.end(), own.begin(), own.end());
  return hashes;
}

}  // namespace shell
