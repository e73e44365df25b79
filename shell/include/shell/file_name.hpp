#pragma once

// File names that fit the file system: Linux and the common file systems take at most 255 bytes
// for one name, and a longer one makes the whole save fail.

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::size_t max_file_name_bytes = 255;

// stem + tag + extension in at most `limit` bytes: the stem is cut (never inside a UTF-8
// character) so that the tag (" (2)") and the extension (".pdf") stay whole. An extension too
// long to keep beside a usable stem is cut along with the rest.
std::string fit_file_name(std::string_view stem, std::string_view tag, std::string_view extension,
                          std::size_t limit = max_file_name_bytes);

// `name` cut to fit, keeping its extension (the part from its last dot, when that is not the
// first character).
std::string fit_file_name(std::string_view name, std::size_t limit = max_file_name_bytes);

}  // namespace shell
