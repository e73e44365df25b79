#pragma once

// A plain thread with a chosen stack size and a name (std::thread can set neither). The system's
// side lives with the operating-system code (shell/src/os/), out of the platform-free core.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "shell/result.hpp"

namespace shell {

namespace detail {
// Starts `body` on a new system thread; a failure carries the system's error text.
Result<void*> start_thread(const std::string& name, std::size_t stack_size, std::function<void()> body);
void join_thread(void* handle);
}  // namespace detail

// Names the calling thread for debuggers and the process list (the system may shorten it).
void set_thread_name(const std::string& name);

// The joinable handle of a thread started by host_spawn_thread. join() waits and gives back the
// job's result, or a failure when the job threw.
template <typename R>
class JoinHandle {
 public:
  struct Slot {
    std::optional<R> value;
    std::string error;
  };
  JoinHandle(void* handle, std::shared_ptr<Slot> slot) : handle_(handle), slot_(std::move(slot)) {}
  JoinHandle(JoinHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)), slot_(std::move(other.slot_)) {}
  JoinHandle(const JoinHandle&) = delete;
  JoinHandle& operator=(const JoinHandle&) = delete;
  ~JoinHandle() {
    if (handle_) detail::join_thread(handle_);
  }

  Result<R> join() {
    detail::join_thread(std::exchange(handle_, nullptr));
    if (slot_->value) return std::move(*slot_->value);
    return fail(slot_->error);
  }

 private:
  void* handle_;
  std::shared_ptr<Slot> slot_;
};

template <typename F, typename R = std::invoke_result_t<F>>
Result<JoinHandle<R>> host_spawn_thread(const std::string& name, std::size_t stack_size, F job) {
  auto slot = std::make_shared<typename JoinHandle<R>::Slot>();
  auto started = detail::start_thread(name, stack_size, [slot, job = std::move(job)]() mutable {
    try {
      slot->value.emplace(job());
    } catch (const std::exception& e) {
      slot->error = e.what();
    } catch (...) {
      slot->error = "the thread's job failed";
    }
  });
  if (!started) return started.failure();
  return JoinHandle<R>(*started, std::move(slot));
}

}  // namespace shell
