#pragma once

// Who Quillmark is to the shell: the asset scheme, the program's own origins, the page bridge's
// name, the prefix of the environment variables the backend reads, and the windows that may
// record and that automation drives, and the interface's language. Built once at start-up; the platform, the dispatcher and the
// capability gate all get this one value.

#include "shell/context.hpp"
#include "shell/identity.hpp"

namespace quillmark {

// The pages' origin is "quillmark://localhost".
inline constexpr const char* kAssetScheme = "quillmark";
// The page's shell module (web/src/core/shell.ts) sends "quillmark:invoke" and listens for
// "quillmark:reply" and "quillmark:event".
inline constexpr const char* kBridgeName = "quillmark";
// QUILLMARK_BENCH, QUILLMARK_OPEN_URL_COMMAND; the probe's lines start "quillmark-bench".
inline constexpr const char* kEnvPrefix = "QUILLMARK";
// The interface's language, which the webviews' own controls (date fields, validation texts) follow.
inline constexpr const char* kInterfaceLanguage = "pt-BR";

// The own origins are the asset protocol's and, in a development build, the development server's
// (config.build.dev_url).
shell::ShellIdentity host_identity(const shell::AppConfig& config, bool development);

}  // namespace quillmark
