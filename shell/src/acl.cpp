/*
 * Turns permission manifests and capabilities into one table of grants, then decides from that
 * table whether a page in a given window may run a command. The parsers check the shape of the
 * JSON; resolve_capabilities expands the references of a capability through the manifests and
 * fills the allowed, denied and scope tables; check_command reads those tables for a call. Window
 * patterns are validated while resolving, not while parsing, so a parsed capability can still be
 * refused later. The first error found ends the step and passes up as a failure text.
 */
#include "shell/acl.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "shell/glob.hpp"

namespace shell {

// check_command answers with this one text whether the command is denied, unlisted or granted to
// other windows, so the caller cannot tell the cases apart.
std::string command_not_allowed(const std::string& cmd) { return "Command " + cmd + " not allowed by ACL"; }

std::string command_not_found(const std::string& cmd) { return "Command " + cmd + " not found"; }

Result<void> validate_window_pattern(const std::string& pattern) {
  if (auto ok = validate_glob(pattern); !ok) return fail("Invalid window pattern \"" + pattern + "\": " + ok.error());
  return {};
}

bool window_pattern_matches(const std::string& pattern, const std::string& label) {
  // A pattern that does not parse never reaches a grant, but a table built by hand must not match
  // more than it says either.
  return validate_glob(pattern) && glob_matches(pattern, label);
}

// Stops at the first bad pattern in either table. Tables from resolve_capabilities have already
// passed this check, because cap.windows is validated before it is copied into a grant.
Result<void> validate_window_patterns(const ResolvedAcl& acl) {
  for (const auto* table : {&acl.allowed_commands, &acl.denied_commands}) {
    for (const auto& [cmd, grants] : *table) {
      for (const auto& grant : grants) {
        for (const auto& pattern : grant.windows) {
          if (auto ok = validate_window_pattern(pattern); !ok) return ok;
        }
      }
    }
  }
  return {};
}

namespace {

// "core:window:allow-start-dragging" -> {"core:window", "allow-start-dragging"}; a bare identifier
// belongs to `home`.
std::pair<std::string, std::string> split_reference(const std::string& ref, const std::string& home) {
  // The last colon splits, because manifest names contain colons themselves: "core:path:default"
  // must give "core:path" and "default", not a manifest "core" with the identifier "path:default".
  const auto colon = ref.rfind(':');
  if (colon == std::string::npos) return {home, ref};
  return {ref.substr(0, colon), ref.substr(colon + 1)};
}

// Expands references depth first. It keeps a reference to the manifests and hands out pointers
// into them, so they must outlive both the resolver and the lists it fills.
class Resolver {
 public:
  explicit Resolver(const AclManifests& manifests) : manifests_(manifests) {}

  // The permissions a reference stands for, sets expanded recursively; each with its manifest.
  Result<void> expand(const std::string& manifest_name, const std::string& id,
                      std::vector<std::pair<const AclManifest*, const AppPermission*>>& out) {
    const auto manifest = manifests_.find(manifest_name);
    if (manifest == manifests_.end()) return fail("Unknown permission manifest \"" + manifest_name + "\"");
    const std::string key = manifest_name + ":" + id;
    const auto& m = manifest->second;
    // Permissions are looked up before the default set, so a permission that bears the set's
    // identifier hides the set.
    if (const auto perm = m.permissions.find(id); perm != m.permissions.end()) {
      out.emplace_back(&m, &perm->second);
      return {};
    }
    if (m.default_set && m.default_set->identifier == id) {
      // visiting_ holds the sets on the current path, not every set seen: a key goes in before its
      // members and comes out after them. If A lists B and B lists A, the second visit to A fails
      // instead of recursing without end, while two members that both lead to one set are
      // accepted.
      if (!visiting_.insert(key).second) return fail("Permission set \"" + key + "\" contains itself");
      for (const auto& member : m.default_set->permissions) {
        const auto [member_manifest, member_id] = split_reference(member, manifest_name);
        // A failure returns without taking the key out of visiting_, so a resolver must not be
        // used again after one; resolve_capabilities gives up at once.
        if (auto ok = expand(member_manifest, member_id, out); !ok) return ok;
      }
      visiting_.erase(key);
      return {};
    }
    return fail("Unknown permission \"" + id + "\" in manifest \"" + manifest_name + "\"");
  }

