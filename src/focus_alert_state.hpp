#pragma once

// The end-of-focus alert's generation counter, registered once as managed state. Every
// schedule_focus call from the main window bumps it (one fetch_add on the event-loop thread);
// each alert thread keeps its own handle and reads it (one load) when it wakes. The counter
// lives as long as any holder.
//
// Beside the counter, a wake-up: a call that bumps the counter wakes the alert threads waiting
// on it, so a superseded alert's thread ends at once instead of sleeping to its deadline.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace quillmark {

class AlertWake {
 public:
  // Called after the counter was bumped. Taking the lock orders the bump against a waiter that
  // has checked the counter but not yet started waiting, so no wake-up is lost.
  void wake_all() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
  }

  // Waits `ms` milliseconds, or until the counter no longer holds `generation`. True when the
  // whole time passed with the generation still current.
  bool wait(std::uint64_t ms, const std::atomic<std::uint64_t>& counter, std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    const auto superseded = [&] { return counter.load() != generation; };
    // steady_clock, so a change of the system clock after the call does not move the alert.
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), superseded);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

struct FocusAlert {
  std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<AlertWake> wake = std::make_shared<AlertWake>();
};

}  // namespace quillmark
