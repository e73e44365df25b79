// The shell core on the fake backend: builder, managed state, plug-ins, the message pipeline from
// the page bridge to operations and the dispatcher, events, and the context thread.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>

#include "acl_tables.hpp"
#include "commands.hpp"
#include "focus_alert_state.hpp"
#include "shell/acl.hpp"
#include "shell/builder.hpp"
#include "shell/opener.hpp"
#include "shell/updater.hpp"
#include "shell/fake/fake_platform.hpp"
#include "shell/thread.hpp"
#include "support/window_options.hpp"

namespace {

using quillmark::test_support::labelled;

// State is looked up by its type, so this small struct is the key as well as the value that the
// "count" command increments.
struct Counter {
  int value = 0;
};

// What the page gets back: on success the payload is JSON text, on refusal it is the plain error
// message.
struct Answer {
  bool ok = false;
  std::string payload;
};

// One running app with the handles a test needs. The app takes over the platform, so fake is a
// plain pointer that must not be used once app is gone. gate_calls lists the calls that got as far
// as the capability gate, which lets a test prove that a refusal came earlier.
struct Built {
  std::unique_ptr<shell::App> app;
  shell::fake::FakePlatform* fake = nullptr;
  shell::WindowId main = 0;
  std::vector<std::string> gate_calls;

