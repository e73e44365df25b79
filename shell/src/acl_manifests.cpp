// The shell's own permission manifests: one allow- and one deny-permission per operation of each
// facility, and a default set. Operations are named "<facility>.<operation>" on the wire.

#include <algorithm>
#include <initializer_list>

#include "shell/acl.hpp"

namespace shell {

// Permission identifiers use hyphens where commands use underscores: "set_always_on_top" becomes
// "set-always-on-top". Other characters, dots included, stay as they are.
std::string permission_suffix(const std::string& cmd) {
  std::string out = cmd;
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// Bare references in a capability resolve to this manifest, so "allow-save-file" grants the
// command "save_file". There is no default set: a reference to "default" here fails as an unknown
// permission, and commands must be granted by name. Names must stay distinct once underscores
// become hyphens, since emplace keeps the first entry.
AclManifest app_manifest(const std::vector<std::string>& commands) {
  AclManifest manifest{kAppManifest, {}, std::nullopt};
  for (const auto& cmd : commands) {
    const auto suffix = permission_suffix(cmd);
    manifest.permissions.emplace("allow-" + suffix, AppPermission{"allow-" + suffix, {cmd}, {}, std::nullopt});
    manifest.permissions.emplace("deny-" + suffix, AppPermission{"deny-" + suffix, {}, {cmd}, std::nullopt});
  }
  return manifest;
}

namespace {

using Ops = std::initializer_list<const char*>;

// A facility's manifest: every operation gets its two permissions; `defaults` (a subset of the
// operations) make up the default set.
AclManifest facility(const std::string& manifest_name, const std::string& wire_facility, Ops operations, Ops defaults) {
  // The default set is created even when it will stay empty, because the last loop dereferences
  // it.
  AclManifest manifest{manifest_name, {}, PermissionSet{"default", "", {}}};
  for (const char* op : operations) {
    // The command carries the facility, the permission identifier does not: "emit_to" of "event"
    // gives the command "event.emit_to" and the permission "allow-emit-to". The manifest name
    // supplies the missing part in a reference, as in "core:event:allow-emit-to".
    const std::string cmd = wire_facility + "." + op;
    const auto suffix = permission_suffix(op);
    manifest.permissions.emplace("allow-" + suffix, AppPermission{"allow-" + suffix, {cmd}, {}, std::nullopt});
    manifest.permissions.emplace("deny-" + suffix, AppPermission{"deny-" + suffix, {}, {cmd}, std::nullopt});
  }
  // Members are bare identifiers, which Resolver::expand looks up in the manifest that owns the
  // set. A name in `defaults` that is not in `operations` would compile, but fail when a
  // capability uses the set.
  for (const char* op : defaults) manifest.default_set->permissions.push_back("allow-" + permission_suffix(op));
  return manifest;
}

// For facilities whose operations are all granted by default. An operation added to such a list is
// therefore granted at once to every capability that names the default set.
AclManifest all_default(const std::string& manifest_name, const std::string& wire_facility, Ops operations) {
  return facility(manifest_name, wire_facility, operations, operations);
}

// Builds one scope entry, an object with a single member: "tel:*" gives {"url": "tel:*"}.
Json url(const char* pattern) { return Json{{"url", pattern}}; }

}  // namespace

AclManifests shell_manifests() {
  AclManifests out;
  // The key is copied from m.name before m itself is moved, because the map's pair builds its key
  // first. A second manifest with the same name would be ignored.
  auto add = [&out](AclManifest m) { out.emplace(m.name, std::move(m)); };

  add(all_default("core:path", "path",
                  {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}));
  add(all_default("core:event", "event", {"listen", "unlisten", "emit", "emit_to"}));
  // Windows: the defaults are read-only queries plus the shell's own maximize toggle (double click
  // on a drag region); everything that moves, resizes, shows, hides or closes a window is opt-in.
  add(facility("core:window", "window",
               {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
                "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
                "is_maximizable", "is_minimizable", "is_closable", "is_visible", "title", "current_monitor",
                "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position", "theme",
                "internal_toggle_maximize", "create", "center", "request_user_attention", "set_resizable",
                "set_title", "maximize", "unmaximize", "minimize", "unminimize", "show", "hide", "close", "destroy",
                "set_decorations", "set_shadow", "set_always_on_top", "set_size", "set_min_size", "set_max_size",
                "set_position", "set_fullscreen", "set_focus", "set_skip_taskbar", "set_cursor_grab",
                "set_cursor_visible", "set_cursor_icon", "set_cursor_position", "set_ignore_cursor_events",
                "start_dragging", "start_resize_dragging", "set_icon", "set_visible_on_all_workspaces",
                "toggle_maximize"},
               {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
                "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
                "is_maximizable", "is_minimizable", "is_closable", "is_visible", "title", "current_monitor",
                "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position", "theme",
                "internal_toggle_maximize"}));
  // By default a page can list webviews and read their position and size. Creating, closing,
  // moving, printing, clearing browsing data and toggling the developer tools must be granted by
  // name.
  add(facility("core:webview", "webview",
               {"get_all_webviews", "webview_position", "webview_size", "create_webview", "webview_close",
                "set_webview_size", "set_webview_position", "set_webview_focus", "set_webview_zoom", "print",
                "clear_all_browsing_data", "webview_show", "webview_hide", "internal_toggle_devtools"},
               {"get_all_webviews", "webview_position", "webview_size"}));
  // The defaults read the application's identity; showing, hiding and changing the theme must be
  // granted by name.
  add(facility("core:app", "app", {"version", "name", "identifier", "show", "hide", "set_theme"},
               {"version", "name", "identifier"}));
  add(all_default("core:image", "image", {"new", "from_bytes", "from_path", "rgba", "size"}));
  add(all_default("core:resources", "resources", {"close"}));
  add(all_default("core:menu", "menu",
                  {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
                   "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
                   "set_enabled", "set_accelerator", "is_checked", "set_checked", "set_icon"}));
  add(all_default("core:tray", "tray",
                  {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
                   "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}));

  // The umbrella set of the nine core facilities.
  add(AclManifest{"core",
                  {},
                  PermissionSet{"default",
                                "",
                                {"core:path:default", "core:event:default", "core:window:default",
                                 "core:webview:default", "core:app:default", "core:image:default",
                                 "core:resources:default", "core:menu:default", "core:tray:default"}}});

  // This manifest and the two after it are not members of the "core" set, so a capability that
  // names "core:default" must also name "notification:default" to get these operations.
  add(all_default("notification", "notification",
                  {"is_permission_granted", "request_permission", "notify", "show", "batch", "cancel", "cancel_all",
                   "get_pending", "get_active", "remove_active", "remove_all_active", "check_permissions",
                   "permission_state", "register_action_types", "register_listener", "create_channel",
                   "delete_channel", "list_channels"}));

  // The opener's default set also reveals files and opens the common address schemes; a capability
  // that wants less names allow-open-url with its own scope.
  auto opener = facility("opener", "opener", {"open_url", "open_path", "reveal_item_in_dir"},
                         {"open_url", "reveal_item_in_dir"});
  // This permission has a scope but no commands, so resolve_capabilities files the patterns under
  // the opener's global scope instead of attaching them to a command.
  opener.permissions.emplace(
      "allow-default-urls",
      AppPermission{"allow-default-urls",
                    {},
                    {},
                    PermissionScope{{url("mailto:*"), url("tel:*"), url("http://*"), url("https://*")}, {}}});
  // Being in the manifest is not enough: without this member, "opener:default" would grant
  // open_url but bring none of the address patterns. It has to be added before the manifest is
  // moved into the result below.
  opener.default_set->permissions.push_back("allow-default-urls");
  add(std::move(opener));

  // "updater:default" covers the whole sequence from check to install; a capability that should
  // only look for updates names "updater:allow-check" instead.
  add(all_default("updater", "updater", {"check", "download", "install", "download_and_install"}));
  return out;
}

}  // namespace shell
