// Fuzzes the update feed's release reader with arbitrary answers.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/update_feed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shell::Version current = *shell::parse_version("1.0.11");
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto answer = shell::read_release(body, current, "linux-x86_64");
  if (answer && answer->has_value()) {
    // An offer is always newer and always carries the platform's entry.
    const auto& offer = **answer;
    if (!(offer.version > current) || offer.platform.url.empty() || offer.platform.signature.empty()) __builtin_trap();
    (void)offer.raw.dump();
  }
  // The version parser on its own, and its text form read back.
  if (auto v = shell::parse_version(body)) {
    auto again = shell::parse_version(v->to_string());
    if (!again || shell::compare_versions(*v, *again) != 0) __builtin_trap();
  }
  return 0;
}