  // Sends one page message from the window "main" and waits for its answer.
  Answer call(const std::string& body, shell::WindowId window = 0) {
    // The promise is shared with the callback, so an answer that arrives after the five-second
    // limit still finds it alive when this function has already returned. The answer may come from
    // another thread, hence the future.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    // Window id 0 stands for "not given" and selects the main window.
    fake->message_handler()(window ? window : main, body,
                            [promise](bool ok, std::string payload) { promise->set_value({ok, std::move(payload)}); });
    if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return {false, "<no answer>"};
    return future.get();
  }
};

// The program's own pages are on "quillmark://localhost", and on the dev server's origin when given.
shell::ShellIdentity identity(std::optional<std::string> dev_origin = {}) {
  shell::ShellIdentity id;
  id.scheme = "quillmark";
  id.own_origins = {{"quillmark://localhost"}};
  // The dev server is added as a second origin beside the program's own, so pages from either one
  // may call.
  if (dev_origin) id.own_origins.origins.push_back(*dev_origin);
  return id;
}

// Builds an app on a fake platform with a recording gate and a small set of test commands, then
// opens the window "main". Tests pass in a builder that already holds their state and plug-ins;
// the identity, gate and command handler are added here. With with_gate false the builder gets no
// gate, so the shell's own behaviour without one can be tested.
Built build(shell::AppBuilder builder, bool with_gate = true, shell::ShellIdentity id = identity()) {
  Built b;
  auto platform = std::make_unique<shell::fake::FakePlatform>();
  // The raw pointer is taken now because the platform is moved into host_build below.
  b.fake = platform.get();
  if (with_gate) {
    builder.capability_gate([&b](const shell::CallingWindow& w, const std::string& url, const std::string& cmd)
                                -> shell::Result<shell::CommandScopes> {
      b.gate_calls.push_back(w.label + " " + url + " " + cmd);
      if (cmd == "forbidden") return shell::fail("Command forbidden not allowed by ACL");
      shell::CommandScopes scopes;
      // A single allowed scope is handed on; "echo" reports how many reached it, which is why its
      // expected answers contain "scopes":1.
      scopes.allow.push_back(shell::Json{{"url", "https://*"}});
      return scopes;
    });
  }
  builder.identity(std::move(id));
  // The return value says whether the command was recognised, not whether it succeeded. False
  // leads to the "not found" answer, while a handler that returns true must see that the reply is
  // given, at once or later.
  builder.invoke_handler([](shell::App& app, shell::CommandRequest& r) {
    if (r.name == "echo") {
      r.reply.resolve(shell::Json{{"args", r.args}, {"label", r.window.label}, {"scopes", r.scopes.allow.size()}});
      return true;
    }
    if (r.name == "count") {
      r.reply.resolve(++app.state<Counter>().value);
      return true;
    }
    if (r.name == "later") {
      // The request is captured by copy because the job may run after this handler has returned,
      // when the reference would no longer be valid.
      app.spawn_async([r] { r.reply.reject("failed later"); });
      return true;
    }
    return false;
  });
  shell::AppContext context;
  context.config.identifier = "app.example.test";
  context.config.product_name = "Example";
  auto app = shell::host_build(std::move(builder), std::move(context), std::move(platform));
  EXPECT_TRUE(app.ok()) << (app.ok() ? "" : app.error());
  if (!app) return b;
  b.app = std::move(app.value());
  b.main = *b.fake->create_window(labelled("main"));
  return b;
}

// A builder that manages one Counter starting at 0, which "count" needs. The count is kept in the
// app, so successive calls in one test give 1, 2 and so on.
shell::AppBuilder with_counter() {
  shell::AppBuilder builder;
  shell::host_manage_state(builder, Counter{});
  return builder;
}

TEST(AppPipeline, AnswersThroughTheDispatcher) {
  auto b = build(with_counter());
  struct Case {
    std::string body;
    bool ok;
    std::string payload;
  };
  // The order matters, since the two "count" cases share one counter. Missing and null args both
  // become an empty object, while an array is refused. A forbidden command with bad args still
  // gets the gate's error, which shows that permission is decided before the arguments are
  // checked.
  const std::vector<Case> cases = {
      {R"({"id":"1","cmd":"echo","args":{"x":1}})", true, R"({"args":{"x":1},"label":"main","scopes":1})"},
      {R"({"id":"2","cmd":"echo"})", true, R"({"args":{},"label":"main","scopes":1})"},
      {R"({"id":"3","cmd":"count","args":{}})", true, "1"},
      {R"({"id":"4","cmd":"count","args":{}})", true, "2"},
      {R"({"id":"5","cmd":"later","args":{}})", false, "failed later"},
      {R"({"id":"6","cmd":"no_such","args":{}})", false, "Command no_such not found"},
      {R"({"id":"7","cmd":"forbidden","args":{}})", false, "Command forbidden not allowed by ACL"},
      {R"({"id":"8","cmd":"echo","args":[1]})", false, "invalid args for command echo: not an object"},
      {R"({"id":"8","cmd":"echo","args":null})", true, R"({"args":{},"label":"main","scopes":1})"},
      {R"({"id":"8","cmd":"forbidden","args":[1]})", false, "Command forbidden not allowed by ACL"},
      {R"(not json)", false, "Invalid message"},
      {R"({"id":"9"})", false, "Invalid message"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto answer = b.call(c.body);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.payload, c.payload);
  }
  ASSERT_FALSE(b.gate_calls.empty());
  EXPECT_EQ(b.gate_calls.front(), "main quillmark://localhost/index.html echo");
}

// Messages too deep or too large are refused before anything is copied or checked: deep nesting
// overflowed the event-loop thread's stack in the recursive copy of the arguments.
TEST(AppPipeline, MessagesTooDeepOrTooLargeAreRefused) {
  auto b = build(with_counter());
  // The message object and "args" are two levels by themselves, so depth brackets make depth + 2
  // levels in total. That is why kMaxMessageDepth - 2 just fits and one more is refused. The
  // brackets are empty inside, so the body stays valid JSON.
  const auto nested = [](std::size_t depth) {
    return R"({"id":"1","cmd":"echo","args":{"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
  };
  struct Case {
    std::string name;
    std::string body;
    bool ok;
    std::string payload;
  };
  // An empty payload in a passing case is not compared. The text case ends in an escaped quote and
  // a bracket, so a depth count that took that quote for the end of the string would go wrong. In
  // the size case the text alone fills the limit, and the surrounding JSON pushes it over.
  const std::vector<Case> cases = {
      {"at the bound", nested(shell::kMaxMessageDepth - 2), true, ""},
      {"one level past it", nested(shell::kMaxMessageDepth - 1), false, "Message nested too deeply"},
      {"100,000 levels", nested(100'000), false, "Message nested too deeply"},
      {"brackets inside a text do not count",
       R"({"id":"1","cmd":"echo","args":{"x":")" + std::string(100'000, '[') + R"(\"]"}})", true, ""},
      {"over the size bound",
       R"({"id":"1","cmd":"echo","args":{"x":")" + std::string(shell::kMaxMessageBytes, 'a') + R"("}})", false,
       "Message too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that an empty list below proves this very message was refused
    // before the gate.
    b.gate_calls.clear();
    auto answer = b.call(c.body);
    // A successful echo can be very long, so failure output shows just its first 80 characters.
    EXPECT_EQ(answer.ok, c.ok) << answer.payload.substr(0, 80);
    if (!c.ok) {
      EXPECT_EQ(answer.payload, c.payload);
      EXPECT_TRUE(b.gate_calls.empty());
    }
  }
}

// A value holding text that is not UTF-8 (a system message in a legacy locale) is still answered,
// with the bytes replaced, instead of ending the process.
TEST(AppPipeline, AReplyWithInvalidUtf8IsSentWithReplacement) {
  shell::AppBuilder builder = with_counter();
  builder.invoke_handler([](shell::App& app, shell::CommandRequest& r) {
    // Neither byte is valid UTF-8 where it stands: 0xE9 would need continuation bytes after it,
    // and 0xFF cannot occur at all. Each is expected back as U+FFFD, the bytes EF BF BD. Resolving
    // in an async job takes the reply through the dispatcher from another thread.
    app.spawn_async([r] { r.reply.resolve(shell::Json{{"text", std::string("caf\xe9 \xff")}}); });
    return true;
  });
  auto platform = std::make_unique<shell::fake::FakePlatform>();
  auto* fake = platform.get();
  builder.capability_gate(shell::allow_all_gate());
  auto app = shell::host_build(std::move(builder), shell::AppContext{}, std::move(platform));
  ASSERT_TRUE(app);
  auto window = *fake->create_window(labelled("main"));
  std::promise<Answer> answered;
  fake->message_handler()(window, R"({"id":"1","cmd":"x"})",
                          [&](bool ok, std::string payload) { answered.set_value({ok, std::move(payload)}); });
  auto answer = answered.get_future().get();
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.payload, "{\"text\":\"caf\xef\xbf\xbd \xef\xbf\xbd\"}");
}

// A listening socket that never accepts: every HTTPS request to it stalls in the handshake until
// the socket is closed, which resets the waiting connections.
class StalledServer {
 public:
  StalledServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves the port at 0, which asks the system for a free one. getsockname
    // then reads back the port that was chosen, so parallel test runs do not collide.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 128) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback socket";
    }
    port_ = ntohs(address.sin_port);
  }
  ~StalledServer() { close(); }
  // Can be called more than once: the descriptor is set to -1, so the destructor does nothing
  // after a test has closed the socket itself. The leading :: is needed to reach the system call
  // instead of this method.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/feed"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Update checks that stall on the feed hold up no command: with more stalled checks than there
