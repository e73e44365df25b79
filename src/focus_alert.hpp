#pragma once

// The end-of-focus alert: schedule_focus accepts a deadline from the main window and starts one
// waiting thread per accepted deadline; the thread shows the notification only when no later
// call has bumped the FocusAlert counter in the meantime. A later call wakes it, and a superseded
// thread ends there, so only the latest alert keeps a thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "focus_alert_state.hpp"
#include "shell/app.hpp"
#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace quillmark {

inline constexpr std::uint64_t max_focus_ahead_ms = 86'400'000;  // 24 hours
inline constexpr const char* focus_alert_title = "Sessão de foco";
inline constexpr const char* focus_alert_body = "Seu tempo de foco terminou.";
// The answer when the system refuses the alert's thread.
inline constexpr const char* could_not_schedule_alert = "Could not schedule the focus alert";

// The host's clock, as the platform gives it.
std::uint64_t host_now_ms(shell::App& app);

// What one alert thread keeps.
struct AlertJob {
  std::shared_ptr<std::atomic<std::uint64_t>> counter;
  std::shared_ptr<AlertWake> wake;
  std::uint64_t deadline = 0;
  std::uint64_t now = 0;  // the time of the call
  std::uint64_t generation = 0;
};

// How alerts wait and where they run; tests replace both.
struct AlertTimers {
  // Waits `ms` for the job, ending early when a later call supersedes it.
  std::function<void(std::uint64_t ms, const AlertJob& job)> wait;
  // Starts the job on a thread of its own that nobody joins; a failure when the system refuses
  // a new thread.
  std::function<shell::Result<void>(std::function<void()> job)> start;
};
AlertTimers system_alert_timers();

// Runs at once on the delivering thread. Answers null, "Denied", "Invalid deadline" or, when no
// thread can be started for the alert, "Could not schedule the focus alert".
shell::Result<shell::Json> schedule_focus(shell::App& app, const shell::CallingWindow& window,
                                          std::optional<std::uint64_t> deadline, FocusAlert& alert,
                                          const AlertTimers& timers = system_alert_timers());

// The body of an alert thread: waits deadline − now (the clock is not read again), then shows
// the notification when the counter still holds the job's generation.
void focus_alert_timer(shell::App& app, const AlertJob& job,
                       const std::function<void(std::uint64_t, const AlertJob&)>& wait);

}  // namespace quillmark
