#pragma once

// An App over FakePlatform for unit tests. Its executors run tasks either inline on the calling
// thread (the default: deterministic, one thread) or each on a thread of its own (for tests of
// overlapping calls); either way they mark the thread context "async" or "blocking", which the
// platform log records. run_on_loop goes through the platform's post(), so window operations
// run in the loop context.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "shell/app.hpp"
#include "shell/fake/fake_platform.hpp"

namespace shell::fake {

struct EmittedEvent {
  std::string label;
  std::string event;
  Json payload;
};

class FakeApp : public App {
 public:
  enum class Executors { run_inline, threads };

  explicit FakeApp(Executors executors = Executors::run_inline);
  ~FakeApp() override;  // waits for every task it started

  Platform& platform() override { return platform_; }
  FakePlatform& fake() { return platform_; }

  // The context is owned by the test; context() aborts when none was set.
  void set_context(const AppContext* context) { context_ = context; }
  const AppContext& context() const override;

  template <typename T>
  std::shared_ptr<T> manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    state_[typeid(T)] = value;
    return value;
  }

  void spawn_async(std::function<void()> task) override;
  void spawn_blocking(std::function<void()> task) override;
  void spawn_network(std::function<void()> task) override;
  // Drops blocking tasks without running them, as a pool that was shut down would.
  void drop_blocking_tasks(bool drop);
  // Waits until every task started so far (and every task those started) has ended.
  void wait_idle();

  // Hands the event to every window with the label through the platform (in the loop context);
  // fails with the scripted text when fail_emit was called.
  Result<void> emit_to(const std::string& label, const std::string& event, const Json& payload) override;
  void fail_emit(std::optional<std::string> text);
  std::vector<EmittedEvent> emitted() const;

  // Relaunches through the platform (spawn, then exit 0), which throws ProcessExit.
  [[noreturn]] void restart() override;

 protected:
  std::any& state_slot(std::type_index type) override;

 private:
  void start(const char* context, std::function<void()> task);

  FakePlatform platform_;
  const AppContext* context_ = nullptr;
  const Executors executors_;

  // Guarded by mutex_: written by tests and by executor threads.
  mutable std::mutex mutex_;
  std::map<std::type_index, std::any> state_;
  std::vector<std::thread> threads_;
  std::vector<EmittedEvent> emitted_;
  std::optional<std::string> emit_failure_;
  bool drop_blocking_ = false;
  std::any missing_;
};

}  // namespace shell::fake
