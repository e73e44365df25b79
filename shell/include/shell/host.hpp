#pragma once

// The host's platform operations on a running application, as commands and plug-ins call them.
// Window operations run on the event-loop thread: from any other thread they are handed to it and
// the caller waits for the result (host_window_close only waits for the request to be queued).

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "shell/app.hpp"
#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace shell {

inline Result<WindowId> host_create_window(App& app, const HostWindowOptions& options) {
  return app.run_on_loop([&] { return app.platform().create_window(options); });
}
inline std::optional<WindowId> host_find_window(App& app, const std::string& label) {
  return app.run_on_loop([&] { return app.platform().find_window(label); });
}
inline Result<void> host_window_close(App& app, WindowId window) {
  if (app.platform().on_loop_thread()) return app.platform().close_window(window);
  Platform& platform = app.platform();
  platform.post([&platform, window] { (void)platform.close_window(window); });
  return {};
}
inline Result<bool> host_window_is_minimized(App& app, WindowId window) {
  return app.run_on_loop([&] { return app.platform().window_is_minimized(window); });
}
inline Result<void> host_window_unminimize(App& app, WindowId window) {
  return app.run_on_loop([&] { return app.platform().window_unminimize(window); });
}
inline Result<void> host_window_show(App& app, WindowId window) {
  return app.run_on_loop([&] { return app.platform().window_show(window); });
}
inline Result<void> host_window_set_focus(App& app, WindowId window) {
  return app.run_on_loop([&] { return app.platform().window_set_focus(window); });
}
inline Result<std::optional<MonitorInfo>> host_monitor_of_window(App& app, WindowId window) {
  return app.run_on_loop([&] { return app.platform().monitor_of_window(window); });
}
inline Result<std::optional<MonitorInfo>> host_primary_monitor(App& app) {
  return app.run_on_loop([&] { return app.platform().primary_monitor(); });
}
inline Result<void> host_emit_to(App& app, const std::string& label, const std::string& event, const Json& payload) {
  return app.emit_to(label, event, payload);
}
inline void host_spawn_async(App& app, std::function<void()> task) { app.spawn_async(std::move(task)); }
inline void host_spawn_blocking(App& app, std::function<void()> task) { app.spawn_blocking(std::move(task)); }
template <typename T>
T& host_state(App& app) {
  return app.state<T>();
}
[[noreturn]] inline void host_restart(App& app) {
  app.restart();
  std::abort();  // restart() does not return; a virtual call's promise is not one the compiler keeps
}

}  // namespace shell
