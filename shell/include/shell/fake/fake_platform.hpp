#pragma once

// An in-memory Platform for unit tests. It keeps windows as plain records, answers from scripted
// values (monitors, clock, failures, credential store) and writes every operation that changes
// something into one ordered log, so a test can check what happened and in which order.
//
// Log lines (queries such as find_window, window_is_minimized or the monitor lookups are not logged):
//   create <label>                      create_window (also when it fails)
//   close <label>                       close_window, or a window the user closed (user_close)
//   focus-in <label> / focus-out <label> the desktop moved the keyboard focus (user_focus)
//   unminimize <label> / show <label> / focus <label> / drag <label>
//   deliver <label> <event> <payload>   deliver_event, payload as JSON text
//   restart_page <label> <page>         restart_page
//   clear_site_cache <origin>           clear_site_cache
//   notify "<title>" "<body>"
//   open_url <url>
//   credential open|get|set|delete <service>/<account>
//   spawn <program> <arg>...            spawn_detached
//   exit <status>                       exit_process (then throws ProcessExit)
// Each line also carries the thread context it ran in (see current_context()).
//
// The event loop: by default post() runs its task at once on the calling thread, serialised with
// every other posted task as a real loop would, and inside it on_loop_thread() is true. With
// set_manual_loop(true) posted tasks wait in a queue until the test runs them (run_posted), so
// the test decides how the loop interleaves work from several worker threads.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/fake/fake_credential.hpp"
#include "shell/platform.hpp"

namespace shell::fake {

// The kind of thread the current code runs in: "loop" inside a posted task, "async" and "blocking"
// inside FakeApp's executors, "test" anywhere else.
const char* current_context();

// Sets the context for the current thread while it lives.
class ContextScope {
 public:
  explicit ContextScope(const char* context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  const char* previous_;
};

// Thrown by exit_process, since a test process must go on.
struct ProcessExit {
  int status = 0;
};

struct LogEntry {
  std::string line;
  std::string context;
};

struct FakeWindow {
  WindowId id = 0;
  HostWindowOptions options;
  std::string url;
  bool minimized = false;
  bool visible = true;
  bool focused = false;
};

class FakePlatform : public Platform {
 public:
  FakePlatform();
  ~FakePlatform() override;

  // --- Platform ---
  void set_app_identity(const std::string& identifier, const std::string& product_name) override;
  // New windows' addresses take the identity's asset origin from here on.
  void set_shell_identity(const ShellIdentity& identity) override;
  void set_scheme_handler(SchemeHandler handler) override;
  void set_message_handler(MessageHandler handler) override;
  void add_page_script(std::string source) override;
  void set_window_focus_handler(std::function<void(WindowId, bool focused)> handler) override;
  void set_page_probe_handler(std::function<void(WindowId, PageProbe)> handler) override;

  // Calls `ready` inside the loop context, then runs queued tasks until quit() or the queue is empty.
  void run(std::function<void()> ready) override;
  void quit() override;
  void post(std::function<void()> task) override;
  bool on_loop_thread() const override;
  // Waits for the fake clock: advance_ms runs, in the loop context, every task whose time came.
  void post_after(std::uint64_t delay_ms, std::function<void()> task) override;

  Result<WindowId> create_window(const HostWindowOptions& options) override;
  std::optional<WindowId> find_window(const std::string& label) override;
  std::optional<std::string> window_label(WindowId window) override;
  std::string window_url(WindowId window) override;
  Result<void> close_window(WindowId window) override;
  Result<bool> window_is_minimized(WindowId window) override;
  Result<void> window_unminimize(WindowId window) override;
  Result<void> window_show(WindowId window) override;
  Result<void> window_set_focus(WindowId window) override;
  Result<void> window_start_dragging(WindowId window) override;
  Result<std::optional<MonitorInfo>> monitor_of_window(WindowId window) override;
  Result<std::optional<MonitorInfo>> primary_monitor() override;
  Result<void> deliver_event(WindowId window, const std::string& event, const std::string& payload_json) override;
  // The window's address becomes the page's; "restart_page" can be made to fail.
  Result<void> restart_page(WindowId window, const std::string& page) override;
  void clear_site_cache(const std::string& origin) override;

  Result<void> notify(const std::string& title, const std::string& body) override;
  Result<void> open_url(const std::string& url) override;
  Result<std::unique_ptr<CredentialEntry>> open_credential(const std::string& service,
                                                           const std::string& account) override;

  std::uint64_t now_ms() override;
  // Moves with advance_ms only: set_now_ms sets the wall clock alone.
  std::uint64_t monotonic_ms() override;

  std::vector<std::string> process_args() override;
  std::string executable_path() override;
  Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args) override;
  [[noreturn]] void exit_process(int status) override;
  // Real files, as the backends write them (the tests read them back); "write_private_executable"
  // can be made to fail. Neither is logged.
  Result<std::string> write_private_executable(const std::string& prefix, std::string_view bytes) override;
  void remove_private_folders(const std::string& prefix) override;

  // --- Scripting ---

