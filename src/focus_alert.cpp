/*
 * Schedules the end-of-focus notification without ever cancelling a thread directly. Each accepted
 * call takes a new generation number from the shared counter, and its thread notifies only if that
 * number is still current after the wait.
 */
#include "focus_alert.hpp"

#include <system_error>
#include <thread>

#include "failure_texts.hpp"
#include "shell/thread.hpp"
#include "window_labels.hpp"

namespace quillmark {

std::uint64_t host_now_ms(shell::App& app) { return app.platform().now_ms(); }

AlertTimers system_alert_timers() {
  AlertTimers timers;
  timers.wait = [](std::uint64_t ms, const AlertJob& job) { job.wake->wait(ms, *job.counter, job.generation); };
  timers.start = [](std::function<void()> job) -> shell::Result<void> {
    try {
      std::thread([job = std::move(job)] {
        shell::set_thread_name("focus-alert");
        job();
      }).detach();
      return {};
    } catch (const std::system_error&) {
      return shell::fail(could_not_schedule_alert);
    }
  };
  return timers;
}

shell::Result<shell::Json> schedule_focus(shell::App& app, const shell::CallingWindow& window,
                                          std::optional<std::uint64_t> deadline, FocusAlert& alert,
                                          const AlertTimers& timers) {
  // Checked before the counter moves, so a refused window cannot cancel a running alert.
  if (window.label != kMainWindow) return shell::fail(texts::denied);

  // Every call from the main window supersedes the alerts before it, whatever its deadline; their
  // threads wake and end.
  const std::uint64_t generation = alert.generation->fetch_add(1) + 1;
  alert.wake->wake_all();
  if (!deadline) return shell::Json(nullptr);

  const std::uint64_t now = host_now_ms(app);
  // The first comparison guards the unsigned subtraction, which would wrap to a huge number for a
  // past deadline.
  if (!(now < *deadline && *deadline - now <= max_focus_ahead_ms)) return shell::fail(texts::invalid_deadline);

  AlertJob job{alert.generation, alert.wake, *deadline, now, generation};
  auto started = timers.start([&app, job, wait = timers.wait] { focus_alert_timer(app, job, wait); });
  if (!started) return shell::fail(could_not_schedule_alert);
  return shell::Json(nullptr);
}

void focus_alert_timer(shell::App& app, const AlertJob& job,
                       const std::function<void(std::uint64_t, const AlertJob&)>& wait) {
  wait(job.deadline - job.now, job);
  // The wait also returns early when superseded, so the generation decides here.
  if (job.counter->load() != job.generation) return;
  // Notifications may be off for the program; nobody is told.
  (void)app.platform().notify(focus_alert_title, focus_alert_body);
}

}  // namespace quillmark
