/*
 * Plays the operating system for tests: windows, monitors, clocks, timers and the event loop live
 * in memory, and most actions leave a log line. The loop is no thread of its own; whichever thread
 * runs a task holds loop_mutex_ and is marked as the loop for that time. mutex_ guards the data
 * and is released before tasks and handlers run, so they may call back in. Methods ending in
 * _locked expect mutex_ to be held already. Tests script failures, time and user actions, then
 * read the log and the loop violations.
 */
#include "shell/fake/fake_platform.hpp"

#include <tuple>
#include <utility>

#include "os/private_files.hpp"

namespace shell::fake {

namespace {

// Names what the current thread is working for and is stored with each log line. Threads without a
// scope count as "test".
thread_local const char* t_context = "test";
// True while the current thread runs a posted task (the fake's event-loop thread).
thread_local bool t_in_loop = false;

// Marks the thread as the loop for one task. The earlier value is put back instead of false, so
// the end of a nested scope does not unmark the outer one.
class LoopScope {
 public:
  LoopScope() : previous_(t_in_loop), context_("loop") { t_in_loop = true; }
  ~LoopScope() { t_in_loop = previous_; }
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;

 private:
  bool previous_;
  ContextScope context_;
};

}  // namespace

const char* current_context() { return t_context; }

// Keeps the pointer only, so the name must outlive the scope. Scopes nest: the destructor restores
// the previous name.
ContextScope::ContextScope(const char* context) : previous_(t_context) { t_context = context; }
ContextScope::~ContextScope() { t_context = previous_; }

FakePlatform::FakePlatform() : credentials_(FakeCredentialStore::create()) {
  credentials_->set_recorder([this](std::string line) { record(std::move(line)); });
}

// Entries still held by a test can keep the store alive longer than the platform, so the recorder,
// which points back here, is removed.
FakePlatform::~FakePlatform() { credentials_->set_recorder(nullptr); }

void FakePlatform::record(std::string line) {
  std::lock_guard lock(mutex_);
  record_locked(std::move(line));
}

void FakePlatform::record_locked(std::string line) { log_.push_back({std::move(line), current_context()}); }

// Uses up one scripted failure. With times 2 the first two calls fail and the entry is then
// erased; with 0 or less it is not counted down and fails every time. The text is copied first
// because erasing destroys it.
std::optional<std::string> FakePlatform::take_failure_locked(const std::string& operation) {
  auto it = failures_.find(operation);
  if (it == failures_.end()) return std::nullopt;
  std::string text = it->second.text;
  if (it->second.times > 0 && --it->second.times == 0) failures_.erase(it);
  return text;
}

// Notes a call made off the loop and lets it go on, so a test can check the whole list afterwards.
// It locks mutex_ itself and must be called before the caller does.
void FakePlatform::check_loop(const char* operation) {
  if (t_in_loop) return;
  std::lock_guard lock(mutex_);
  loop_violations_.emplace_back(operation);
}

// The pointer is good only while mutex_ is held, since another thread could erase the window after
// that.
FakeWindow* FakePlatform::find_locked(WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

void FakePlatform::remove_window(WindowId id) {
  std::lock_guard lock(mutex_);
  windows_.erase(id);
}

void FakePlatform::set_app_identity(const std::string& identifier, const std::string& product_name) {
  std::lock_guard lock(mutex_);
  identifier_ = identifier;
  product_name_ = product_name;
}

// The origin is read when a window is created or its page restarted, so it has to be set before
// the first window; existing URLs do not change.
void FakePlatform::set_shell_identity(const ShellIdentity& identity) {
  std::lock_guard lock(mutex_);
  origin_ = asset_origin(identity);
}

void FakePlatform::set_scheme_handler(SchemeHandler handler) { scheme_handler_ = std::move(handler); }
void FakePlatform::set_message_handler(MessageHandler handler) { message_handler_ = std::move(handler); }

void FakePlatform::add_page_script(std::string source) {
  std::lock_guard lock(mutex_);
  page_scripts_.push_back(std::move(source));
}

void FakePlatform::set_window_focus_handler(std::function<void(WindowId, bool)> handler) {
  std::lock_guard lock(mutex_);
  focus_handler_ = std::move(handler);
}

// Runs ready on the loop, then drains the queue and returns as soon as it is empty or quit() was
// called. It does not wait for later posts or fire timers.
void FakePlatform::run(std::function<void()> ready) {
  {
    std::lock_guard loop(loop_mutex_);
    LoopScope scope;
    if (ready) ready();
  }
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (quit_ || queue_.empty()) return;
    }
    run_one_posted();
  }
}