  // Makes an operation fail with `text` (every later call, or only the next `times` calls).
  // Operation names are those of the Platform methods: "create_window", "close_window",
  // "window_is_minimized", "window_unminimize", "window_show", "window_set_focus",
  // "window_start_dragging", "monitor_of_window", "primary_monitor", "deliver_event", "notify",
  // "open_url", "open_credential", "spawn_detached", "restart_page".
  // "create_window:<label>" fails only the creation of that label.
  void fail(const std::string& operation, std::string text = "scripted failure", int times = -1);

  // Monitors: per window label, and the primary one. None by default.
  void set_monitor_of(const std::string& label, std::optional<MonitorInfo> monitor);
  void set_primary_monitor(std::optional<MonitorInfo> monitor);

  // Sets the wall clock (now_ms) alone, as a user setting the system's clock would: the timers
  // and monotonic_ms keep their course.
  void set_now_ms(std::uint64_t now);
  // Moves the clock on and then runs the post_after tasks that are due, oldest time first.
  void advance_ms(std::uint64_t delta);

  void set_process(std::string executable, std::vector<std::string> args);

  void set_window_url(WindowId window, std::string url);
  void set_minimized(WindowId window, bool minimized);

  // The user closes a window (by the window manager): it goes away.
  void user_close(const std::string& label);
  // The desktop moves the keyboard focus into (true) or out of (false) a window: the focus handler
  // runs in the loop context, as the platform's report would. The test scripts each report, so a
  // move from one window to another is two calls.
  void user_focus(const std::string& label, bool focused);
  // The platform sent a probe to the page of the window `label` (answered false) or the page ran
  // it (answered true): the probe handler runs in the loop context. Not logged.
  void page_probe(const std::string& label, PageProbe probe);

  // Queued loop mode; see the comment at the top.
  void set_manual_loop(bool manual);
  // Blocks until at least `count` tasks wait in the queue (manual mode).
  void wait_posted(std::size_t count);
  // Runs the waiting tasks in order, including ones they post; returns how many ran.
  std::size_t run_posted();
  // Runs only the oldest waiting task; false when none waits.
  bool run_one_posted();

  // --- Inspection ---
  std::vector<std::string> log() const;
  std::vector<LogEntry> entries() const;
  void clear_log();
  // Window operations called outside the loop context (each entry names the operation).
  std::vector<std::string> loop_violations() const;

  std::optional<FakeWindow> window(const std::string& label) const;
  std::vector<FakeWindow> windows() const;
  std::vector<WindowId> windows_labelled(const std::string& label) const;
  std::vector<std::string> page_scripts() const;
  const MessageHandler& message_handler() const { return message_handler_; }
  const SchemeHandler& scheme_handler() const { return scheme_handler_; }
  std::string app_identifier() const;
  std::string product_name() const;

  FakeCredentialStore& credentials() { return *credentials_; }

 private:
  struct ScriptedFailure {
    std::string text;
    int times = -1;
  };

  void record(std::string line);
  void record_locked(std::string line);
  std::optional<std::string> take_failure_locked(const std::string& operation);
  void check_loop(const char* operation);
  FakeWindow* find_locked(WindowId id);
  void remove_window(WindowId id);
  // A desktop report about the windows labelled `label`: `change` applied to each, `line` logged,
  // then the handler in `handler_member` called in the loop context with `value`.
  void report_window(const std::string& label, const std::string& line,
                     std::function<void(WindowId, bool)> FakePlatform::*handler_member, bool value,
                     const std::function<void(FakeWindow&)>& change);

  // Everything below is guarded by mutex_; handlers are set before the test starts its threads.
  mutable std::mutex mutex_;
  std::condition_variable posted_cv_;
  std::vector<LogEntry> log_;
  std::vector<std::string> loop_violations_;
  std::map<WindowId, FakeWindow> windows_;
  WindowId next_id_ = 1;
  std::map<std::string, ScriptedFailure> failures_;
  std::map<std::string, std::optional<MonitorInfo>> monitors_;
  std::optional<MonitorInfo> primary_;
  std::uint64_t now_ = 1'700'000'000'000;
  std::uint64_t monotonic_ = 86'400'000;
  std::string executable_ = "/opt/app/app";
  std::vector<std::string> args_;
  std::string origin_ = asset_origin(ShellIdentity{});
  std::string identifier_;
  std::string product_name_;
  std::vector<std::string> page_scripts_;
  bool manual_loop_ = false;
  bool quit_ = false;
  std::deque<std::function<void()>> queue_;

  // Serialises posted tasks in the default mode, as the one loop thread would.
  std::recursive_mutex loop_mutex_;

  SchemeHandler scheme_handler_;
  MessageHandler message_handler_;
  std::function<void(WindowId, bool)> focus_handler_;
  std::function<void(WindowId, PageProbe)> probe_handler_;
  std::shared_ptr<FakeCredentialStore> credentials_;
  struct Timer {
    std::uint64_t due = 0;
    std::uint64_t order = 0;
    std::function<void()> task;
  };
  std::vector<Timer> timers_;
  std::uint64_t next_timer_ = 0;
};

}  // namespace shell::fake
