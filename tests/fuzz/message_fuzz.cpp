// Fuzzes the reading of page messages as the dispatcher does it: bounds, parse, the copy of the
// arguments and their serialisation in a reply. Nothing here may crash, throw or recurse without
// bound, whatever the page sends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/ipc.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto message = shell::parse_page_message(body);
  if (message) {
    if (body.size() > shell::kMaxMessageBytes || shell::json_nesting_depth(body) > shell::kMaxMessageDepth) __builtin_trap();
    shell::Json args = message->args;  // the copy the request takes
    shell::Json echoed{{"cmd", message->cmd}, {"args", args}};
    const std::string text = shell::json_text(echoed);
    // What goes back to the page parses again.
    if (shell::Json::parse(text, nullptr, false).is_discarded()) __builtin_trap();
  }
  // Any bytes as a reply's text (a system message, a file name) serialise without throwing.
  const std::string reply = shell::json_text(shell::Json{{"error", std::string(body)}});
  if (reply.empty()) __builtin_trap();
  return 0;
}