// Stops run() only. Tasks still queued stay there, and run_one_posted would still run them.
void FakePlatform::quit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
}

// By default the task runs inside this call on the caller's thread, after waiting for any other
// thread's loop task. In manual mode it is only queued and waiters are woken.
void FakePlatform::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (manual_loop_) {
      queue_.push_back(std::move(task));
      posted_cv_.notify_all();
      return;
    }
  }
  std::lock_guard loop(loop_mutex_);
  LoopScope scope;
  task();
}

bool FakePlatform::on_loop_thread() const { return t_in_loop; }

// The log line comes before the failure checks, so refused attempts show too. A failure can be
// scripted for any window or for one label, as in "create_window:main"; the general one is used up
// first.
Result<WindowId> FakePlatform::create_window(const HostWindowOptions& options) {
  check_loop("create_window");
  std::lock_guard lock(mutex_);
  record_locked("create " + options.label);
  if (auto f = take_failure_locked("create_window")) return shell::fail(*f);
  if (auto f = take_failure_locked("create_window:" + options.label)) return shell::fail(*f);
  for (const auto& [id, w] : windows_) {
    // Labels are unique among open windows, which the label lookups elsewhere rely on when they
    // take a single match.
    if (w.options.label == options.label) return shell::fail("a window labelled " + options.label + " already exists");
  }
  FakeWindow w;
  w.id = next_id_++;
  w.options = options;
  w.url = origin_ + "/" + options.page;
  w.visible = options.visible;
  w.focused = options.focused;
  windows_[w.id] = w;
  return w.id;
}

std::optional<WindowId> FakePlatform::find_window(const std::string& label) {
  check_loop("find_window");
  std::lock_guard lock(mutex_);
  for (const auto& [id, w] : windows_) {
    if (w.options.label == label) return id;
  }
  return std::nullopt;
}

std::optional<std::string> FakePlatform::window_label(WindowId window) {
  std::lock_guard lock(mutex_);
  if (auto* w = find_locked(window)) return w->options.label;
  return std::nullopt;
}

std::string FakePlatform::window_url(WindowId window) {
  std::lock_guard lock(mutex_);
  if (auto* w = find_locked(window)) return w->url;
  return {};
}

Result<void> FakePlatform::close_window(WindowId window) {
  check_loop("close_window");
  {
    std::lock_guard lock(mutex_);
    auto* w = find_locked(window);
    // Looked up before logging so the line can carry the label; an unknown id is logged as "?".
    // The other window actions follow the same order: log, scripted failure, missing window,
    // change.
    record_locked("close " + (w ? w->options.label : std::string("?")));
    if (auto f = take_failure_locked("close_window")) return shell::fail(*f);
    if (!w) return shell::fail("no such window");
  }
  // Called after the block has released mutex_, because remove_window locks it again. A scripted
  // failure returns earlier and leaves the window open.
  remove_window(window);
  return {};
}

// A mere query: it can fail by script but leaves no log line, like the monitor queries below.
Result<bool> FakePlatform::window_is_minimized(WindowId window) {
  check_loop("window_is_minimized");
  std::lock_guard lock(mutex_);
  if (auto f = take_failure_locked("window_is_minimized")) return shell::fail(*f);
  auto* w = find_locked(window);
  if (!w) return shell::fail("no such window");
  return w->minimized;
}

Result<void> FakePlatform::window_unminimize(WindowId window) {
  check_loop("window_unminimize");
  std::lock_guard lock(mutex_);
  auto* w = find_locked(window);
  record_locked("unminimize " + (w ? w->options.label : std::string("?")));
  if (auto f = take_failure_locked("window_unminimize")) return shell::fail(*f);
  if (!w) return shell::fail("no such window");
  w->minimized = false;
  return {};
}

Result<void> FakePlatform::window_show(WindowId window) {
  check_loop("window_show");
  std::lock_guard lock(mutex_);
  auto* w = find_locked(window);
  record_locked("show " + (w ? w->options.label : std::string("?")));
  if (auto f = take_failure_locked("window_show")) return shell::fail(*f);
  if (!w) return shell::fail("no such window");
  w->visible = true;
  return {};
}

