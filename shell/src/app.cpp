// The running application: executors, managed state, the message pipeline from the page bridge to
// the plug-in operations and the command dispatcher, and the event loop's start.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <unordered_map>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "shell/acl.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/builder.hpp"
#include "shell/page_scripts.hpp"
#include "shell/resources.hpp"
#include "shell/restart.hpp"

namespace shell {

using Operation = std::function<void(App&, CommandRequest)>;

// Grants any command from any window and page, with empty scopes. It has to be installed
// explicitly, because handle_message treats a missing gate as a refusal of every command.
CapabilityGate allow_all_gate() {
  return [](const CallingWindow&, const std::string&, const std::string&) -> Result<CommandScopes> {
    return CommandScopes{};
  };
}

// Ends the process instead of returning an error, so a caller needs no path for a second value of
// one type. abort() runs no destructors.
void AppBuilder::fatal_duplicate_state(const char* type) {
  std::fprintf(stderr, "state for type '%s' is already being managed\n", type);
  std::abort();
}

namespace {

// hardware_concurrency() may give 0 when the number is unknown, hence the floor: 0 and 1 become 2,
// while 8 stays 8.
std::size_t worker_count() { return std::max(2u, std::thread::hardware_concurrency()); }
// Update checks and downloads; each ends by its own time limit or the transfer's low-speed limit.
constexpr std::size_t kNetworkThreads = 4;

// The public fields are filled in by host_build and then read without a lock by messages and
// tasks, so they must not change once the app is running.
class AppImpl final : public App {
 public:
  AppImpl(AppContext context, std::unique_ptr<Platform> platform)
      : context_(std::move(context)), platform_(std::move(platform)), async_pool_(worker_count()), blocking_pool_(16),
        network_pool_(kNetworkThreads) {}

  // join() lets queued and running tasks finish, where a pool's own destructor would drop those
  // still waiting. It happens here, while the platform and the managed state that tasks may use
  // still exist.
  ~AppImpl() override {
    async_pool_.join();
    blocking_pool_.join();
    network_pool_.join();
  }

  Platform& platform() override { return *platform_; }
  const AppContext& context() const override { return context_; }

  // post() only queues, so the task does not start inside this call even when the caller is itself
  // a pool thread. With separate pools, sixteen stuck blocking tasks do not hold up async or
  // network work.
  void spawn_async(std::function<void()> task) override { asio::post(async_pool_, std::move(task)); }
  void spawn_blocking(std::function<void()> task) override { asio::post(blocking_pool_, std::move(task)); }
  void spawn_network(std::function<void()> task) override { asio::post(network_pool_, std::move(task)); }

  Result<void> emit_to(const std::string& label, const std::string& event, const Json& payload) override {
    const std::string text = json_text(payload);
    // The lambda borrows its arguments and the text by reference, which relies on run_on_loop not
    // returning before the lambda has run.
    return run_on_loop([&]() -> Result<void> {
      auto window = platform_->find_window(label);
      if (!window) return {};  // no window with that label: nobody to tell
      return platform_->deliver_event(*window, event, text);
    });
  }

  [[noreturn]] void restart() override {
    restart_process(*platform_);
  }

  void handle_message(WindowId window, const std::string& body, MessageReply reply);

  std::unordered_map<std::type_index, std::any> state;
  // Keyed by the full name the page sends, plug-in prefix included.
  std::unordered_map<std::string, Operation> operations;
  InvokeHandler invoke;
  CapabilityGate gate;
  SetupHook setup;
  ShellIdentity identity;

 protected:
  // A missing type aborts and is never inserted. The reference stays good because unordered_map
  // does not move its elements when it grows.
  std::any& state_slot(std::type_index type) override {
    auto it = state.find(type);
    if (it == state.end()) {
      std::fprintf(stderr, "state for type '%s' is not managed\n", type.name());
      std::abort();
    }
    return it->second;
  }

 private:
  AppContext context_;
  // Declared after the context and before the pools: destruction runs backwards, so the pools go
  // first, then the platform, then the context its scheme handler refers to.
  std::unique_ptr<Platform> platform_;
  asio::thread_pool async_pool_;
  asio::thread_pool blocking_pool_;
  asio::thread_pool network_pool_;
};

// Checks run from the cheapest knowledge to the dearest: message form, window, page origin,
// capability, argument shape. The first that fails answers the page and ends the call, so no
// operation or handler sees a request that has not passed them all.
void AppImpl::handle_message(WindowId window, const std::string& body, MessageReply reply) {
  auto message = parse_page_message(body);
  if (!message) {
    reply(false, message.error());
    return;
  }
  const std::string& cmd = message->cmd;
  auto label = platform_->window_label(window);
  if (!label) {
    reply(false, "Unknown window");
    return;
  }
  // The webview's own address, not anything the page says: only the program's pages may call.
  const std::string url = platform_->window_url(window);
  if (!is_local_page(identity.own_origins, url)) {
    reply(false, "Origin not allowed");
    return;
  }
  CallingWindow caller{window, *label};
  // Without a gate the command is refused, not let through. The gate sees the window, its address
  // and the command, and what it returns travels on as the request's scopes.
  Result<CommandScopes> scopes = gate ? gate(caller, url, cmd) : Result<CommandScopes>(fail(command_not_allowed(cmd)));
  if (!scopes) {
    reply(false, scopes.error());
    return;
  }
  // The arguments' shape only after the capability check: a window learns nothing of a command it
  // may not call.
  Json args = std::move(message->args);
  if (!args.is_object()) {
    reply(false, "invalid args for command " + cmd + ": not an object");
    return;
  }
  CommandRequest request{cmd, caller, std::move(args), CommandReply(std::move(reply)), std::move(*scopes)};
  // Registered operations come first, so one of them hides a program command of the same name from
  // the invoke handler.
  if (auto op = operations.find(cmd); op != operations.end()) {
    op->second(*this, std::move(request));
    return;
  }
  // Taken before the call because the handler may move the reply out of the request. used() on
  // this copy must still tell whether the page was answered.
  CommandReply keep = request.reply;
  if (invoke && invoke(*this, request)) return;
  // A handler that returns false after replying gets no second answer; only an untouched reply
  // becomes "not found".
  if (!keep.used()) keep.reject(command_not_found(cmd));
}

}  // namespace

// Counts brackets outside strings in one pass, without recursion and without checking that they
// match. For {"a":[1,"[["]} the result is 2, since the brackets inside the string do not count.
std::size_t json_nesting_depth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and expose its brackets to the count.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == '}' || c == ']') && depth > 0) {
      // Reached only above zero: a stray closer at depth 0 would otherwise wrap the unsigned
      // counter to a huge value.
      --depth;
    }
  }
  return deepest;
}

