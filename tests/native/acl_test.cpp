// The capability files, their resolution into the access table, and the gate in front of the
// dispatcher: which window may call what, and the exact refusal texts.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "acl_tables.hpp"
#include "host_identity.hpp"
#include "shell/acl.hpp"
#include "shell/builder.hpp"
#include "shell/fake/fake_platform.hpp"
#include "shell/notification.hpp"
#include "shell/opener.hpp"

namespace {

using shell::Json;

// Paths are taken from the source tree, so the working directory does not matter. A file that
// cannot be opened is reported by name first; the parse of the empty stream then throws and ends
// the test.
Json read_json(const std::string& relative) {
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/" + relative);
  EXPECT_TRUE(in) << relative;
  return Json::parse(in);
}

// The application's own commands. The manifest test derives its expectation from this list and the
// fixture's dispatcher answers just these names, so a new command has to be added here for both.
const std::vector<std::string> kAppCommands = {"read_session",     "write_session",       "delete_session",
                                               "set_focus_widget", "focus_widget_action", "schedule_focus",
                                               "restart_app"};

// The shell's built-in manifests plus the application's, keyed by manifest name. Capability
// references are looked up in this map: "opener:allow-open-url" in the manifest "opener", a name
// without a prefix in the application's.
shell::AclManifests all_manifests() {
  auto manifests = shell::shell_manifests();
  auto app = shell::parse_manifest(read_json("capabilities/app-permissions.json"));
  EXPECT_TRUE(app) << app.error();
  manifests.emplace(app->name, *app);
  return manifests;
}

// Resolves the two files as one set. Their order counts, because scope ids are numbered through
// the capabilities in the order given; the scope in main.json is expected to get id 1.
shell::Result<shell::ResolvedAcl> resolve_files() {
  std::vector<shell::Capability> caps;
  for (const char* file : {"capabilities/main.json", "capabilities/focus.json"}) {
    auto cap = shell::parse_capability(read_json(file));
    EXPECT_TRUE(cap) << file << ": " << cap.error();
    caps.push_back(*cap);
  }
  return shell::resolve_capabilities(all_manifests(), caps);
}

// The names are taken by value and prefixed in place: ops("app", {"version"}) gives
// {"app.version"}.
std::vector<std::string> ops(const std::string& facility, std::vector<std::string> names) {
  for (auto& n : names) n = facility + "." + n;
  return names;
}

// The table of resolved grants: command -> (window labels, scope id).
struct Granted {
  // A set, so the order in which capabilities grant a command plays no part in the comparison.
  std::set<std::string> windows;
  // Empty for a command granted without a scope, which is different from a scope whose lists are
  // empty.
  std::optional<std::uint32_t> scope;
  bool operator==(const Granted&) const = default;
};

// The expectation is written out by hand instead of being read from the files, so a grant added to
// or dropped from a capability file fails the comparison until this table is changed as well.
std::map<std::string, Granted> expected_grants() {
  std::map<std::string, Granted> out;
  auto add = [&](const std::vector<std::string>& cmds, std::set<std::string> windows,
                 std::optional<std::uint32_t> scope = std::nullopt) {
    // This assigns rather than merges: a command named in two calls would keep the last row alone.
    // A command for both windows therefore belongs in one call with both labels.
    for (const auto& c : cmds) out[c] = {windows, scope};
  };
  // "main" only.
  add({"delete_session", "read_session", "restart_app", "schedule_focus", "set_focus_widget", "write_session"},
      {"main"});
  add(ops("notification", {"is_permission_granted", "request_permission", "notify", "show", "batch", "cancel",
                           "cancel_all", "get_pending", "get_active", "remove_active", "remove_all_active",
                           "check_permissions", "permission_state", "register_action_types", "register_listener",
                           "create_channel", "delete_channel", "list_channels"}),
      {"main"});
  // The one row with a scope. Its id is the position of the scoped reference across the files, so
  // another scoped reference placed before it would shift this number.
  add({"opener.open_url"}, {"main"}, 1u);
  add(ops("updater", {"check", "download", "install", "download_and_install"}), {"main"});
  // "focus" only.
  add({"focus_widget_action", "window.start_dragging"}, {"focus"});
  // Both: the core defaults.
  const std::set<std::string> both = {"main", "focus"};
  // Identical grants in both capability files end up as two grants per command in the resolved
  // table; flatten joins them into one row with two labels.
  add(ops("app", {"version", "name", "identifier"}), both);
  add(ops("window", {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
                     "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated",
                     "is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_visible", "title",
                     "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors",
                     "cursor_position", "theme", "internal_toggle_maximize"}),
      both);
  add(ops("webview", {"get_all_webviews", "webview_position", "webview_size"}), both);
  add(ops("event", {"listen", "unlisten", "emit", "emit_to"}), both);
  add(ops("resources", {"close"}), both);
  add(ops("image", {"new", "from_bytes", "from_path", "rgba", "size"}), both);
  add(ops("menu", {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
                   "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
                   "set_enabled", "set_accelerator", "is_checked", "set_checked", "set_icon"}),
      both);
  add(ops("path", {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
                   "is_absolute"}),
      both);
  add(ops("tray", {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
                   "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}),
      both);
  return out;
}

// Flattens the resolved table: one grant per capability, each with exactly one label here.
std::map<std::string, Granted> flatten(const shell::ResolvedAcl& acl) {
  std::map<std::string, Granted> out;
  for (const auto& [cmd, grants] : acl.allowed_commands) {
    // Creates the row before looking at the grants, so a command left in the table with no grant
    // shows up as an unexpected row with no windows.
    auto& g = out[cmd];
    for (const auto& grant : grants) {
      EXPECT_EQ(grant.windows.size(), 1u) << cmd;
      EXPECT_EQ(grant.context, shell::ExecutionContext::local) << cmd;
      // The insertion reports false for a label already present, which catches two capabilities
      // granting the same command to the same window; the set alone would hide that.
      for (const auto& w : grant.windows) EXPECT_TRUE(g.windows.insert(w).second) << cmd << " granted twice to " << w;
      // A row has room for one id, so with several scoped grants the last would remain. The files
      // have a single scoped reference, and the full scope table is compared separately.
      if (grant.scope_id) g.scope = grant.scope_id;
    }
  }
  return out;
}

// The first list is what the scope allows, the second what it denies, empty here. The entries are
// compared as JSON in this order, so reordering them in main.json counts as a difference.
const shell::PermissionScope kScopeOne{{Json{{"url", "https://*"}}, Json{{"url", "http://localhost:*"}}}, {}};

// The maps are compared whole, so a surplus grant fails just as a missing one does.
TEST(AclResolution, FilesResolveToTheTableOfGrants) {
  auto acl = resolve_files();
  ASSERT_TRUE(acl) << acl.error();
  EXPECT_EQ(flatten(*acl), expected_grants());
  EXPECT_TRUE(acl->denied_commands.empty());
  EXPECT_EQ(acl->command_scopes, (std::map<std::uint32_t, shell::PermissionScope>{{1u, kScopeOne}}));
  // Global scopes come from sets such as "opener:default"; an entry here would mean a file had
  // started to use one.
  EXPECT_TRUE(acl->global_scopes.empty());
}

// The program decides by its compiled table, not by the files. This equality ties the two
// together: after a change to a capability file it fails until the compiled table follows.
TEST(AclResolution, CompiledTableIsTheResolvedFiles) {
  auto acl = resolve_files();
  ASSERT_TRUE(acl) << acl.error();
  EXPECT_TRUE(quillmark::compiled_acl() == *acl);
  // Checked on the compiled table itself, since that is the one whose patterns are matched against
  // labels at run time.
  EXPECT_TRUE(shell::validate_window_patterns(quillmark::compiled_acl()));
}

// The rule puts "allow-" or "deny-" before the command and turns underscores into hyphens:
// focus_widget_action gives "allow-focus-widget-action" and "deny-focus-widget-action".
TEST(AclResolution, AppManifestHasTwoPermissionsPerCommandByTheNamingRule) {
  const auto manifest = quillmark::app_permission_manifest();
  EXPECT_EQ(manifest, shell::app_manifest(kAppCommands));
  // Without a default set a capability has to name each application permission by itself; no
  // shorthand grants the session commands along with others.
  EXPECT_FALSE(manifest.default_set.has_value());
  EXPECT_EQ(manifest.permissions.at("allow-focus-widget-action").commands_allow,
            std::vector<std::string>{"focus_widget_action"});
  EXPECT_EQ(manifest.permissions.at("deny-read-session").commands_deny, std::vector<std::string>{"read_session"});
}

// A command that is absent from the allowed table is refused for whichever window asks, so absence
// is the whole test. Showing, moving or closing windows stays with the host, and so does opening
// local paths.
TEST(AclResolution, NoWindowMayChangeAWindow) {
  auto acl = resolve_files();
  ASSERT_TRUE(acl);
  for (const char* cmd : {"window.set_size", "window.set_position", "window.show", "window.hide", "window.close",
                          "window.destroy", "window.minimize", "window.maximize", "window.set_focus",
                          "window.set_always_on_top", "window.create", "webview.create_webview",
                          "webview.webview_close", "app.hide", "opener.open_path", "opener.reveal_item_in_dir"}) {
    EXPECT_EQ(acl->allowed_commands.count(cmd), 0u) << cmd;
  }
}

// Builds a capability with a fixed identifier. In a reference, {} as the second member means no
// scope of its own, so such a reference uses up no scope id.
shell::Capability capability(std::vector<std::string> windows, std::vector<shell::PermissionRef> refs) {
  return {"test", std::move(windows), std::move(refs)};
}

// Resolution must answer with an error instead of skipping the part it cannot resolve, since a
// skipped reference would silently change who may call what.
TEST(AclResolution, Failures) {
  auto manifests = all_manifests();
  // The default set of this manifest lists itself. Expanding it without noticing the cycle would
  // never end, so the resolver has to report it.
  auto looping = shell::AclManifest{"loop", {}, shell::PermissionSet{"default", "", {"loop:default"}}};
  manifests.emplace("loop", looping);
  struct Case {
    const char* name;
    shell::Capability cap;
    const char* error_part;
  };
  // Each capability has one fault, so the error can be pinned to it. Only the telling part of the
  // text is compared; the rest of the wording may change.
  const std::vector<Case> cases = {
      {"unknown manifest", capability({"main"}, {{"nope:default", {}}}), "Unknown permission manifest \"nope\""},
      {"unknown permission", capability({"main"}, {{"allow-fly", {}}}), "Unknown permission \"allow-fly\""},
      {"set that contains itself", capability({"main"}, {{"loop:default", {}}}), "contains itself"},
      {"unclosed class", capability({"main["}, {{"allow-read-session", {}}}), "Invalid window pattern \"main[\""},
      {"empty pattern", capability({""}, {{"allow-read-session", {}}}), "Invalid window pattern"},
      {"no window", capability({}, {{"allow-read-session", {}}}), "applies to no window"},
  };
  for (const auto& c : cases) {
    auto acl = shell::resolve_capabilities(manifests, {c.cap});
    // Fatal, because the next line reads the error, which exists only for a failed result.
    ASSERT_FALSE(acl) << c.name;
    EXPECT_NE(acl.error().find(c.error_part), std::string::npos) << c.name << ": " << acl.error();
  }
}

// Ids start at 1 and run on from one capability to the next: a gets 1, the unscoped reference
// after it takes none, and b in the second capability gets 2.
TEST(AclResolution, EachScopedReferenceGetsTheNextScopeId) {
  const shell::PermissionScope a{{Json{{"url", "https://a.example/*"}}}, {}};
  const shell::PermissionScope b{{Json{{"url", "https://b.example/*"}}}, {Json{{"url", "https://b.example/x"}}}};
  auto acl = shell::resolve_capabilities(
      all_manifests(), {capability({"one"}, {{"opener:allow-open-url", a}, {"allow-read-session", {}}}),
                        capability({"two"}, {{"opener:allow-open-url", b}})});
  ASSERT_TRUE(acl) << acl.error();
  EXPECT_EQ(acl->command_scopes, (std::map<std::uint32_t, shell::PermissionScope>{{1u, a}, {2u, b}}));
  const auto& grants = acl->allowed_commands.at("opener.open_url");
  // Fatal, so the indexed reads below cannot run past the end. The grants keep the order of their
  // capabilities, "one" before "two".
  ASSERT_EQ(grants.size(), 2u);
  EXPECT_EQ(grants[0].scope_id, 1u);
  EXPECT_EQ(grants[1].scope_id, 2u);
  EXPECT_FALSE(acl->allowed_commands.at("read_session")[0].scope_id.has_value());
}

TEST(AclResolution, OpenerDefaultSetWouldAllowMoreThanTheMainWindowGets) {
  // The default set carries its address list as a global scope; "main" uses the single permission
  // with its own scope instead, so none of this reaches the compiled table.
  auto acl = shell::resolve_capabilities(all_manifests(), {capability({"w"}, {{"opener:default", {}}})});
  ASSERT_TRUE(acl) << acl.error();
  // The same command is expected to be missing from the files' table, which shows what switching
  // "main" to the default set would add.
  EXPECT_EQ(acl->allowed_commands.count("opener.reveal_item_in_dir"), 1u);
  // Global scopes are keyed by manifest name, not by command or window.
  ASSERT_EQ(acl->global_scopes.count("opener"), 1u);
  EXPECT_EQ(acl->global_scopes.at("opener").allow.size(), 4u);
  // The reference had no scope of its own, so the grant has no id; the addresses of the default
  // set are found only under the global scopes.
  EXPECT_FALSE(acl->allowed_commands.at("opener.open_url")[0].scope_id.has_value());
}

// Keys such as "remote", "webviews" and a false "local" are refused, not ignored. Otherwise a file
// could appear to widen or narrow a grant while the resolved table said something else.
TEST(AclParsing, CapabilityFilesRejectWhatTheTableCannotExpress) {
  struct Case {
    const char* json;
    bool ok;
  };
  // The first two rows are the accepted forms, a plain permission name and an object with its own
  // scope. The later ones each add an unsupported key, omit a required one or give a value of the
  // wrong type.
  const std::vector<Case> cases = {
      {R"({"identifier":"c","windows":["main"],"permissions":["allow-read-session"]})", true},
      {R"({"identifier":"c","windows":["main"],"permissions":[{"identifier":"opener:allow-open-url","allow":[{"url":"https://*"}]}]})",
       true},
      {R"({"identifier":"c","windows":["main"],"remote":{"urls":["https://*"]},"permissions":[]})", false},
      {R"({"identifier":"c","windows":["main"],"webviews":["main"],"permissions":[]})", false},
      {R"({"identifier":"c","windows":["main"],"local":false,"permissions":[]})", false},
      {R"({"identifier":"c","permissions":[]})", false},
      {R"({"windows":["main"],"permissions":[]})", false},
      {R"({"identifier":"c","windows":["main"],"permissions":[3]})", false},
      {R"({"identifier":"c","windows":"main","permissions":[]})", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::parse_capability(Json::parse(c.json)).ok(), c.ok) << c.json;
  }
}

// A pattern has to match the whole label, with case respected: "main" matches neither "main2" nor
// "Main", and "focus" needs a star to reach "focus-widget".
TEST(AclWindowPatterns, ValidationAndMatching) {
  struct Case {
    const char* pattern;
    const char* label;
    bool valid;
    bool matches;
  };
  // A closing bracket right after the opening one is a member of the class, so "[]x]" matches "]"
  // or "x". A backslash makes the star literal. Invalid patterns match nothing, not even a label
  // spelled the same, as "main[" shows.
  const std::vector<Case> cases = {
      {"main", "main", true, true},
      {"main", "main2", true, false},
      {"main", "Main", true, false},
      {"focus", "focus", true, true},
      {"focus", "focus-widget", true, false},
      {"focus*", "focus-widget", true, true},
      {"?ain", "main", true, true},
      {"[!m]ain", "main", true, false},
      {"[]x]", "]", true, true},
      {"main\\*", "main*", true, true},
      {"main\\*", "main2", true, false},
      {"main[", "main[", false, false},
      {"a\\", "a\\", false, false},
      {"", "", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::validate_window_pattern(c.pattern).ok(), c.valid) << c.pattern;
    EXPECT_EQ(shell::window_pattern_matches(c.pattern, c.label), c.matches) << c.pattern << " ~ " << c.label;
  }
}

// The packaged program's origin alone, without the development server that one test below adds.
const shell::LocalOrigins kLocal{{"quillmark://localhost"}};
constexpr const char* kPage = "quillmark://localhost/index.html";

// The window and command are ones the table grants, so the page address alone decides. A window
// with the right label that has navigated elsewhere must lose its grants.
TEST(AclCheck, OnlyTheProgramsOwnPagesAreGranted) {
  const auto acl = quillmark::compiled_acl();
  const shell::LocalOrigins with_dev{{"quillmark://localhost", "http://localhost:5173"}};
  struct Case {
    const char* page;
    // A pointer, so that rows can share the two origin lists; both outlive the table.
    const shell::LocalOrigins* local;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"quillmark://localhost/index.html", &kLocal, true},
      {"quillmark://localhost/", &kLocal, true},
      {"QUILLMARK://LOCALHOST/index.html#/today", &kLocal, true},
      {"quillmark://evil/index.html", &kLocal, false},
      {"https://localhost/index.html", &kLocal, false},
      {"https://example.com/", &kLocal, false},
      {"about:blank", &kLocal, false},
      {"", &kLocal, false},
      {"http://localhost:5173/", &kLocal, false},
      {"http://localhost:5173/", &with_dev, true},
      {"http://localhost:5174/", &with_dev, false},
  };
  for (const auto& c : cases) {
    auto result = shell::check_command(acl, *c.local, {1, "main"}, c.page, "read_session");
    EXPECT_EQ(result.ok(), c.allowed) << c.page;
    if (!result) {
      // The refusal for a foreign page is the same text as for a missing grant, so the page does
      // not learn which check failed.
      EXPECT_EQ(result.error(), "Command read_session not allowed by ACL");
    }
  }
}

// The grant names "main" and the denial comes from another capability through the pattern "ma*".
// The denial has to win although its pattern is the less specific one.
TEST(AclCheck, DeniedCommandWinsOverAGrant) {
  auto acl = shell::resolve_capabilities(
      all_manifests(), {capability({"main"}, {{"allow-read-session", {}}}),
                        capability({"ma*"}, {{"deny-read-session", {}}})});
  ASSERT_TRUE(acl) << acl.error();
  EXPECT_FALSE(shell::check_command(*acl, kLocal, {1, "main"}, kPage, "read_session"));
}

// A successful check returns the scopes of the grants that matched, which the command's handler
// needs to judge its arguments, here the address to open.
TEST(AclCheck, KeptGrantsHandOverTheirScopes) {
  const auto acl = quillmark::compiled_acl();
  auto scopes = shell::check_command(acl, kLocal, {1, "main"}, kPage, "opener.open_url");
  ASSERT_TRUE(scopes) << scopes.error();
  EXPECT_EQ(scopes->allow, kScopeOne.allow);
  EXPECT_TRUE(scopes->deny.empty());
  auto unscoped = shell::check_command(acl, kLocal, {1, "main"}, kPage, "read_session");
  ASSERT_TRUE(unscoped);
  // Empty lists in a successful result mean that no scope was attached, not that the command is
  // refused; the refusal is the failed result.
  EXPECT_TRUE(unscoped->allow.empty());
}

// The grant matrix through the real message pipeline: the built application with the compiled
// gate, the plug-ins and a dispatcher that takes the seven commands.
class GrantMatrix : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<shell::fake::FakePlatform>();
    // Taken before the platform is moved into the application below; the pointer stays usable as
    // long as app_ lives.
    fake_ = platform.get();
    shell::AppBuilder builder;
    builder.plugin(shell::opener_plugin());
    builder.plugin(shell::notification_plugin());
    const auto identity = quillmark::host_identity(shell::AppConfig{}, /*development=*/false);
    builder.identity(identity);
    // The gate runs long after SetUp has returned, so it keeps its own copy of the origins, while
    // the table is read from the fixture through this.
    builder.capability_gate([this, local = identity.own_origins](const shell::CallingWindow& w, const std::string& url,
                                                                 const std::string& cmd) {
      return shell::check_command(acl_, local, w, url, cmd);
    });
    // Returning true tells the host that the command was taken; false leaves it without a handler,
    // which the page sees as "not found".
    builder.invoke_handler([this](shell::App&, shell::CommandRequest& request) {
      for (const auto& c : kAppCommands) {
        if (request.name == c) {
          // Noted before the reply is sent: the reply wakes the waiting test, which may read the
          // list straight away.
          dispatched_.push_back(request.name);
          request.reply.resolve(nullptr);
          return true;
        }
      }
      return false;
    });
    auto app = shell::host_build(std::move(builder), shell::AppContext{}, std::move(platform));
    ASSERT_TRUE(app) << app.error();
    app_ = std::move(*app);
    // No capability names "helper", so it stands for a window that has no grants at all.
    for (const char* label : {"main", "focus", "helper"}) {
      shell::HostWindowOptions options;
      options.label = label;
      app_->platform().post([&] { ASSERT_TRUE(app_->platform().create_window(options)); });
    }
  }

  // Sends one call from the window's page; gives back ok and the reply text.
  std::pair<bool, std::string> call(const std::string& label, const std::string& cmd, Json args = Json::object()) {
    auto window = fake_->window(label);
    EXPECT_TRUE(window) << label;
    // Some operations answer from a worker thread.
    auto answer = std::make_shared<std::promise<std::pair<bool, std::string>>>();
    auto reply = answer->get_future();
    // The envelope a page sends. The id can stay constant because call waits for one answer before
    // the next message goes out.
    const Json body{{"id", "1"}, {"cmd", cmd}, {"args", args}};
    fake_->post([&] {
      // The callback holds its own share of the promise, so a worker thread can still answer
      // through it after the posted task has ended.
      fake_->message_handler()(window->id, body.dump(), [answer](bool ok, std::string payload) {
        answer->set_value({ok, std::move(payload)});
      });
    });
    // A call that is never answered becomes a failure naming the command and window, instead of
    // hanging the whole run.
    if (reply.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << cmd << " from " << label << " got no reply";
      return {false, "<no reply>"};
    }
    return reply.get();
  }

  // Declared before app_ and so destroyed after it: the gate inside the application reads this
  // table through the fixture.
  shell::ResolvedAcl acl_ = quillmark::compiled_acl();
  // Not owned; the platform belongs to app_.
  shell::fake::FakePlatform* fake_ = nullptr;
  std::unique_ptr<shell::App> app_;
  // The names the dispatcher took, in order of arrival. A call stopped by the gate leaves no
  // entry.
  std::vector<std::string> dispatched_;
};

TEST_F(GrantMatrix, EveryWindowGetsExactlyItsGrants) {
  // "ok": the call reached its handler; "not found": granted, but no handler in this program;
  // "refused": the gate's refusal. Handlers' own failures count as reaching the handler.
  enum Expect { ok, not_found, refused };
  struct Case {
    const char* cmd;
    Json args;
    // The expected outcome for "main", "focus" and "helper", in that order.
    Expect main, focus, other;
  };
  const Json url{{"url", "https://example.com/"}};
  const Json note{{"title", "Foco"}, {"body", "Fim"}};
  // The rows with application commands must keep their order, since the final check compares the
  // dispatched names as a sequence. The updater rows are granted to "main" but expect "not found",
  // because this fixture installs no updater plug-in.
  const std::vector<Case> cases = {
      {"read_session", {}, ok, refused, refused},
      {"write_session", {{"value", "{}"}}, ok, refused, refused},
      {"delete_session", {}, ok, refused, refused},
      {"set_focus_widget", {{"active", true}}, ok, refused, refused},
      {"schedule_focus", {{"deadline", nullptr}}, ok, refused, refused},
      {"restart_app", {}, ok, refused, refused},
      {"focus_widget_action", {{"action", "open"}}, refused, ok, refused},
      {"notification.is_permission_granted", {}, ok, refused, refused},
      {"notification.request_permission", {}, ok, refused, refused},
      {"notification.notify", note, ok, refused, refused},
      {"notification.cancel", {}, not_found, refused, refused},
      {"opener.open_url", url, ok, refused, refused},
      {"updater.check", {}, not_found, refused, refused},
      {"updater.download_and_install", {}, not_found, refused, refused},
      {"resources.close", {{"rid", 999}}, ok, ok, refused},
      {"event.listen", {{"event", "focus-widget:action"}}, not_found, not_found, refused},
      {"window.start_dragging", {}, refused, ok, refused},
      {"window.set_size", {}, refused, refused, refused},
      {"window.close", {}, refused, refused, refused},
      {"opener.open_path", {}, refused, refused, refused},
      {"no_such_command", {}, refused, refused, refused},
  };
  for (const auto& c : cases) {
    const std::vector<std::pair<const char*, Expect>> windows = {{"main", c.main}, {"focus", c.focus},
                                                                 {"helper", c.other}};
    for (const auto& [label, expect] : windows) {
      // A row's {} is a null JSON value, while the message needs an object for its arguments.
      const auto args = c.args.is_null() ? Json::object() : c.args;
      const auto [reply_ok, text] = call(label, c.cmd, args);
      const std::string where = std::string(c.cmd) + " from " + label;
      switch (expect) {
        case ok:
          // The success flag is left out on purpose: closing the unknown resource 999 may fail and
          // still proves that the gate let the call through.
          EXPECT_NE(text, shell::command_not_allowed(c.cmd)) << where;
          EXPECT_NE(text, shell::command_not_found(c.cmd)) << where;
          break;
        case not_found:
          EXPECT_FALSE(reply_ok) << where;
          // Spelled out instead of built with command_not_found, so a change to that helper's
          // wording is caught here.
          EXPECT_EQ(text, "Command " + std::string(c.cmd) + " not found") << where;
          break;
        case refused:
          EXPECT_FALSE(reply_ok) << where;
          // A command that does not exist gets this same text, as the row "no_such_command" shows:
          // the gate answers before any handler is looked up.
          EXPECT_EQ(text, "Command " + std::string(c.cmd) + " not allowed by ACL") << where;
          break;
      }
    }
  }
  // Only "main" reached the six main commands, only "focus" the widget action.
  EXPECT_EQ(dispatched_, (std::vector<std::string>{"read_session", "write_session", "delete_session",
                                                   "set_focus_widget", "schedule_focus", "restart_app",
                                                   "focus_widget_action"}));
}

// The vault has a refusal of its own, "Session access denied". Getting the gate's text instead
// shows that the call was stopped one layer earlier.
TEST_F(GrantMatrix, FocusReadingTheSessionIsRefusedByTheGateNotByTheVault) {
  const auto [reply_ok, text] = call("focus", "read_session");
  EXPECT_FALSE(reply_ok);
  EXPECT_EQ(text, "Command read_session not allowed by ACL");
  // Confirms it from the other side: the command never reached the dispatcher.
  EXPECT_TRUE(dispatched_.empty());
}

TEST_F(GrantMatrix, ARefusedOpenerCallOpensNothing) {
  call("focus", "opener.open_url", {{"url", "https://example.com/"}});
  // Searching backwards from position 0 tests for a prefix, so this looks for log entries that
  // start with "open_url". The refusal text alone would not show that the platform was left
  // untouched.
  for (const auto& line : fake_->log()) EXPECT_EQ(line.rfind("open_url", 0), std::string::npos) << line;
}

}  // namespace