Result<void> FakePlatform::window_set_focus(WindowId window) {
  check_loop("window_set_focus");
  std::lock_guard lock(mutex_);
  auto* w = find_locked(window);
  record_locked("focus " + (w ? w->options.label : std::string("?")));
  if (auto f = take_failure_locked("window_set_focus")) return shell::fail(*f);
  if (!w) return shell::fail("no such window");
  // Clears every window, this one included, so that exactly one ends up focused. The focus handler
  // is not called here; user_focus does that.
  for (auto& [id, other] : windows_) other.focused = false;
  w->focused = true;
  return {};
}

Result<void> FakePlatform::window_start_dragging(WindowId window) {
  check_loop("window_start_dragging");
  std::lock_guard lock(mutex_);
  auto* w = find_locked(window);
  record_locked("drag " + (w ? w->options.label : std::string("?")));
  if (auto f = take_failure_locked("window_start_dragging")) return shell::fail(*f);
  if (!w) return shell::fail("no such window");
  return {};
}

// Three outcomes: an error, success without a monitor, or the monitor. It is looked up by label,
// so a test can set it before the window exists.
Result<std::optional<MonitorInfo>> FakePlatform::monitor_of_window(WindowId window) {
  check_loop("monitor_of_window");
  std::lock_guard lock(mutex_);
  if (auto f = take_failure_locked("monitor_of_window")) return shell::fail(*f);
  auto* w = find_locked(window);
  if (!w) return shell::fail("no such window");
  auto it = monitors_.find(w->options.label);
  if (it == monitors_.end()) return std::optional<MonitorInfo>{};
  return it->second;
}

Result<std::optional<MonitorInfo>> FakePlatform::primary_monitor() {
  check_loop("primary_monitor");
  std::lock_guard lock(mutex_);
  if (auto f = take_failure_locked("primary_monitor")) return shell::fail(*f);
  return primary_;
}

// Delivery means a log line with label, event and the JSON text as given; no page receives it. A
// window that is gone is an error after the line is written.
Result<void> FakePlatform::deliver_event(WindowId window, const std::string& event, const std::string& payload_json) {
  check_loop("deliver_event");
  std::lock_guard lock(mutex_);
  auto* w = find_locked(window);
  record_locked("deliver " + (w ? w->options.label : std::string("?")) + " " + event + " " + payload_json);
  if (auto f = take_failure_locked("deliver_event")) return shell::fail(*f);
  if (!w) return shell::fail("no such window");
  return {};
}

Result<void> FakePlatform::notify(const std::string& title, const std::string& body) {
  std::lock_guard lock(mutex_);
  record_locked("notify \"" + title + "\" \"" + body + "\"");
  if (auto f = take_failure_locked("notify")) return shell::fail(*f);
  return {};
}

Result<void> FakePlatform::open_url(const std::string& url) {
  std::lock_guard lock(mutex_);
  record_locked("open_url " + url);
  if (auto f = take_failure_locked("open_url")) return shell::fail(*f);
  return {};
}

Result<std::unique_ptr<CredentialEntry>> FakePlatform::open_credential(const std::string& service,
                                                                       const std::string& account) {
  {
    std::lock_guard lock(mutex_);
    // A scripted failure writes the line itself, because the store, which otherwise reports it
    // through the recorder, is not reached. The log thus has one "credential open" line either
    // way.
    if (auto f = take_failure_locked("open_credential")) {
      record_locked("credential open " + service + "/" + account);
      return shell::fail(*f);
    }
  }
  // Needs mutex_ released: the store's recorder comes back through record(), which takes it.
  return credentials_->open(service, account);
}

std::uint64_t FakePlatform::now_ms() {
  std::lock_guard lock(mutex_);
  return now_;
}

std::uint64_t FakePlatform::monotonic_ms() {
  std::lock_guard lock(mutex_);
  return monotonic_;
}

std::vector<std::string> FakePlatform::process_args() {
  std::lock_guard lock(mutex_);
  return args_;
}

std::string FakePlatform::executable_path() {
  std::lock_guard lock(mutex_);
  return executable_;
}

// Starts nothing. The arguments are joined with plain spaces, so the log cannot tell "a b" from
// "a" and "b".
Result<void> FakePlatform::spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  std::lock_guard lock(mutex_);
  std::string line = "spawn " + program;
  for (const auto& a : args) line += " " + a;
  record_locked(std::move(line));
  if (auto f = take_failure_locked("spawn_detached")) return shell::fail(*f);
  return {};
}

Result<std::string> FakePlatform::write_private_executable(const std::string& prefix, std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    if (auto f = take_failure_locked("write_private_executable")) return shell::fail(*f);
  }
  // Real file work, unlike the rest of the fake, and done without the lock. A scripted failure
  // returns before any file is written.
  return os::write_private_executable(prefix, bytes);
}