// Size and depth are tested on the raw text, so an oversized or deeply nested body never reaches
// the JSON parser.
Result<PageMessage> parse_page_message(std::string_view body) {
  if (body.size() > kMaxMessageBytes) return fail("Message too large");
  if (json_nesting_depth(body) > kMaxMessageDepth) return fail("Message nested too deeply");
  // The final false turns exceptions off; bad text then comes back as a discarded value, tested
  // next.
  Json message = Json::parse(body.begin(), body.end(), nullptr, false);
  if (message.is_discarded() || !message.is_object()) return fail("Invalid message");
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return fail("Invalid message");
  PageMessage out;
  out.cmd = cmd->get<std::string>();
  // Missing and null args are treated alike and leave the default in place. Other shapes pass here
  // and are judged by handle_message after the gate.
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) out.args = std::move(*args);
  return out;
}

namespace {

// Drags the window the call came from; the arguments are not looked at, so a page cannot name
// another window.
void start_dragging(App& app, CommandRequest request) {
  auto result = app.platform().window_start_dragging(request.window.id);
  if (result) request.reply.resolve(nullptr);
  else request.reply.reject(result.error());
}

}  // namespace

// The order matters: state and operations are in place and the platform is wired before any
// plug-in's init runs. A failure at any step destroys the half-built app.
Result<std::unique_ptr<App>> host_build(AppBuilder builder, AppContext context, std::unique_ptr<Platform> platform) {
  if (!platform) return fail("no platform");
  auto app = std::make_unique<AppImpl>(std::move(context), std::move(platform));
  app->state = std::move(builder.state_);
  app->invoke = std::move(builder.invoke_);
  app->gate = std::move(builder.gate_);
  app->setup = std::move(builder.setup_);
  app->identity = std::move(builder.identity_);

  // The shell's own operations.
  app->operations["resources.close"] = [](App& a, CommandRequest r) { resources_close(a.resources(), std::move(r)); };
  app->operations["window.start_dragging"] = &start_dragging;
  for (auto& plugin : builder.plugins_) {
    for (auto& [name, op] : plugin.operations) {
      // Plug-ins may register short or full names: for a plug-in "store", both "get" and
      // "store.get" end up as "store.get".
      const std::string prefix = plugin.name + ".";
      std::string wire = name.rfind(prefix, 0) == 0 ? name : prefix + name;
      // emplace does not overwrite, so a clash is reported, including one with the shell's own two
      // operations above.
      if (!app->operations.emplace(wire, op).second) return fail("operation " + wire + " is registered twice");
    }
  }

  Platform& p = app->platform();
  const AppContext& ctx = app->context();
  p.set_app_identity(ctx.config.identifier, ctx.config.product_name);
  p.set_shell_identity(app->identity);
  // The handler keeps a reference into the app. That holds because the app owns the platform and
  // destroys it before the context.
  p.set_scheme_handler([&ctx](const SchemeRequest& request) { return serve_asset(ctx, request.path); });
  // The object's address stays the same when the unique_ptr is moved out at the end, so the raw
  // pointer remains good for the app's life.
  AppImpl* raw = app.get();
  p.set_message_handler([raw](WindowId window, std::string body, MessageReply reply) {
    raw->handle_message(window, body, std::move(reply));
  });
  // Only the window whose focus changed hears of it; its page may be gone, which is no failure.
  p.set_window_focus_handler([&p](WindowId window, bool focused) {
    (void)p.deliver_event(window, kWindowFocusEvent, focused ? "true" : "false");
  });
  for (const auto& plugin : builder.plugins_)
    for (const auto& script : plugin.page_scripts) p.add_page_script(fill_page_script(script, app->identity));

  for (auto& plugin : builder.plugins_) {
    if (!plugin.init) continue;
    auto result = plugin.init(*app);
    if (!result) return fail("plugin " + plugin.name + ": " + result.error());
  }
  return std::unique_ptr<App>(std::move(app));
}

// The app must come from host_build, as it is cast to AppImpl unchecked. The ready event comes
// first, then setup, both inside the platform's ready callback; the exit event follows once run()
// has returned.
void host_run(App& app, RunCallback on_event) {
  auto& impl = static_cast<AppImpl&>(app);
  app.platform().run([&] {
    if (on_event) on_event(app, RunEvent::ready);
    if (impl.setup) {
      auto result = impl.setup(app);
      if (!result) {
        std::fprintf(stderr, "error while running %s: %s\n", app.context().config.product_name.c_str(),
                     result.error().c_str());
        std::fflush(stderr);
        // _Exit skips destructors, so the pools are not joined, and it need not flush streams,
        // hence the fflush before it.
        std::_Exit(101);
      }
    }
  });
  if (on_event) on_event(app, RunEvent::exit);
}

}  // namespace shell