// are async workers, a session read still answers while every check is still waiting.
TEST(AppExecutors, StalledUpdateChecksLeaveCommandsAnswering) {
  StalledServer feed;
  shell::UpdaterSettings settings;
  settings.endpoints = {feed.url()};
  shell::AppBuilder builder;
  builder.manage(quillmark::FocusAlert{});
  builder.plugin(shell::updater_plugin(settings, "1.0.11"));
  builder.invoke_handler(&quillmark::invoke_handler);
  builder.capability_gate(shell::allow_all_gate());
  auto platform = std::make_unique<shell::fake::FakePlatform>();
  auto* fake = platform.get();
  shell::AppContext context;
  context.config.identifier = "app.example.test";
  auto app = shell::host_build(std::move(builder), std::move(context), std::move(platform));
  ASSERT_TRUE(app);
  auto window = *fake->create_window(labelled("main"));

  // hardware_concurrency may return 0, so at least 2 is assumed. That gives 6 checks at the
  // minimum and 18 on a machine with 8 hardware threads.
  const std::size_t stalled = 2 * std::max(2u, std::thread::hardware_concurrency()) + 2;
  // Shared with the callbacks, which run on after this loop and are counted again once the app has
  // been destroyed.
  auto checks_answered = std::make_shared<std::atomic<std::size_t>>(0);
  for (std::size_t i = 0; i < stalled; ++i) {
    // The checks share the id "c", because their answers are counted and not told apart.
    fake->message_handler()(window, R"({"id":"c","cmd":"updater.check","args":{"timeout":600000}})",
                            [checks_answered](bool, std::string) { checks_answered->fetch_add(1); });
  }
  std::promise<Answer> read;
  fake->message_handler()(window, R"({"id":"r","cmd":"read_session"})",
                          [&](bool ok, std::string payload) { read.set_value({ok, std::move(payload)}); });
  // There is no time limit here, so if reads had to queue behind the stalled checks, the test
  // would hang at this line instead of reporting a wrong value.
  auto answer = read.get_future().get();
  EXPECT_TRUE(answer.ok) << answer.payload;
  EXPECT_EQ(answer.payload, "null");
  EXPECT_EQ(checks_answered->load(), 0u) << "the checks were to be still waiting on the feed";
  // Must come before the app is reset: destroying the app waits for the checks, and they stay
  // stalled for as long as the socket is open.
  feed.close();
  app.value().reset();  // waits for the checks, which now fail at once
  EXPECT_EQ(checks_answered->load(), stalled);
}

