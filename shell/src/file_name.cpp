#include "shell/file_name.hpp"

namespace shell {
namespace {

// The longest prefix of `text` of at most `bytes` bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// An extension longer than this is no file type worth keeping over the name itself.
constexpr std::size_t kMaxKeptExtension = 32;

}  // namespace

std::string fit_file_name(std::string_view stem, std::string_view tag, std::string_view extension,
                          std::size_t limit) {
  if (stem.size() + tag.size() + extension.size() <= limit) {
    std::string out(stem);
    out.append(tag).append(extension);
    return out;
  }
  if (extension.size() > kMaxKeptExtension || tag.size() + extension.size() >= limit) {
    std::string whole(stem);
    whole.append(extension);
    std::string out(utf8_prefix(whole, limit > tag.size() ? limit - tag.size() : 0));
    return out.append(utf8_prefix(tag, limit - out.size()));
  }
  std::string out(utf8_prefix(stem, limit - tag.size() - extension.size()));
  out.append(tag).append(extension);
  return out;
}

std::string fit_file_name(std::string_view name, std::size_t limit) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return fit_file_name(name, "", "", limit);
  return fit_file_name(name.substr(0, dot), "", name.substr(dot), limit);
}

}  // namespace shell
