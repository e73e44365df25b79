#pragma once

// The application builder: managed state, plug-ins, the setup hook, the command dispatcher and the
// capability gate; host_build turns it and the AppContext into the running application.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "shell/app.hpp"
#include "shell/context.hpp"
#include "shell/identity.hpp"
#include "shell/ipc.hpp"
#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace shell {

// Decides whether the calling window's page may make this call. A value lets the call through with
// the scopes of the grants that allowed it; a failure refuses it with that text.
using CapabilityGate =
    std::function<Result<CommandScopes>(const CallingWindow&, const std::string& page_url, const std::string& cmd)>;

// A gate that lets every call through with empty scopes. For tests only.
CapabilityGate allow_all_gate();

enum class RunEvent { ready, exit };
using RunCallback = std::function<void(App&, RunEvent)>;

class AppBuilder {
 public:
  // Registers `value` as the managed state of its type. A second registration for the same type is
  // a programming error and ends the process.
  template <typename T>
  AppBuilder& manage(T value) {
    auto [it, inserted] = state_.try_emplace(std::type_index(typeid(T)));
    if (!inserted) fatal_duplicate_state(typeid(T).name());
    it->second = std::make_shared<T>(std::move(value));
    return *this;
  }

  // Plug-ins are initialised in the order they were added.
  AppBuilder& plugin(Plugin plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
  }
  AppBuilder& setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
  }
  AppBuilder& invoke_handler(InvokeHandler handler) {
    invoke_ = std::move(handler);
    return *this;
  }
  // Without a gate every call is refused with command_not_allowed (shell/acl.hpp).
  AppBuilder& capability_gate(CapabilityGate gate) {
    gate_ = std::move(gate);
    return *this;
  }
  // Who the application is to the shell: its scheme, its own origins, its bridge's name, ...
  // host_build hands this one value to the platform and to the dispatcher's origin check.
  AppBuilder& identity(ShellIdentity identity) {
    identity_ = std::move(identity);
    return *this;
  }

 private:
  [[noreturn]] static void fatal_duplicate_state(const char* type);
  friend Result<std::unique_ptr<App>> host_build(AppBuilder builder, AppContext context,
                                                 std::unique_ptr<Platform> platform);

  std::unordered_map<std::type_index, std::any> state_;  // each holds a std::shared_ptr<T>
  std::vector<Plugin> plugins_;
  SetupHook setup_;
  InvokeHandler invoke_;
  CapabilityGate gate_;
  ShellIdentity identity_;
};

template <typename T>
AppBuilder& host_manage_state(AppBuilder& builder, T value) {
  return builder.manage(std::move(value));
}

// The host event a window's own page receives when that window gains (payload true) or loses
// (false) the keyboard focus.
inline constexpr const char* kWindowFocusEvent = "window:focus-changed";

// Sets up the runtime (executors, the shell's own operations, the asset protocol, the page bridge)
// on `platform`, then initialises the plug-ins in order.
Result<std::unique_ptr<App>> host_build(AppBuilder builder, AppContext context, std::unique_ptr<Platform> platform);

// Runs the event loop on the calling thread; calls the setup hook on the first (ready) event.
// Returns when the last window has closed or the loop was told to quit.
void host_run(App& app, RunCallback on_event);

}  // namespace shell
