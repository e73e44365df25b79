// Fuzzes the asset protocol's path handling and the policy rework with arbitrary paths and pages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "shell/asset_protocol.hpp"

namespace {

class OnePage final : public shell::Assets {
 public:
  std::string page;
  std::optional<std::string> get(std::string_view path) const override {
    // A single known path: anything else makes serve_asset take its fallback, which the status
    // check below relies on.
    if (path == "/index.html") return page;
    return std::nullopt;
  }
  std::vector<shell::CspHash> csp_hashes(std::string_view) const override {
    return {{shell::CspHashKind::script, "'sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA='"}};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first newline ends the path and starts the page: "/a\n<p>" asks for "/a" with the page
  // "<p>". Without a newline the whole input serves as both, since substr(0, npos) takes
  // everything.
  const auto split = input.find('\n');
  auto assets = std::make_shared<OnePage>();
  assets->page = split == std::string::npos ? input : input.substr(split + 1);
  shell::AppContext context;
  context.config.security.csp = quillmark::content_security_policy("https://api.example.test");
  context.assets = assets;
  auto response = shell::serve_asset(context, input.substr(0, split));
  if (response.status != 200) __builtin_trap();  // every path falls back to the page
  // The placeholder must be gone from the served body even when the fuzzer itself wrote it into
  // the page.
  if (response.body.find(shell::kScriptNoncePlaceholder) != std::string::npos) __builtin_trap();
  (void)shell::rework_csp(input, input, {});
  return 0;
}
