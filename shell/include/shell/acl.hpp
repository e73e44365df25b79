#pragma once

// Permissions, capabilities and the resolved access table that the command gate reads.
//
// A permission manifest names what one facility (or the application) offers; a capability grants
// permissions of manifests to windows by label; resolution turns the capabilities into a table from
// command to grants. The table is built once and only read afterwards, so it is safe to share
// between threads without locking.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/identity.hpp"
#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell {

// The scope values of a permission or of a capability's reference: records such as {"url": "..."}.
struct PermissionScope {
  std::vector<Json> allow;
  std::vector<Json> deny;

  bool operator==(const PermissionScope&) const = default;
};

struct AppPermission {
  std::string identifier;  // "allow-read-session"
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<PermissionScope> scope;

  bool operator==(const AppPermission&) const = default;
};

// A named list of permission references. Inside a manifest a bare identifier names a permission
// (or set) of that manifest; "manifest:identifier" names one of another manifest.
struct PermissionSet {
  std::string identifier;  // "default"
  std::string description;
  std::vector<std::string> permissions;

  bool operator==(const PermissionSet&) const = default;
};

struct AclManifest {
  std::string name;  // "__app__", "core", "core:window", "opener", ...
  std::map<std::string, AppPermission> permissions;
  std::optional<PermissionSet> default_set;

  bool operator==(const AclManifest&) const = default;
};

using AclManifests = std::map<std::string, AclManifest>;

// The manifest name of the application's own commands; references without a manifest name it.
inline const std::string kAppManifest = "__app__";

// One permission reference of a capability: "allow-read-session" (the application's manifest),
// "core:default", "opener:allow-open-url", ... An inline scope applies to this reference only.
struct PermissionRef {
  std::string identifier;
  std::optional<PermissionScope> scope;

  bool operator==(const PermissionRef&) const = default;
};

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;  // glob patterns of window labels
  std::vector<PermissionRef> permissions;

  bool operator==(const Capability&) const = default;
};

// Where a calling page must come from: `local` is the program's own pages only.
enum class ExecutionContext { local };

struct ResolvedGrant {
  std::vector<std::string> windows;  // the capability's window label patterns
  std::optional<std::uint32_t> scope_id;
  ExecutionContext context = ExecutionContext::local;

  bool operator==(const ResolvedGrant&) const = default;
};

struct ResolvedAcl {
  std::map<std::string, std::vector<ResolvedGrant>> allowed_commands;
  std::map<std::string, std::vector<ResolvedGrant>> denied_commands;
  std::map<std::uint32_t, PermissionScope> command_scopes;
  std::map<std::string, PermissionScope> global_scopes;  // by manifest name

  bool operator==(const ResolvedAcl&) const = default;
};

// The refusal texts of the gate and of the dispatcher.
std::string command_not_allowed(const std::string& cmd);  // "Command " + cmd + " not allowed by ACL"
std::string command_not_found(const std::string& cmd);    // "Command " + cmd + " not found"

// Window label patterns: '*' and '?' as wildcards, "[...]" classes ('!' negates), '\' escapes.
// A pattern without wildcards matches exactly that label.
Result<void> validate_window_pattern(const std::string& pattern);
bool window_pattern_matches(const std::string& pattern, const std::string& label);

// Every window pattern of the table parses; the first that does not is named in the failure.
Result<void> validate_window_patterns(const ResolvedAcl& acl);

// Expands every capability's references (sets recursively) into the table. Scope ids count from 1
// in the order the scoped references appear. Fails on an unknown manifest or permission, a set
// that contains itself, or a window pattern that does not parse.
Result<ResolvedAcl> resolve_capabilities(const AclManifests& manifests, const std::vector<Capability>& capabilities);

// Reading the JSON forms of a capability file and of a permission manifest file.
Result<Capability> parse_capability(const Json& json);
Result<AclManifest> parse_manifest(const Json& json);

// The application's own manifest: "allow-<cmd>" and "deny-<cmd>" for each command, with "_" in the
// command name turned into "-", and no default set.
AclManifest app_manifest(const std::vector<std::string>& commands);
std::string permission_suffix(const std::string& cmd);  // "read_session" -> "read-session"

// The shell's own manifests: the nine core facilities with the umbrella "core" set, and the
// three plug-ins (notification, opener, updater).
AclManifests shell_manifests();

// The gate before every command: the scopes of the grants kept for this window and page, or the
// refusal "Command <cmd> not allowed by ACL".
Result<CommandScopes> check_command(const ResolvedAcl& acl, const LocalOrigins& local, const CallingWindow& window,
                                    const std::string& page_url, const std::string& cmd);

// The gate to install on the application builder: check_command over a shared, read-only table.
std::function<Result<CommandScopes>(const CallingWindow&, const std::string& page_url, const std::string& cmd)>
acl_gate(std::shared_ptr<const ResolvedAcl> acl, LocalOrigins local);

}  // namespace shell
