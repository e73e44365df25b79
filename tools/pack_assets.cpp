// Packs a web build folder into the embedded asset table: every file becomes one Brotli entry keyed
// by its URL path; every script under /assets/ adds its SHA-256 to the script hash list; every HTML
// file gets its inline script and style hashes and the nonce placeholder on its script tags.
//
// Usage: pack_assets WEB_DIST OUT.cpp OUT.bin [namespace::function]
// OUT.cpp defines `shell::AssetParts namespace::function()` (default quillmark::embedded_assets);
// the compressed bytes live in OUT.bin, which OUT.cpp includes with the assembler's .incbin.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <sodium.h>

#include "c_literal.hpp"

namespace fs = std::filesystem;

namespace {

struct Hash {
  bool style = false;
  std::string source;  // 'sha256-...'
};

struct Entry {
  std::string path;  // URL path
  std::size_t offset = 0;
  std::size_t size = 0;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string sha256_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool tag_starts(const std::string& low, std::size_t at, const std::string& name) {
  if (low.compare(at, name.size() + 1, "<" + name) != 0) return false;
  char next = at + name.size() + 1 < low.size() ? low[at + name.size() + 1] : '\0';
  return next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '/';
}

bool has_attribute(const std::string& tag_low, const std::string& name) {
  for (std::size_t at = 0; (at = tag_low.find(name, at)) != std::string::npos; at += name.size()) {
    char before = at > 0 ? tag_low[at - 1] : ' ';
    std::size_t after = at + name.size();
    while (after < tag_low.size() && tag_low[after] == ' ') ++after;
    bool boundary = before == ' ' || before == '\t' || before == '\n' || before == '\r';
    if (boundary && (after >= tag_low.size() || tag_low[after] == '=' || tag_low[after] == ' ' || tag_low[after] == '>'))
      return true;
  }
  return false;
}

// Adds the nonce placeholder to every script tag and collects the inline scripts' and styles' hashes.
std::string process_html(const std::string& html, std::vector<Hash>& hashes) {
  std::string out;
  std::string low = lower(html);
  std::size_t at = 0;
  while (at < html.size()) {
    std::size_t lt = html.find('<', at);
    if (lt == std::string::npos) {
      out.append(html, at, std::string::npos);
      break;
    }
    out.append(html, at, lt - at);
    const bool script = tag_starts(low, lt, "script");
    const bool style = !script && tag_starts(low, lt, "style");
    if (!script && !style) {
      out += '<';
      at = lt + 1;
      continue;
    }
    std::size_t gt = html.find('>', lt);
    if (gt == std::string::npos) {
      out.append(html, lt, std::string::npos);
      break;
    }
    std::string tag = html.substr(lt, gt - lt + 1);
    std::string tag_low = low.substr(lt, gt - lt + 1);
    if (script && !has_attribute(tag_low, "nonce")) tag.insert(7, " nonce=\"__QM_SCRIPT_NONCE__\"");
    out += tag;
    const std::string close = script ? "</script" : "</style";
    std::size_t end = low.find(close, gt + 1);
    if (end == std::string::npos) end = html.size();
    std::string content = html.substr(gt + 1, end - gt - 1);
    if (style || !has_attribute(tag_low, "src")) {
      if (!content.empty()) hashes.push_back({style, sha256_source(content)});
    }
    out += content;
    at = end;
  }
  return out;
}

std::string compress(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 64, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string hash_list(const std::vector<Hash>& hashes) {
  std::string out;
  for (const auto& h : hashes)
    out += "    {shell::CspHashKind::" + std::string(h.style ? "style" : "script") + ", " + qm_tools::c_literal(h.source) + "},\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: pack_assets WEB_DIST OUT.cpp OUT.bin [namespace::function]\n";
    return 2;
  }
  if (sodium_init() < 0) return 1;
  const fs::path root = argv[1];
  const fs::path out_cpp = argv[2];
  const fs::path out_bin = fs::absolute(argv[3]);
  std::string function = argc > 4 ? argv[4] : "quillmark::embedded_assets";
  std::string ns, fn = function;
  if (auto colons = function.rfind("::"); colons != std::string::npos) {
    ns = function.substr(0, colons);
    fn = function.substr(colons + 2);
  }

  if (!fs::is_directory(root)) {
    std::cerr << "pack_assets: " << root << " is not a folder\n";
    return 1;
  }
  std::vector<std::pair<std::string, fs::path>> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::string rel = fs::relative(item.path(), root).generic_string();
    files.emplace_back("/" + rel, item.path());
  }
  std::sort(files.begin(), files.end());

