#pragma once

// The asset protocol: answers a request of the program's own scheme from the embedded table, with
// the fallbacks to the page and, for HTML, the reworked content security policy.

#include <string>
#include <string_view>
#include <vector>

#include "shell/assets.hpp"
#include "shell/context.hpp"
#include "shell/platform.hpp"

namespace shell {

inline constexpr std::string_view kScriptNoncePlaceholder = "__QM_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__QM_STYLE_NONCE__";

// The content type for a path, by its extension.
std::string content_type_for(std::string_view path);

struct ReworkedPage {
  std::string body;
  std::string csp;
};

// Replaces each placeholder occurrence in `html` with a fresh random 64-bit decimal nonce and adds
// the nonces and hashes to "script-src" and "style-src" of `csp`.
ReworkedPage rework_csp(std::string html, const std::string& csp, const std::vector<CspHash>& hashes);

SchemeResponse serve_asset(const AppContext& context, std::string_view path);

}  // namespace shell
