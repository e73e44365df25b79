#pragma once

// The application's permission manifest and the resolved access table, generated from
// capabilities/ when the program is built (tools/resolve_capabilities).

#include "shell/acl.hpp"

namespace quillmark {

shell::AclManifest app_permission_manifest();
shell::ResolvedAcl compiled_acl();

}  // namespace quillmark