  std::string blob;
  std::vector<Entry> entries;
  std::vector<Hash> script_hashes;
  std::vector<std::pair<std::string, std::vector<Hash>>> pages;
  try {
    for (const auto& [url, path] : files) {
      std::string bytes = read_file(path);
      if (ends_with(url, ".html")) {
        std::vector<Hash> own;
        bytes = process_html(bytes, own);
        pages.emplace_back(url, std::move(own));
      }
      if (url.rfind("/assets/", 0) == 0 && (ends_with(url, ".js") || ends_with(url, ".mjs")))
        script_hashes.push_back({false, sha256_source(bytes)});
      std::string packed = compress(bytes);
      entries.push_back({url, blob.size(), packed.size()});
      blob += packed;
      while (blob.size() % 16) blob += '\0';
    }
  } catch (const std::exception& e) {
    std::cerr << "pack_assets: " << e.what() << "\n";
    return 1;
  }

  std::ofstream bin(out_bin, std::ios::binary | std::ios::trunc);
  bin.write(blob.data(), static_cast<std::streamsize>(blob.size()));
  if (!bin) {
    std::cerr << "pack_assets: cannot write " << out_bin << "\n";
    return 1;
  }

  std::string sym = "qm_asset_blob_";
  for (char c : function) sym += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  std::ostringstream cpp;
  cpp << "// Generated by tools/pack_assets from " << root.generic_string() << "; do not edit.\n"
      << "#include \"shell/assets.hpp\"\n\n"
      << "__asm__(\".section .rodata\\n.balign 16\\n.globl " << sym << "\\n.hidden " << sym << "\\n.type " << sym
      << ", @object\\n" << sym << ":\\n.incbin \\\"" << out_bin.generic_string() << "\\\"\\n.size " << sym << ", "
      << blob.size() << "\\n.previous\\n\");\n"
      << "extern \"C\" const char " << sym << "[];\n\n"
      << "namespace {\n";
  if (!entries.empty()) {
    cpp << "const shell::EmbeddedAsset kEntries[] = {\n";
    for (const auto& e : entries)
      cpp << "    {" << qm_tools::c_literal(e.path) << ", {" << sym << " + " << e.offset << ", " << e.size << "}},\n";
    cpp << "};\n";
  }
  if (!script_hashes.empty()) cpp << "const shell::CspHash kScriptHashes[] = {\n" << hash_list(script_hashes) << "};\n";
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (!pages[i].second.empty())
      cpp << "const shell::CspHash kPage" << i << "[] = {\n" << hash_list(pages[i].second) << "};\n";
  if (!pages.empty()) {
    cpp << "const shell::PageHashes kPages[] = {\n";
    for (std::size_t i = 0; i < pages.size(); ++i)
      cpp << "    {" << qm_tools::c_literal(pages[i].first) << ", "
          << (pages[i].second.empty() ? std::string("{}") : "kPage" + std::to_string(i)) << "},\n";
    cpp << "};\n";
  }
  cpp << "}  // namespace\n\n";
  if (!ns.empty()) cpp << "namespace " << ns << " {\n";
  cpp << "shell::AssetParts " << fn << "() {\n"
      << "  return shell::AssetParts{\n"
      << "      shell::EmbeddedAssetTable(" << (entries.empty() ? "" : "kEntries") << "),\n"
      << "      shell::ScriptHashList(" << (script_hashes.empty() ? "" : "kScriptHashes") << "),\n"
      << "      shell::PageHashMap(" << (pages.empty() ? "" : "kPages") << ")};\n"
      << "}\n";
  if (!ns.empty()) cpp << "}  // namespace " << ns << "\n";

  // Written every time, also when unchanged: the object that includes the new blob must be rebuilt.
  std::ofstream out(out_cpp, std::ios::trunc);
  out << cpp.str();
  if (!out) {
    std::cerr << "pack_assets: cannot write " << out_cpp << "\n";
    return 1;
  }
  return 0;
}
