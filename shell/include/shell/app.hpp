#pragma once

// The application builder and the running application handle that commands and plug-ins use.

#include <any>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/ipc.hpp"
#include "shell/platform.hpp"
#include "shell/resources.hpp"
#include "shell/result.hpp"

namespace shell {

struct AppContext;  // shell/context.hpp: configuration, assets, access tables
class App;

// A plug-in: page scripts, operations named "<facility>.<operation>" on the wire, and an
// initialisation step that runs in the order the plug-ins were added. A page script's placeholders
// (shell/page_scripts.hpp) are filled from the application's identity.
struct Plugin {
  std::string name;
  std::vector<std::string> page_scripts;
  std::unordered_map<std::string, std::function<void(App&, CommandRequest)>> operations;
  std::function<Result<void>(App&)> init;
};

// Gives back whether it took the call; a false answer lets the shell reply with its own failure.
using InvokeHandler = std::function<bool(App&, CommandRequest&)>;
using SetupHook = std::function<Result<void>(App&)>;

class App {
 public:
  virtual ~App() = default;

  virtual Platform& platform() = 0;
  virtual const AppContext& context() const = 0;

  // Managed state, registered by type on the builder.
  template <typename T>
  T& state() {
    return *std::any_cast<std::shared_ptr<T>&>(state_slot(typeid(T)));
  }

  // Runs `fn` on the event-loop thread and waits for its result; at once when already there.
  template <typename F>
  auto run_on_loop(F&& fn) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    if (platform().on_loop_thread()) return fn();
    auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
    auto result = task->get_future();
    platform().post([task] { (*task)(); });
    return result.get();
  }

  // Async workers and the blocking pool (two separate thread pools).
  virtual void spawn_async(std::function<void()> task) = 0;
  virtual void spawn_blocking(std::function<void()> task) = 0;
  // Blocking network work (the update feed and package) on threads of its own, so a server that
  // stalls holds up neither the commands nor the credential store.
  virtual void spawn_network(std::function<void()> task) = 0;

  // Hands an event to every window with this label (event-loop thread or any thread).
  virtual Result<void> emit_to(const std::string& label, const std::string& event, const Json& payload) = 0;

  // Objects the page holds by id between calls ("resources.close" releases them). The table lives
  // with the application handle, so every plug-in and the core operation share it.
  ResourceTable& resources() { return resources_; }

  // Relaunches the executable with this process's arguments and exits with status 0, also when
  // the relaunch failed. Does not return.
  [[noreturn]] virtual void restart() = 0;

 protected:
  virtual std::any& state_slot(std::type_index type) = 0;

 private:
  ResourceTable resources_;
};

}  // namespace shell