TEST(AppPipeline, WithoutAGateEveryCallIsRefused) {
  auto b = build(with_counter(), /*with_gate=*/false);
  // Covers an application command, two of the shell's own operations and a name that does not
  // exist. The unknown name gets the same refusal as the others, not "not found", so the answer
  // does not reveal which commands exist.
  for (const std::string cmd : {"echo", "resources.close", "window.start_dragging", "no_such"}) {
    auto answer = b.call(R"({"id":"1","cmd":")" + cmd + R"(","args":{}})");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.payload, "Command " + cmd + " not allowed by ACL");
  }
}

TEST(AppPipeline, OnlyTheProgramsOwnPagesMayCall) {
  struct Case {
    std::string url;
    std::optional<std::string> dev_origin;
    bool allowed;
  };
  // Scheme, host and port must all match, while path and query are ignored. The dev server's
  // address counts just when its origin was handed in, and port 5174 does not pass for 5173.
  const std::vector<Case> cases = {
      {"quillmark://localhost/index.html", {}, true},
      {"quillmark://localhost/admin?x=1", {}, true},
      {"quillmark://evil/index.html", {}, false},
      {"https://example.com/", {}, false},
      {"about:blank", {}, false},
      {"http://127.0.0.1:5173/", {}, false},
      {"http://127.0.0.1:5173/", std::string("http://127.0.0.1:5173"), true},
      {"http://127.0.0.1:5174/", std::string("http://127.0.0.1:5173"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The allowed origins are fixed when the app is built, so each case needs an app of its own.
    auto b = build(with_counter(), true, identity(c.dev_origin));
    b.fake->set_window_url(b.main, c.url);
    auto answer = b.call(R"({"id":"1","cmd":"echo","args":{}})");
    EXPECT_EQ(answer.ok, c.allowed) << answer.payload;
    if (!c.allowed) {
      EXPECT_EQ(answer.payload, "Origin not allowed");
      EXPECT_TRUE(b.gate_calls.empty()) << "the origin is checked before the capability gate";
    }
  }
}

// The identity the application hands in decides which pages may call, for the dispatcher and for
// the gate built on the same value, and names the bridge in the plug-ins' page scripts; the shell
// has no origin or name of its own to fall back on.
TEST(AppPipeline, AnotherIdentityIsHonouredEndToEnd) {
  shell::ShellIdentity other;
  other.scheme = "example";
  other.own_origins = {{"example://localhost"}};
  other.bridge_name = "relay";
  // The gate is kept in a variable as well as given to the builder, so that it can be called
  // directly below. It receives the same origins as the dispatcher; the two check them separately.
  const auto gate = shell::acl_gate(std::make_shared<const shell::ResolvedAcl>(quillmark::compiled_acl()),
                                    other.own_origins);
  shell::AppBuilder builder;
  builder.manage(quillmark::FocusAlert{});
  builder.invoke_handler(&quillmark::invoke_handler);
  builder.capability_gate(gate);
  builder.plugin(shell::opener_plugin());
  builder.identity(other);
  Built b;
  auto platform = std::make_unique<shell::fake::FakePlatform>();
  b.fake = platform.get();
  shell::AppContext context;
  context.config.identifier = "app.example.test";
  auto app = shell::host_build(std::move(builder), std::move(context), std::move(platform));
  ASSERT_TRUE(app);
  b.app = std::move(*app);
  b.main = *b.fake->create_window(labelled("main"));
  const std::string read = R"({"id":"1","cmd":"read_session","args":{}})";

  // The window's starting address is formed from the scheme in the identity, with no address given
  // by the test.
  EXPECT_EQ(b.fake->window_url(b.main), "example://localhost/index.html");
  auto answer = b.call(read);
  EXPECT_TRUE(answer.ok) << answer.payload;
  EXPECT_EQ(answer.payload, "null");

  struct Case {
    const char* url;
    std::string refusal;
  };
  // The first address is the program's own in the other tests and is refused here, because this
  // identity does not list it. The second has the right scheme but a different host.
  const std::vector<Case> cases = {
      {"quillmark://localhost/index.html", "Origin not allowed"},
      {"example://evil/index.html", "Origin not allowed"},
      {"app://localhost/index.html", "Origin not allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    b.fake->set_window_url(b.main, c.url);
    answer = b.call(read);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.payload, c.refusal);
    // Through the dispatcher the origin check answers first and the gate is not reached. Calling
    // the gate directly shows that it refuses foreign pages by itself, with its own message.
    auto gated = gate({b.main, "main"}, c.url, "read_session");
    ASSERT_FALSE(gated);
    EXPECT_EQ(gated.error(), "Command read_session not allowed by ACL");
  }
  // The program's own page passes the same gate, so the refusals above come from the origin and
  // not from the command.
  EXPECT_TRUE(gate({b.main, "main"}, "example://localhost/index.html", "read_session"));

  const auto scripts = b.fake->page_scripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find(R"(var BRIDGE = "relay";)"), std::string::npos);
  // No placeholder with this prefix may be left in the script once the names have been filled in.
  EXPECT_EQ(scripts[0].find("__SHELL_"), std::string::npos);
}

TEST(AppPipeline, PluginOperationsInitOrderAndPageScripts) {
  std::vector<std::string> order;
  auto builder = with_counter();
  // The names are deliberately not in alphabetical order, so a shell that sorted its plug-ins
  // would fail the comparisons below.
  for (const std::string name : {"opener", "notification", "updater"}) {
    shell::Plugin p;
    p.name = name;
    p.page_scripts = {"/* " + name + " */"};
    // The name is captured by value because the loop variable is gone when the operation runs. The
    // page reaches it as plug-in name, dot, operation name, and the resolved text arrives as JSON,
    // with its quotes.
    p.operations["ping"] = [name](shell::App&, shell::CommandRequest r) { r.reply.resolve(name); };
    p.init = [&order, name](shell::App&) -> shell::Result<void> {
      order.push_back(name);
      return {};
    };
    builder.plugin(std::move(p));
  }
  auto b = build(std::move(builder));
  EXPECT_EQ(order, (std::vector<std::string>{"opener", "notification", "updater"}));
  EXPECT_EQ(b.fake->page_scripts(), (std::vector<std::string>{"/* opener */", "/* notification */", "/* updater */"}));
  EXPECT_EQ(b.call(R"({"id":"1","cmd":"notification.ping"})").payload, "\"notification\"");
  EXPECT_EQ(b.call(R"({"id":"1","cmd":"updater.ping"})").payload, "\"updater\"");
  EXPECT_EQ(b.fake->app_identifier(), "app.example.test");
  EXPECT_EQ(b.fake->product_name(), "Example");
}

TEST(AppPipeline, ShellOperations) {
  auto b = build(with_counter());
  // The table accepts a shared pointer to any type, so an int is enough. Its id goes into the
  // message, and a size of 0 afterwards shows that the page's call released the entry.
  auto rid = b.app->resources().add(std::make_shared<int>(7));
  auto closed = b.call(R"({"id":"1","cmd":"resources.close","args":{"rid":)" + std::to_string(rid) + "}}");
  EXPECT_TRUE(closed.ok) << closed.payload;
  EXPECT_EQ(b.app->resources().size(), 0u);
  // No window is named in the arguments; the operation acts for the window that sent the message.
  auto drag = b.call(R"({"id":"2","cmd":"window.start_dragging","args":{}})");
  EXPECT_TRUE(drag.ok) << drag.payload;
}

TEST(AppPipeline, AFailingPluginStopsTheBuild) {
  shell::AppBuilder builder;
  builder.plugin(shell::Plugin{"broken", {}, {}, [](shell::App&) -> shell::Result<void> { return shell::fail("no settings"); }});
  auto app = shell::host_build(std::move(builder), shell::AppContext{}, std::make_unique<shell::fake::FakePlatform>());
  ASSERT_FALSE(app);
  // The error from init is passed on with the plug-in's name in front, so a failed start tells
  // which plug-in was at fault.
  EXPECT_EQ(app.error(), "plugin broken: no settings");
}

TEST(AppPipeline, EmitReachesTheWindowWithThatLabel) {
  auto b = build(with_counter());
  b.fake->clear_log();
  EXPECT_TRUE(b.app->emit_to("main", "focus-widget:action", "seal"));
  // An absent window is not an error: the call succeeds and leaves no entry in the log.
  EXPECT_TRUE(b.app->emit_to("focus", "focus-widget:action", "seal"));  // nobody to tell
  EXPECT_EQ(b.fake->log(), (std::vector<std::string>{"deliver main focus-widget:action \"seal\""}));
}

TEST(AppPipeline, FocusChangesReachOnlyThatWindowsPage) {
  auto b = build(with_counter());
  ASSERT_TRUE(b.fake->create_window(labelled("focus")));
  b.fake->clear_log();
  const auto violations = b.fake->loop_violations();  // the set-up opened its windows off the loop
  b.fake->user_focus("focus", true);
  b.fake->user_focus("focus", false);
  b.fake->user_focus("main", true);
  b.fake->user_focus("absent", true);  // no such window: nothing to report
  // A focus change is delivered to the page of the window concerned, after the platform's own
  // entry. The absent window adds nothing.
  EXPECT_EQ(b.fake->log(), (std::vector<std::string>{
                               "focus-in focus",
                               "deliver focus window:focus-changed true",
                               "focus-out focus",
                               "deliver focus window:focus-changed false",
                               "focus-in main",
                               "deliver main window:focus-changed true",
                           }));
  // Compared with the earlier count and not with 0, so that just the focus deliveries are judged.
  EXPECT_EQ(b.fake->loop_violations(), violations);
}

TEST(AppPipeline, AFocusChangeTheLoopCannotDeliverIsDropped) {
  auto b = build(with_counter());
  b.fake->fail("deliver_event", "the page is gone", 1);
  b.fake->clear_log();
  b.fake->user_focus("main", false);
  b.fake->user_focus("main", true);
  // The log records delivery attempts, so the failed one is listed too. The entries after it show
  // that an error in one delivery does not hold back the next focus change.
  EXPECT_EQ(b.fake->log(), (std::vector<std::string>{
                               "focus-out main",
                               "deliver main window:focus-changed false",
                               "focus-in main",
                               "deliver main window:focus-changed true",
                           }));
}

TEST(AppPipelineDeathTest, SecondStateOfOneTypeIsFatal) {
  // The block runs in a child process, so its abort does not end the test program. The second
  // Counter has a different value but the same type, and that alone makes it a duplicate. The last
  // argument is matched against the child's error output.
  EXPECT_DEATH(
      {
        shell::AppBuilder builder;
        builder.manage(Counter{});
        builder.manage(Counter{1});
      },
      "already being managed");
}

TEST(SpawnThread, HasItsStackSizeAndNameAndHandsBackTheResult) {
  auto handle = shell::host_spawn_thread("gen-context", 8 * 1024 * 1024, [] {
    pthread_attr_t attr;
    // Asks the system about the running thread, so the size is the one really in force and not
    // just the one requested.
    pthread_getattr_np(pthread_self(), &attr);
    std::size_t size = 0;
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
    // Linux limits thread names to 16 bytes with the final zero; "gen-context" takes 12 of them.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return std::make_pair(size, std::string(name));
  });
  ASSERT_TRUE(handle);
  auto result = handle->join();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->first, 8u * 1024 * 1024);
  EXPECT_EQ(result->second, "gen-context");
}

TEST(SpawnThread, AStackTheSystemCannotGiveIsAnError) {
  // 2^62 bytes is more than a process can address, so the thread cannot be created. The failure
  // must come back from the spawn call itself, as there is no thread to join.
  auto handle = shell::host_spawn_thread("too-big", std::size_t(1) << 62, [] { return 1; });
  ASSERT_FALSE(handle);
  EXPECT_FALSE(handle.error().empty());
}

TEST(SpawnThread, AJobThatThrowsFailsTheJoin) {
  // The return type is spelled out because a body that just throws would be deduced as void. The
  // exception must not leave the thread, where it would end the process; its text becomes the
  // error of join.
  auto handle = shell::host_spawn_thread("thrower", 1 << 20, []() -> int { throw std::runtime_error("bad constant"); });
  ASSERT_TRUE(handle);
  auto result = handle->join();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "bad constant");
}

}  // namespace
