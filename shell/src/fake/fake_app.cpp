/*
 * An App for tests that runs tasks inline or on a thread each, records emitted events and passes
 * them on to the fake platform. The mutex guards the thread list, the switches, the events and the
 * state lookup, but is released before a task or platform call runs, so these may call back.
 */
#include "shell/fake/fake_app.hpp"

#include <cstdio>
#include <cstdlib>

#include "shell/restart.hpp"
#include "shell/thread.hpp"

namespace shell::fake {

FakeApp::FakeApp(Executors executors) : executors_(executors) {}

// Task threads use this object, so they are joined before its members go.
FakeApp::~FakeApp() { wait_idle(); }

const AppContext& FakeApp::context() const {
  if (!context_) {
    std::fputs("FakeApp: context() called without set_context()\n", stderr);
    std::abort();
  }
  return *context_;
}

// The context pointer is kept by the new thread and not copied, so it must outlive the task; the
// callers here pass literals. Its first letter picks the thread name.
void FakeApp::start(const char* context, std::function<void()> task) {
  if (executors_ == Executors::run_inline) {
    ContextScope scope(context);
    task();
    return;
  }
  std::thread thread([context, task = std::move(task)] {
    shell::set_thread_name(context[0] == 'a' ? "fake-async" : context[0] == 'n' ? "fake-network" : "fake-blocking");
    ContextScope scope(context);
    task();
  });
  std::lock_guard lock(mutex_);
  threads_.push_back(std::move(thread));
}

void FakeApp::spawn_async(std::function<void()> task) { start("async", std::move(task)); }

void FakeApp::spawn_blocking(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (drop_blocking_) return;  // the task is destroyed unrun
  }
  start("blocking", std::move(task));
}

void FakeApp::spawn_network(std::function<void()> task) { start("network", std::move(task)); }

void FakeApp::drop_blocking_tasks(bool drop) {
  std::lock_guard lock(mutex_);
  drop_blocking_ = drop;
}

// Joins outside the lock, since a running task may need it to spawn another, and loops until no
// new threads turn up. Calling it from a task's own thread would make that thread join itself.
void FakeApp::wait_idle() {
  for (;;) {
    std::vector<std::thread> running;
    {
      std::lock_guard lock(mutex_);
      running.swap(threads_);
    }
    if (running.empty()) return;
    for (auto& t : running) t.join();
  }
}

Result<void> FakeApp::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  {
    std::lock_guard lock(mutex_);
    if (emit_failure_) return shell::fail(*emit_failure_);
    // Recorded even when no window bears the label or the delivery below fails; a scripted failure
    // leaves no record.
    emitted_.push_back({label, event, payload});
  }
  return run_on_loop([&]() -> Result<void> {
    for (WindowId id : platform_.windows_labelled(label)) {
      if (auto r = platform_.deliver_event(id, event, json_text(payload)); !r) return r;
    }
    return {};
  });
}

void FakeApp::fail_emit(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  emit_failure_ = std::move(text);
}

std::vector<EmittedEvent> FakeApp::emitted() const {
  std::lock_guard lock(mutex_);
  return emitted_;
}

void FakeApp::restart() { restart_process(platform_); }

std::any& FakeApp::state_slot(std::type_index type) {
  std::lock_guard lock(mutex_);
  auto it = state_.find(type);
  // An unknown type yields the shared empty slot, where the real app aborts.
  return it == state_.end() ? missing_ : it->second;
}

}  // namespace shell::fake
