// Asset serving: the whole embedded table served through the host's scheme handler (serve_asset:
// lookup, Brotli decompression, content type, the policy rework of HTML), against the bare
// decompression of the same entries. Linked with the build's own table and shell library.
//
// Usage: asset_serving            prints one JSON line of timings
//        asset_serving --list     prints "path raw-bytes brotli-bytes" per entry
//        asset_serving --extract DIR   writes each entry, decompressed, under DIR

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app_context.hpp"
#include "embedded_assets.hpp"
#include "shell/asset_protocol.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Alternates the two passes until at least `min_ms` have gone by and each ran `min_passes` times;
// the fastest pass of each counts (the least disturbed by the rest of the machine), and the
// alternation exposes both to the same moments of load.
template <typename A, typename B>
std::pair<double, double> fastest_passes_ms(A first, B second, double min_ms, int min_passes) {
  double best_first = 1e300, best_second = 1e300;
  const auto begin = Clock::now();
  for (int n = 0; n < min_passes || ms_since(begin) < min_ms; ++n) {
    auto start = Clock::now();
    first();
    best_first = std::min(best_first, ms_since(start));
    start = Clock::now();
    second();
    best_second = std::min(best_second, ms_since(start));
  }
  return {best_first, best_second};
}

}  // namespace

int main(int argc, char** argv) {
  const shell::AssetParts parts = quillmark::embedded_assets();
  const auto& entries = parts.table.entries();

  if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& e : entries) {
      auto raw = shell::brotli_decompress(e.brotli);
      std::printf("%.*s %zu %zu\n", static_cast<int>(e.path.size()), e.path.data(), raw ? raw->size() : 0, e.brotli.size());
    }
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--extract") == 0) {
    const std::filesystem::path dir = argv[2];
    for (const auto& e : entries) {
      auto raw = shell::brotli_decompress(e.brotli);
      if (!raw) return 1;
      const auto file = dir / std::string(e.path.substr(1));
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary).write(raw->data(), static_cast<std::streamsize>(raw->size()));
    }
    return 0;
  }

  auto context = quillmark::build_app_context(parts);
  if (!context) {
    std::fprintf(stderr, "no application context: %s\n", context.error().c_str());
    return 1;
  }
  std::vector<std::string> paths;
  std::size_t raw_bytes = 0, brotli_bytes = 0;
  for (const auto& e : entries) {
    paths.emplace_back(e.path);
    brotli_bytes += e.brotli.size();
    if (auto raw = shell::brotli_decompress(e.brotli)) raw_bytes += raw->size();
  }

  std::size_t sink = 0;  // keeps the work observable
  const auto [serve_ms, decompress_ms] = fastest_passes_ms(
      [&] {
        for (const auto& path : paths) {
          shell::SchemeResponse r = shell::serve_asset(*context, path);
          sink += r.body.size() + r.content_type.size();
        }
      },
      [&] {
        for (const auto& e : entries)
          if (auto raw = shell::brotli_decompress(e.brotli)) sink += raw->size();
      },
      3000.0, 10);

  std::printf("{\"entries\":%zu,\"raw_bytes\":%zu,\"brotli_bytes\":%zu,\"serve_ms\":%.4f,\"decompress_ms\":%.4f,\"sink\":%zu}\n",
              entries.size(), raw_bytes, brotli_bytes, serve_ms, decompress_ms, sink);
  return 0;
}