void FakePlatform::remove_private_folders(const std::string& prefix) { os::remove_private_folders(prefix); }

// Throws in place of ending the process, so code that counts on not returning is still left at
// this point and the test goes on.
void FakePlatform::exit_process(int status) {
  record("exit " + std::to_string(status));
  throw ProcessExit{status};
}

// The name must equal the one the method looks up, such as "window_show"; others have no effect. A
// second call for the same operation replaces the first.
void FakePlatform::fail(const std::string& operation, std::string text, int times) {
  std::lock_guard lock(mutex_);
  failures_[operation] = ScriptedFailure{std::move(text), times};
}

void FakePlatform::set_monitor_of(const std::string& label, std::optional<MonitorInfo> monitor) {
  std::lock_guard lock(mutex_);
  monitors_[label] = monitor;
}

void FakePlatform::set_primary_monitor(std::optional<MonitorInfo> monitor) {
  std::lock_guard lock(mutex_);
  primary_ = monitor;
}

// Moves the wall clock only. Timers follow the monotonic one, so none becomes due through this.
void FakePlatform::set_now_ms(std::uint64_t now) {
  std::lock_guard lock(mutex_);
  now_ = now;
}

// Moves both clocks to the end first, then runs what is due, so each task already sees the final
// time.
void FakePlatform::advance_ms(std::uint64_t delta) {
  {
    std::lock_guard lock(mutex_);
    now_ += delta;
    monotonic_ += delta;
  }
  // A task may post more; those due by now run too.
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      auto due = timers_.end();
      // Picks the earliest due timer, and among equals the one set first. With timers for 50, 30
      // and 30, advancing by 60 runs the two 30s in the order they were set, then the 50.
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->due <= monotonic_ && (due == timers_.end() || std::tie(it->due, it->order) < std::tie(due->due, due->order)))
          due = it;
      if (due == timers_.end()) return;
      task = std::move(due->task);
      // Taken out before it runs and the list is searched anew each round, since the task may add
      // timers and so invalidate iterators.
      timers_.erase(due);
    }
    // In manual mode this only queues the task, so timers it will set wait for a later advance_ms.
    post(std::move(task));
  }
}

void FakePlatform::post_after(std::uint64_t delay_ms, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  // Due times count from the monotonic clock, and the running number settles ties. Even a delay of
  // 0 waits for the next advance_ms.
  timers_.push_back({monotonic_ + delay_ms, next_timer_++, std::move(task)});
}

void FakePlatform::set_page_probe_handler(std::function<void(WindowId, PageProbe)> handler) {
  std::lock_guard lock(mutex_);
  probe_handler_ = std::move(handler);
}

// Keeps the window, its id and its label; only the URL changes, back to the program's origin and
// the given page.
Result<void> FakePlatform::restart_page(WindowId window, const std::string& page) {
  check_loop("restart_page");
  std::lock_guard lock(mutex_);
  auto* w = find_locked(window);
  record_locked("restart_page " + (w ? w->options.label : std::string("?")) + " " + page);
  if (auto f = take_failure_locked("restart_page")) return shell::fail(*f);
  if (!w) return shell::fail("no such window");
  w->url = origin_ + "/" + page;
  return {};
}

void FakePlatform::clear_site_cache(const std::string& origin) {
  check_loop("clear_site_cache");
  record("clear_site_cache " + origin);
}

// Plays a report from the page. The handler is copied under the lock and goes through post(), so
// manual mode delays it; without a matching window or a handler nothing happens.
void FakePlatform::page_probe(const std::string& label, PageProbe probe) {
  std::optional<WindowId> id;
  std::function<void(WindowId, PageProbe)> handler;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [wid, w] : windows_)
      if (w.options.label == label) id = wid;
    handler = probe_handler_;
  }
  if (!id || !handler) return;
  post([handler, window = *id, probe] { handler(window, probe); });
}

void FakePlatform::set_process(std::string executable, std::vector<std::string> args) {
  std::lock_guard lock(mutex_);
  executable_ = std::move(executable);
  args_ = std::move(args);
}

// Lets a test pretend the window has gone to another address, which handle_message then sees
// through window_url when it checks the origin.
void FakePlatform::set_window_url(WindowId window, std::string url) {
  std::lock_guard lock(mutex_);
  if (auto* w = find_locked(window)) w->url = std::move(url);
}

void FakePlatform::set_minimized(WindowId window, bool minimized) {
  std::lock_guard lock(mutex_);
  if (auto* w = find_locked(window)) w->minimized = minimized;
}