 private:
  const AclManifests& manifests_;
  std::set<std::string> visiting_;
};

void add_grant(std::vector<ResolvedGrant>& grants, ResolvedGrant grant) {
  // One grant per capability: a command reached through two references of one capability is kept
  // once.
  if (std::find(grants.begin(), grants.end(), grant) == grants.end()) grants.push_back(std::move(grant));
}

void append_scope(PermissionScope& into, const PermissionScope& from) {
  into.allow.insert(into.allow.end(), from.allow.begin(), from.allow.end());
  into.deny.insert(into.deny.end(), from.deny.begin(), from.deny.end());
}

}  // namespace

// Works through the permissions of a reference twice: first to pool their scopes, then to write
// the grants. The order matters because a grant stores the scope's id, which is known only once it
// is clear that the reference has a scope at all.
Result<ResolvedAcl> resolve_capabilities(const AclManifests& manifests, const std::vector<Capability>& capabilities) {
  ResolvedAcl acl;
  Resolver resolver(manifests);
  // Ids run on across all capabilities, so two scoped references never share one, even when their
  // scopes are equal.
  std::uint32_t next_scope = 1;

  for (const auto& cap : capabilities) {
    // Without this check the capability would resolve to grants that match no window, and the
    // mistake would show only as refused commands.
    if (cap.windows.empty()) return fail("Capability \"" + cap.identifier + "\" applies to no window");
    for (const auto& pattern : cap.windows) {
      if (auto ok = validate_window_pattern(pattern); !ok) return fail("Capability \"" + cap.identifier + "\": " + ok.error());
    }
    for (const auto& ref : cap.permissions) {
      std::vector<std::pair<const AclManifest*, const AppPermission*>> perms;
      const auto [manifest_name, id] = split_reference(ref.identifier, kAppManifest);
      if (auto ok = resolver.expand(manifest_name, id, perms); !ok) {
        return fail("Capability \"" + cap.identifier + "\": " + ok.error());
      }

      // A scope comes from the reference (inline) and from permissions that carry one beside their
      // commands; both apply to the commands that this reference grants.
      PermissionScope scope;
      bool scoped = false;
      // An inline scope with empty lists still counts: the reference gets an id, unlike one that
      // has no scope at all.
      if (ref.scope) {
        append_scope(scope, *ref.scope);
        scoped = true;
      }
      for (const auto& [manifest, perm] : perms) {
        if (!perm->scope) continue;
        // A permission without commands has nothing to attach its scope to, so the scope goes to
        // its whole manifest. The opener's "allow-default-urls" is such a case: its four address
        // patterns land in global_scopes["opener"], while the commands granted by the same default
        // set stay unscoped.
        if (perm->commands_allow.empty() && perm->commands_deny.empty()) {
          append_scope(acl.global_scopes[manifest->name], *perm->scope);
        } else {
          append_scope(scope, *perm->scope);
          scoped = true;
        }
      }
      // Stays empty for an unscoped reference, which check_command reads as a grant that adds no
      // scope entries.
      std::optional<std::uint32_t> scope_id;
      if (scoped) {
        scope_id = next_scope++;
        acl.command_scopes.emplace(*scope_id, std::move(scope));
      }

      for (const auto& [manifest, perm] : perms) {
        for (const auto& cmd : perm->commands_allow) {
          add_grant(acl.allowed_commands[cmd], {cap.windows, scope_id, ExecutionContext::local});
        }
        // Deny grants carry the scope id too, but check_command does not look at it: a matching
        // deny refuses the whole command, not just the values in the scope.
        for (const auto& cmd : perm->commands_deny) {
          add_grant(acl.denied_commands[cmd], {cap.windows, scope_id, ExecutionContext::local});
        }
      }
    }
  }
  return acl;
}

namespace {

// One item of another type fails the whole list, so a grant is never built from part of it. An
// empty list passes; `what` names the member in the message.
Result<std::vector<std::string>> string_list(const Json& json, const char* what) {
  if (!json.is_array()) return fail(std::string(what) + " must be a list of texts");
  std::vector<std::string> out;
  for (const auto& item : json) {
    if (!item.is_string()) return fail(std::string(what) + " must be a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<std::vector<Json>> value_list(const Json& json, const char* what) {
  if (!json.is_array()) return fail(std::string(what) + " must be a list");
  return std::vector<Json>(json.begin(), json.end());
}

// Tells "no scope" from "an empty scope": with neither member present the result is a success
// holding nothing, while "allow": [] gives a scope with empty lists. One member alone is enough;
// the other list stays empty.
Result<std::optional<PermissionScope>> scope_of(const Json& json) {
  if (!json.contains("allow") && !json.contains("deny")) return std::optional<PermissionScope>{};
  PermissionScope scope;
  if (json.contains("allow")) {
    auto allow = value_list(json["allow"], "allow");
    if (!allow) return allow.failure();
    scope.allow = std::move(*allow);
  }
  if (json.contains("deny")) {
    auto deny = value_list(json["deny"], "deny");
    if (!deny) return deny.failure();
    scope.deny = std::move(*deny);
  }
  return std::optional<PermissionScope>(std::move(scope));
}

Result<std::string> text_member(const Json& json, const char* key, const std::string& where) {
  // The presence test must come first, since operator[] on a const JSON object must not be given a
  // missing key.
  if (!json.contains(key) || !json[key].is_string()) return fail(where + ": \"" + key + "\" must be a text");
  return json[key].get<std::string>();
}

}  // namespace

// Checks shape only. Whether the references exist, the patterns parse and the window list has
// entries is found out in resolve_capabilities.
Result<Capability> parse_capability(const Json& json) {
  if (!json.is_object()) return fail("A capability must be an object");
  auto identifier = text_member(json, "identifier", "Capability");
  if (!identifier) return identifier.failure();
  const std::string where = "Capability \"" + *identifier + "\"";
  // Grants to remote pages, webview labels and platform limits are not supported; a file that asks
  // for them must not silently become a different grant.
  for (const char* unsupported : {"remote", "webviews", "platforms"}) {
    if (json.contains(unsupported)) return fail(where + ": \"" + unsupported + "\" is not supported");
  }
  // The member may be left out or be true. Anything else is refused, false as well as the text
  // "true", because JSON values of different types compare unequal.
  if (json.contains("local") && json["local"] != true) return fail(where + ": only local pages can be granted");

  Capability cap;
  cap.identifier = std::move(*identifier);
  if (!json.contains("windows")) return fail(where + ": \"windows\" is missing");
  auto windows = string_list(json["windows"], "windows");
  if (!windows) return fail(where + ": " + windows.error());
  cap.windows = std::move(*windows);

  if (!json.contains("permissions") || !json["permissions"].is_array()) {
    return fail(where + ": \"permissions\" must be a list");
  }
  for (const auto& item : json["permissions"]) {
    if (item.is_string()) {
      // A plain text is short for an object with that identifier and no scope.
      cap.permissions.push_back({item.get<std::string>(), std::nullopt});
      continue;
    }
    if (!item.is_object()) return fail(where + ": a permission is a text or an object");
    auto ref_id = text_member(item, "identifier", where);
    if (!ref_id) return ref_id.failure();
    // In a capability, "allow" and "deny" sit directly beside the identifier; parse_manifest
    // instead reads them from a nested "scope" object.
    auto scope = scope_of(item);
    if (!scope) return fail(where + ": " + scope.error());
    cap.permissions.push_back({std::move(*ref_id), std::move(*scope)});
  }
  return cap;
}

Result<AclManifest> parse_manifest(const Json& json) {
  if (!json.is_object()) return fail("A permission manifest must be an object");
  auto name = text_member(json, "name", "Permission manifest");
  if (!name) return name.failure();
  const std::string where = "Permission manifest \"" + *name + "\"";

  AclManifest manifest;
  manifest.name = std::move(*name);
  if (!json.contains("permissions") || !json["permissions"].is_array()) {
    return fail(where + ": \"permissions\" must be a list");
  }
  for (const auto& item : json["permissions"]) {
    if (!item.is_object()) return fail(where + ": a permission must be an object");
    auto id = text_member(item, "identifier", where);
    if (!id) return id.failure();
    AppPermission perm;
    // Copied rather than moved, because the messages below and the map key still need the
    // identifier.
    perm.identifier = *id;
    if (item.contains("commands")) {
      const auto& commands = item["commands"];
      if (!commands.is_object()) return fail(where + ": \"commands\" of " + *id + " must be an object");
      if (commands.contains("allow")) {
        auto allow = string_list(commands["allow"], "commands.allow");
        if (!allow) return fail(where + ": " + allow.error());
        perm.commands_allow = std::move(*allow);
      }
      if (commands.contains("deny")) {
        auto deny = string_list(commands["deny"], "commands.deny");
        if (!deny) return fail(where + ": " + deny.error());
        perm.commands_deny = std::move(*deny);
      }
    }
    if (item.contains("scope")) {
      auto scope = scope_of(item["scope"]);
      if (!scope) return fail(where + ": " + scope.error());
      perm.scope = std::move(*scope);
    }
    // emplace leaves an existing entry alone and reports false, so a repeated identifier becomes
    // an error instead of the later entry being dropped unnoticed.
    if (!manifest.permissions.emplace(*id, std::move(perm)).second) {
      return fail(where + ": permission " + *id + " is listed twice");
    }
  }
  if (json.contains("default")) {
    const auto& set = json["default"];
    if (!set.is_object() || !set.contains("permissions")) return fail(where + ": \"default\" must list permissions");
    auto members = string_list(set["permissions"], "default.permissions");
    if (!members) return fail(where + ": " + members.error());
    // The set's identifier is fixed as "default", which is what "<manifest>:default" resolves to.
    // Its members are not looked up here; an unknown one fails when a capability that uses the set
    // is resolved.
    manifest.default_set = PermissionSet{"default", set.value("description", std::string()), std::move(*members)};
  }
  return manifest;
}

namespace {

// Both conditions must hold: the page suits the grant's context and at least one pattern matches
// the label. A grant with no patterns applies nowhere.
bool grant_applies(const ResolvedGrant& grant, bool local_page, const std::string& label) {
  if (grant.context == ExecutionContext::local && !local_page) return false;
  return std::any_of(grant.windows.begin(), grant.windows.end(),
                     [&](const std::string& pattern) { return window_pattern_matches(pattern, label); });
}

}  // namespace

Result<CommandScopes> check_command(const ResolvedAcl& acl, const LocalOrigins& local, const CallingWindow& window,
                                    const std::string& page_url, const std::string& cmd) {
  const bool local_page = is_local_page(local, page_url);

  // Denials are checked before any allow grant, so one matching denial wins however many
  // capabilities allow the command. A denial for other windows has no effect here.
  if (const auto denied = acl.denied_commands.find(cmd); denied != acl.denied_commands.end()) {
    for (const auto& grant : denied->second) {
      if (grant_applies(grant, local_page, window.label)) return fail(command_not_allowed(cmd));
    }
  }

  const auto allowed = acl.allowed_commands.find(cmd);
  if (allowed == acl.allowed_commands.end()) return fail(command_not_allowed(cmd));

  CommandScopes scopes;
  // Kept apart from the scopes because an unscoped grant is valid yet leaves them empty. The loop
  // does not stop at the first match: with one grant allowing X and another allowing Y, the result
  // lists both.
  bool kept = false;
  for (const auto& grant : allowed->second) {
    if (!grant_applies(grant, local_page, window.label)) continue;
    kept = true;
    if (!grant.scope_id) continue;
    if (const auto scope = acl.command_scopes.find(*grant.scope_id); scope != acl.command_scopes.end()) {
      scopes.allow.insert(scopes.allow.end(), scope->second.allow.begin(), scope->second.allow.end());
      scopes.deny.insert(scopes.deny.end(), scope->second.deny.begin(), scope->second.deny.end());
    }
  }
  if (!kept) return fail(command_not_allowed(cmd));
  return scopes;
}

// The returned function shares ownership of the table, so the table lives as long as any copy of
// the function. `acl` must not be null, as it is dereferenced on each call.
std::function<Result<CommandScopes>(const CallingWindow&, const std::string&, const std::string&)> acl_gate(
    std::shared_ptr<const ResolvedAcl> acl, LocalOrigins local) {
  return [acl = std::move(acl), local = std::move(local)](const CallingWindow& window, const std::string& page_url,
                                                          const std::string& cmd) {
    return check_command(*acl, local, window, page_url, cmd);
  };
}

}  // namespace shell
