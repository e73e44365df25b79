// The program's own start document for the bare program: index.html, the core module, its
// preloads, the style sheet and the start fonts, served from the build's asset table through the
// shell's asset serving (Brotli, content type, the page's security policy), as the host's scheme
// handler answers them. No bridge, no plug-ins, no page scripts: the page finds no host.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app_context.hpp"
#include "bare_page.h"
#include "embedded_assets.hpp"
#include "host_identity.hpp"
#include "shell/asset_protocol.hpp"

namespace {

std::optional<shell::AppContext> context;
std::string scheme, address, origin, content_type;

}  // namespace

extern "C" void bare_page_prepare(void) {
  auto built = quillmark::build_app_context(quillmark::embedded_assets());
  if (!built) {
    std::fprintf(stderr, "no application context: %s\n", built.error().c_str());
    std::exit(1);
  }
  context.emplace(std::move(*built));
  const shell::ShellIdentity identity = quillmark::host_identity(context->config, false);
  scheme = identity.scheme;
  origin = shell::asset_origin(identity);
  address = origin + "/index.html";
}

extern "C" const char* bare_page_scheme(void) { return scheme.c_str(); }

extern "C" const char* bare_page_address(void) { return address.c_str(); }

extern "C" GBytes* bare_page_serve(const char* path, const char** type, SoupMessageHeaders* headers) {
  shell::SchemeResponse answer = shell::serve_asset(*context, path ? path : "/");
  content_type = std::move(answer.content_type);
  *type = content_type.c_str();
  // Module scripts and style sheets with "crossorigin" are fetched in CORS mode.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  auto* body = new std::string(std::move(answer.body));
  return g_bytes_new_with_free_func(body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
                                    body);
}