// Writes the same "close" line as close_window, but skips scripted failures and the loop check, as
// the user and not the program is acting. An unknown label is ignored without a line.
void FakePlatform::user_close(const std::string& label) {
  std::optional<WindowId> id;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [wid, w] : windows_) {
      if (w.options.label == label) id = wid;
    }
    if (!id) return;
    record_locked("close " + label);
  }
  remove_window(*id);
}

// Logs "focus-in main" or "focus-out main" and changes that window alone. Other windows keep their
// flag, so a test moving focus reports both sides.
void FakePlatform::user_focus(const std::string& label, bool focused) {
  report_window(label, (focused ? "focus-in " : "focus-out ") + label, &FakePlatform::focus_handler_, focused,
                [focused](FakeWindow& w) { w.focused = focused; });
}

// Changes the window, logs and fetches the handler under one lock, then calls the handler without
// it. The handler is passed as a pointer to member so that it is read under that lock too.
void FakePlatform::report_window(const std::string& label, const std::string& line,
                                 std::function<void(WindowId, bool)> FakePlatform::*handler_member, bool value,
                                 const std::function<void(FakeWindow&)>& change) {
  std::optional<WindowId> id;
  std::function<void(WindowId, bool)> handler;
  {
    std::lock_guard lock(mutex_);
    for (auto& [wid, w] : windows_) {
      if (w.options.label != label) continue;
      id = wid;
      if (change) change(w);
    }
    if (!id) return;
    record_locked(line);
    handler = this->*handler_member;
  }
  if (!handler) return;
  // Runs the handler directly on the calling thread as the loop, even in manual mode; it does not
  // pass through the queue. The change and the log line above stand even when no handler is set.
  std::lock_guard loop(loop_mutex_);
  LoopScope scope;
  handler(*id, value);
}

// Switching manual mode off does not run what is already queued; that still needs run_posted or
// run().
void FakePlatform::set_manual_loop(bool manual) {
  std::lock_guard lock(mutex_);
  manual_loop_ = manual;
}

// Blocks without a time limit until that many tasks wait at once. Tasks already taken out do not
// count, and only manual mode fills the queue.
void FakePlatform::wait_posted(std::size_t count) {
  std::unique_lock lock(mutex_);
  posted_cv_.wait(lock, [&] { return queue_.size() >= count; });
}

// The task leaves the queue before it runs and mutex_ is free by then, so it may post more. False
// means there was nothing to run.
bool FakePlatform::run_one_posted() {
  std::function<void()> task;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  std::lock_guard loop(loop_mutex_);
  LoopScope scope;
  task();
  return true;
}

// Also runs what the tasks post meanwhile, so a task that keeps posting itself would keep this
// from returning.
std::size_t FakePlatform::run_posted() {
  std::size_t ran = 0;
  while (run_one_posted()) ++ran;
  return ran;
}

// Gives the lines alone; entries() adds the context each was written in. Both return copies, so
// later calls do not alter them.
std::vector<std::string> FakePlatform::log() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  lines.reserve(log_.size());
  for (const auto& e : log_) lines.push_back(e.line);
  return lines;
}

std::vector<LogEntry> FakePlatform::entries() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void FakePlatform::clear_log() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

// Empty when every checked call came from the loop. clear_log leaves this list as it is.
std::vector<std::string> FakePlatform::loop_violations() const {
  std::lock_guard lock(mutex_);
  return loop_violations_;
}

// A snapshot: changing it or closing the window later does not affect the other.
std::optional<FakeWindow> FakePlatform::window(const std::string& label) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, w] : windows_) {
    if (w.options.label == label) return w;
  }
  return std::nullopt;
}

std::vector<FakeWindow> FakePlatform::windows() const {
  std::lock_guard lock(mutex_);
  std::vector<FakeWindow> all;
  for (const auto& [id, w] : windows_) all.push_back(w);
  return all;
}

std::vector<WindowId> FakePlatform::windows_labelled(const std::string& label) const {
  std::lock_guard lock(mutex_);
  std::vector<WindowId> ids;
  for (const auto& [id, w] : windows_) {
    if (w.options.label == label) ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> FakePlatform::page_scripts() const {
  std::lock_guard lock(mutex_);
  return page_scripts_;
}

std::string FakePlatform::app_identifier() const {
  std::lock_guard lock(mutex_);
  return identifier_;
}

std::string FakePlatform::product_name() const {
  std::lock_guard lock(mutex_);
  return product_name_;
}

}  // namespace shell::fake
